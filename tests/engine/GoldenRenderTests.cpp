#include "engine/TargetClones.h"
#include "support/DemoGroove.h"
#include "support/RenderSettings.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

// The sound, guarded inside the repository: every factory preset and everything switched on,
// rendered through the plug-in's engine on the start of the demo groove with the input drift's
// fixed seed, must keep the 10 ms loudness it had when the stored envelopes were written,
// window by window. A speed-up of the engine that changes what it does fails here. The
// release build must also render the very same samples as before on its processor class (a
// digest of every sample's bits), so that a slip of one rounding anywhere fails too. After a
// change of the sound that is meant, write them again, on both classes:
//
//     TOLO_WRITE_GOLDEN_ENVELOPES=1 qemu-x86_64 -cpu Nehalem build/tests/tolo_engine_tests --gtest_filter='Settings/GoldenRender.*'
//     TOLO_WRITE_GOLDEN_ENVELOPES=1 build/tests/tolo_engine_tests --gtest_filter='Settings/GoldenRender.*'

namespace
{
    using Setting = tolo::test::NamedSetting;

    constexpr int renderedSamples = 3 * 48000;
    constexpr int windowSamples = 480;
    constexpr double quietDb = -80.0; // windows this quiet say nothing about the dynamics
    constexpr double toleranceDb = 0.005; // what a processor without FMA moves a window by, with room

    const juce::File storedEnvelopes { TOLO_GOLDEN_ENVELOPES };
    const juce::File storedDigests { TOLO_GOLDEN_DIGESTS };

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

    /** The processor class whose build of the engine runs here, or nothing where the samples
        are not the release's: the sanitizer and debug builds compile the engine otherwise. */
    std::optional<juce::String> processorClass()
    {
#if TOLO_HAS_TARGET_CLONES && defined(NDEBUG)
        return __builtin_cpu_supports ("x86-64-v3") ? "x86-64-v3" : "x86-64";
#else
        return std::nullopt;
#endif
    }

    /** FNV-1a over the bits of every sample, channel after channel. */
    juce::String digestOf (const juce::AudioBuffer<float>& audio)
    {
        std::uint64_t hash = 14695981039346656037ull;

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                std::uint32_t bits;
                std::memcpy (&bits, audio.getReadPointer (channel, i), sizeof (bits));
                hash = (hash ^ bits) * 1099511628211ull;
            }

        return juce::String::toHexString ((juce::int64) hash);
    }

    /** One line per setting and processor class: "name class digest". */
    std::map<juce::String, juce::String> readDigests()
    {
        std::map<juce::String, juce::String> digests;

        for (const auto& line : juce::StringArray::fromLines (storedDigests.loadFileAsString()))
            if (const auto fields = juce::StringArray::fromTokens (line, " ", ""); fields.size() == 3)
                digests[fields[0] + " " + fields[1]] = fields[2];

        return digests;
    }

    void writeDigests (const std::map<juce::String, juce::String>& digests)
    {
        juce::String text;

        for (const auto& [key, digest] : digests)
            text << key << " " << digest << "\n";

        ASSERT_TRUE (storedDigests.replaceWithText (text)) << storedDigests.getFullPathName();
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
    juce::AudioBuffer<float> output (2, renderedSamples);

    for (int channel = 0; channel < 2; ++channel)
        output.copyFrom (channel, 0, tolo::test::demoGroove(), channel, 0, renderedSamples);

    tolo::test::makeConfiguredEngine (setting.parameters, setting.tuning, 2, 48000.0, 512, setting.oversamplingFactor)
        ->processInBlocks (output, 512);

    if (std::getenv ("TOLO_WRITE_GOLDEN_ENVELOPES") != nullptr)
    {
        auto envelopes = readEnvelopes();

        for (int channel = 0; channel < 2; ++channel)
            envelopes[keyOf (setting, channel)] = envelopeOf (output, channel);

        writeEnvelopes (envelopes);

        if (const auto cpu = processorClass())
        {
            auto digests = readDigests();
            digests[juce::String (setting.name) + " " + *cpu] = digestOf (output);
            writeDigests (digests);
        }

        return;
    }

    if (const auto cpu = processorClass())
    {
        const auto digests = readDigests();
        const auto found = digests.find (juce::String (setting.name) + " " + *cpu);
        ASSERT_NE (found, digests.end()) << "no stored digest for " << setting.name << " on " << *cpu << " in " << storedDigests.getFullPathName();
        EXPECT_EQ (digestOf (output), found->second) << setting.name << ": the samples changed on " << *cpu;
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
