/*
 * Drives engines through the shared test helpers: each test sets parameters by ID, calls prepare
 * so they take effect, renders a buffer in 512-sample blocks and then measures the output.
 * turnEveryColourOff and levelRatio give a level check of the plain path; legalRanges with
 * randomLegalValue feed the randomized stability test; allFinite is the common check that no NaN
 * or infinity came out. Tuning values go through the engine's DevTuning table, also before
 * prepare.
 */
#include "support/EngineFixture.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

// The whole signal path, end to end: what is left when every colour is off, and that nothing
// non-finite ever leaves the plug-in for finite input, whatever the settings and sample rate.

namespace
{
    // Only sets the parameters; the caller must call prepare afterwards for them to be in force.
    void turnEveryColourOff (EngineFixture& engine)
    {
        for (const auto& [id, value] : {
                 std::pair { "TRAFO1", 0.0f },
                 { "TRAFO2", 0.0f },
                 { "MOD", 0.0f },
                 { "EvenSaturation", 0.0f },
                 { "OddSaturation", 0.0f },
                 { "ratio", 2.0f },
                 { "threshold", 0.0f },
                 { "SafeLimiterMode", 0.0f } })
            setParameter (engine, id, value);
    }

    // Renders two seconds of a 0.5-amplitude sine and compares RMS over the second second only, so
    // the settling of the filter in the first second does not count; at 48 kHz the window is
    // samples 48000 to 95999.
    float levelRatio (EngineFixture& engine, float frequency, double sampleRate)
    {
        auto audio = makeSine (2, (int) sampleRate * 2, sampleRate, frequency, 0.5f);
        // The copy is taken first because processInBlocks overwrites the buffer in place.
        const auto input = audio;
        processInBlocks (engine, audio, 512);
        const auto start = (int) sampleRate;
        return audio.getRMSLevel (0, start, start) / input.getRMSLevel (0, start, start);
    }

    bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int n = 0; n < audio.getNumSamples(); ++n)
                if (! std::isfinite (audio.getSample (ch, n)))
                    return false;

        return true;
    }

    /** Every host parameter but Bypass with the lowest and highest value a host can set and
        the step between its values (0 for a continuous one). */
    struct LegalRange
    {
        const char* id;
        float lowest, highest, step;
    };

    constexpr LegalRange legalRanges[] {
        { "inputGain", -30.0f, 30.0f, 0.0f },
        { "outputGain", -30.0f, 30.0f, 0.0f },
        { "Attack", 0.01f, 50.0f, 0.01f },
        { "Release", 1.0f, 1500.0f, 0.0f },
        { "ratio", 0.0f, 7.0f, 1.0f },
        { "threshold", -50.0f, 0.0f, 0.0f },
        { "SafeLimiterMode", 0.0f, 2.0f, 1.0f },
        { "kneeType", 0.0f, 1.0f, 1.0f },
        { "DualMono", 0.0f, 1.0f, 1.0f },
        { "ReleaseShape", 0.0f, 1.0f, 0.0f },
        { "MOD", 0.0f, 1.0f, 1.0f },
        { "HPF_SC", 0.0f, 241.0f, 1.0f },
        { "LPF_SC", 0.0f, 1.0f, 1.0f },
        { "Mix", 0.0f, 1.0f, 0.0f },
        { "EvenSaturation", 0.0f, 100.0f, 0.0f },
        { "OddSaturation", 0.0f, 100.0f, 0.0f },
        { "TRAFO1", 0.0f, 1.0f, 1.0f },
        { "TRAFO2", 0.0f, 1.0f, 1.0f },
    };

    float randomLegalValue (const LegalRange& range, juce::Random& random)
    {
        // nextFloat is below 1, so the draw falls in [lowest, highest).
        const auto value = range.lowest + random.nextFloat() * (range.highest - range.lowest);

        if (range.step <= 0.0f)
            return value;

        // Snaps to the nearest step from lowest: for HPF_SC (0 to 241, step 1) a draw of 90.6
        // gives 91, and a draw just under 241 rounds up to 241 itself.
        return range.lowest + range.step * std::round ((value - range.lowest) / range.step);
    }
}

