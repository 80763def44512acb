#include "support/DemoGroove.h"
#include "support/EngineForms.h"
#include "support/RenderSettings.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>

using namespace engineForms;

// The sound, guarded inside the repository: every factory preset and everything switched on,
// rendered through the plug-in's engine on the start of the demo groove with the input drift's
// fixed seed, must keep the 10 ms loudness it had when the stored envelopes were written,
// window by window. A speed-up of the engine that changes what it does fails here. After a
// change of the sound that is meant, write them again:
//
//     TOLO_WRITE_GOLDEN_ENVELOPES=1 build/tests/tolo_tests --gtest_filter='Settings/GoldenRender.*'

namespace
{
    using Setting = tolo::test::NamedSetting;

    constexpr int renderedSamples = 3 * 48000;
    constexpr int windowSamples = 480;
    constexpr double quietDb = -80.0; // windows this quiet say nothing about the dynamics
    constexpr double toleranceDb = 0.005; // what a processor without FMA moves a window by, with room

    const juce::File storedEnvelopes { TOLO_GOLDEN_ENVELOPES };

    /** One line per setting and channel: "name channel dB dB ...", the windows in order. */
    using Envelopes = std::map<juce::String, std::vector<double>>;

    juce::String keyOf (const Setting& setting, int channel) { return juce::String (setting.name) + " " + juce::String (channel); }

    Envelopes readEnvelopes()
    {
        Envelopes envelopes;

        for (const auto& line : juce::StringArray::fromLines (storedEnvelopes.loadFileAsString()))
        {
            const auto fields = juce::StringArray::fromTokens (line, " ", "");

            if (fields.size() < 2)
                continue;

            auto& windows = envelopes[fields[0] + " " + fields[1]];

            for (int i = 2; i < fields.size(); ++i)
                windows.push_back (fields[i].getDoubleValue());
        }

        return envelopes;
    }

    void writeEnvelopes (const Envelopes& envelopes)
    {
        juce::String text;

        for (const auto& [key, windows] : envelopes)
        {
            text << key;

            for (const auto db : windows)
                text << " " << juce::String (db, 4);

            text << "\n";
        }

        ASSERT_TRUE (storedEnvelopes.replaceWithText (text)) << storedEnvelopes.getFullPathName();
    }

    std::vector<double> envelopeOf (const juce::AudioBuffer<float>& audio, int channel)
    {
        std::vector<double> windows;

        for (int start = 0; start + windowSamples <= audio.getNumSamples(); start += windowSamples)
            windows.push_back (juce::jmax (-200.0, 20.0 * std::log10 ((double) audio.getRMSLevel (channel, start, windowSamples))));

        return windows;
    }

    class GoldenRender : public ::testing::TestWithParam<Setting>
    {
    };
}

TEST_P (GoldenRender, EveryTenMillisecondsKeepsTheLoudnessItHad)
{
    const auto& setting = GetParam();
    juce::AudioBuffer<float> input (2, renderedSamples);

    for (int channel = 0; channel < 2; ++channel)
        input.copyFrom (channel, 0, tolo::test::demoGroove(), channel, 0, renderedSamples);

    const auto engine = makeEngine<Maths::fast> (setting.parameters, setting.tuning, 2, 48000.0, 512);
    const auto output = render (*engine, input, 512);

    if (std::getenv ("TOLO_WRITE_GOLDEN_ENVELOPES") != nullptr)
    {
        auto envelopes = readEnvelopes();

        for (int channel = 0; channel < 2; ++channel)
            envelopes[keyOf (setting, channel)] = envelopeOf (output, channel);

        writeEnvelopes (envelopes);
        return;
    }

    const auto stored = readEnvelopes();

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto found = stored.find (keyOf (setting, channel));
        ASSERT_NE (found, stored.end()) << "no stored envelope for " << keyOf (setting, channel) << " in " << storedEnvelopes.getFullPathName();

        const auto& expected = found->second;
        const auto actual = envelopeOf (output, channel);
        ASSERT_EQ (actual.size(), expected.size()) << keyOf (setting, channel);

        auto moved = 0;

        for (size_t i = 0; i < actual.size(); ++i)
        {
            // A window that was quiet must stay quiet; a loud one must keep its level.
            const auto wasQuiet = expected[i] <= quietDb;
            const auto ok = wasQuiet ? actual[i] <= quietDb + toleranceDb : std::abs (actual[i] - expected[i]) <= toleranceDb;

            if (! ok && ++moved <= 5)
                ADD_FAILURE() << keyOf (setting, channel) << ", window " << i << " (" << (double) i * 0.01 << " s): "
                              << actual[i] << " dB, was " << expected[i] << " dB";
        }

        EXPECT_EQ (moved, 0) << keyOf (setting, channel) << ": windows that moved by more than " << toleranceDb << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, GoldenRender, ::testing::ValuesIn (tolo::test::referenceSettings()),
                          [] (const auto& testInfo)
                          { return testInfo.param.name; });
