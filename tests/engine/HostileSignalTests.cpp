/*
 * Feeds the engine extreme audio and non-finite parameter values. It checks that the output stays
 * finite, that the output meter matches the audio, and that a poisoned parameter sounds like its
 * default.
 */
#include "core/ParameterDefaults.h"
#include "support/EngineFixture.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <limits>

// Whatever reaches the engine, from the host's audio or from a damaged parameter, what comes
// out is finite, and the meters report what the audio really holds.

using namespace tolo;
using namespace tolo::test;

namespace
{
    // Returns false at the first NaN or infinity on any channel.
    bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int n = 0; n < audio.getNumSamples(); ++n)
                if (! std::isfinite (audio.getSample (ch, n)))
                    return false;

        return true;
    }
}

TEST (HostileSignal, HugeFiniteInputGivesFiniteOutputAndTruthfulMeters)
{
    // Every seventh sample of channel 0 is overwritten with ±FLT_MAX on top of a full-scale sine.
    const float huge = std::numeric_limits<float>::max();

    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] {
        { "defaults", {} },
        { "limiter off, output up", { { "SafeLimiterMode", 0.0f }, { "outputGain", 30.0f }, { "inputGain", 30.0f } } },
        { "everything on", { { "MOD", 1.0f }, { "EvenSaturation", 100.0f }, { "OddSaturation", 100.0f }, { "ratio", 7.0f }, { "DualMono", 1.0f }, { "HPF_SC", 91.0f }, { "LPF_SC", 1.0f }, { "SafeLimiterMode", 0.0f } } },
        { "dry only", { { "Mix", 0.0f } } },
    };

    for (const auto& c : cases)
    {
        auto engine = makePreparedEngine (2);

        for (const auto& [id, value] : c.settings)
            engine->setParameter (id, value);

        auto audio = makeSine (2, 4096, 48000.0, 100.0f, 1.0f);
        for (int n = 0; n < audio.getNumSamples(); n += 7)
            audio.setSample (0, n, n % 2 == 0 ? huge : -huge);

        engine->processInBlocks (audio, 512);
        EXPECT_TRUE (allFinite (audio)) << c.what;

        const auto peakDb = engine->getMeterValues().getOutputPeakDb (0);
        EXPECT_TRUE (std::isfinite (peakDb)) << c.what;
        // The meter is compared with the last 512-sample block (3584 to 4095) measured directly,
        // floored at -100 dB, within 0.5 dB.
        EXPECT_NEAR (peakDb, juce::Decibels::gainToDecibels (audio.getMagnitude (0, 3584, 512), -100.0f), 0.5f) << c.what;
    }
}

TEST (HostileSignal, NonFiniteParameterValuesSoundAsTheirDefaults)
{
    const auto input = makeNoise (2, 4096, 0.5f);

    auto reference = makePreparedEngine (2);
    auto expected = input;
    reference->processInBlocks (expected, 512);

    for (const auto& [id, defaultValue] : ParamDefault::all)
    {
        for (const auto poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity() })
        {
            auto engine = makePreparedEngine (2);
            // prepare() runs after the poisoned set, so the bad value also passes through
            // preparation.
            engine->setParameter (id, poison);
            engine->prepare();

            auto audio = input;
            engine->processInBlocks (audio, 512);
            // Exact equality: each NaN or ±infinity must give the same samples as the untouched
            // default engine.
            EXPECT_EQ (maxDifference (audio, expected), 0.0f) << id << " = " << poison;
        }
    }
}