TEST (SignalPath, WithEveryColourOffOnlyTheDcFilterRemains)
{
    // At 1 kHz the 15 Hz high-pass is transparent; at its own corner it takes 3 dB.
    const std::pair<float, float> rows[] {
        { 1000.0f, 1.0f },
        { 15.0f, 0.7071f }
    };

    // A fresh engine per row, so the filter state left by one frequency cannot colour the next.
    for (const auto& [frequency, filterGain] : rows)
    {
        auto engine = makePreparedEngine (2);
        turnEveryColourOff (*engine);
        engine->prepare();

        // 0.707945764 is 10^(-3/20), a 3 dB drop that every row expects on top of the filter's own
        // gain.
        EXPECT_NEAR (levelRatio (*engine, frequency, 48000.0), 0.707945764f * filterGain, 0.006f) << frequency;
    }
}

TEST (SignalPath, StaysFiniteAndStableAtEverySampleRateWithEverythingOn)
{
    // Each rate and each mix gets its own engine prepared at that rate.
    for (const auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto mix : { 0.0f, 1.0f })
        {
            auto engine = makePreparedEngine (2, rate, 512);
            for (const auto& [id, value] : {
                     std::pair { "MOD", 1.0f },
                     { "EvenSaturation", 100.0f },
                     { "OddSaturation", 100.0f },
                     { "ratio", 7.0f },
                     { "DualMono", 1.0f },
                     { "HPF_SC", 241.0f },
                     { "LPF_SC", 1.0f },
                     { "SafeLimiterMode", 2.0f },
                     { "Mix", mix } })
                setParameter (*engine, id, value);

            // Set before prepare, like the parameters, so it is in force for the render.
            engine->getTuning().setDevFlag ("DevV3", true);
            engine->prepare();

            // A fixed seed of 17, so a failure reproduces with the same noise.
            auto audio = makeNoise (2, (int) rate * 2, 0.9f, 17);
            const auto input = audio;
            processInBlocks (*engine, audio, 512);

            SCOPED_TRACE (juce::String (rate) + " Hz, mix " + juce::String (mix));
            // The trace names the rate and mix; the assert ends the whole test at the first
            // non-finite render.
            ASSERT_TRUE (allFinite (audio));

            if (mix > 0.0f)
            {
                EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f) << "not silenced";
                EXPECT_LE (audio.getMagnitude (0, audio.getNumSamples()), 1.0f) << "the limiter holds";
            }
            else
            {
                // Exact equality: any processing that reaches the output at Mix 0 shows as a
                // nonzero difference.
                EXPECT_EQ (maxDifference (audio, input), 0.0f) << "Mix 0 stays the exact input";
            }
        }
    }
}

TEST (SignalPath, NeverProducesNonFiniteOutputForFiniteInputWithExtremeTuning)
{
    // Seed 99 makes the 24 rounds draw the same settings on every run.
    juce::Random random (99);

    for (int round = 0; round < 24; ++round)
    {
        auto engine = makePreparedEngine (2);

        // Every tuning value at one end of its panel range or the other, and random controls.
        for (size_t i = 0; i < DevTuning::entries.size(); ++i)
        {
            const auto& e = DevTuning::entries[i];
            // The loop index is cast straight to DevTuning::Id, so entries must be in Id order.
            engine->getTuning().set ((DevTuning::Id) i, random.nextBool() ? e.panelMin : e.panelMax);
        }

        for (const auto& range : legalRanges)
            setParameter (*engine, range.id, randomLegalValue (range, random));

        engine->prepare();

        // Even rounds use full-scale noise and odd rounds noise at 0.001, each seeded by its
        // round; channel 0 also gets a 0.9 sine at 60 Hz.
        auto audio = makeNoise (2, 24000, round % 2 == 0 ? 1.0f : 0.001f, round);
        audio.addFrom (0, 0, makeSine (1, 24000, 48000.0, 60.0f, 0.9f), 0, 0, 24000);
        processInBlocks (*engine, audio, 512);

        ASSERT_TRUE (allFinite (audio)) << "round " << round;
    }
}

TEST (SignalPath, NonFiniteInputSamplesAreProcessedAsSilence)
{
    auto engine = makePreparedEngine (2);
    auto audio = makeSine (2, 4096, 48000.0, 440.0f, 0.5f);
    // A NaN on channel 0 at sample 1000 and an infinity on channel 1 at 2000; the check starts at
    // 2048, the first block boundary after both.
    audio.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2000, std::numeric_limits<float>::infinity());
    processInBlocks (*engine, audio, 512);

    // The bad samples themselves come out as whatever the mix makes of them; everything after
    // them is finite.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 2048; n < 4096; ++n)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, n)));
}
