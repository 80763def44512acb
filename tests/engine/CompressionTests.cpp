/*
 * Drives whole engines with steady sines and noise and checks the settled gain against the static
 * curve, the meters, the two link modes, a switch between them and recovery from non-finite input.
 * makeRmsEngine turns the detector into a plain RMS meter so that a steady sine settles where
 * computeGain predicts. steadyGainDb then compares output and input RMS over the second half of a
 * run, after the envelope has settled. Expected values come from a DynamicsFixture given the same
 * threshold, ratio and knee, so the engine and the static curve work from the same settings.
 */
#include "engine/GainComputer.h"
#include "support/DynamicsFixture.h"
#include "support/EngineFixture.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{

    // Decibels of a linear ratio, e.g. 0.5 gives about -6.02 dB; a ratio of zero gives minus
    // infinity.
    float toDb (float gain) { return 20.0f * std::log10 (gain); }

    /** A detector reduced to a plain RMS meter and a path without colour, so the steady-state
        gain can be read off the static curve. */
    std::unique_ptr<EngineFixture> makeRmsEngine (float thresholdDb, int ratioIndex, bool softKnee)
    {
        auto engine = makeUncolouredEngine (thresholdDb);
        auto& tuning = engine->getTuning();
        // Blend 1 makes the detector pure RMS, the level the test computes as amplitude/√2;
        // asymmetry, saturation and memory go to 0 so none of them moves the settled level off the
        // curve.
        tuning.setDevValue ("DevPeakRmsBlend", 1.0f);
        tuning.setDevValue ("DevDetectorAsym", 0.0f);
        tuning.setDevValue ("DevDetectorSaturation", 0.0f);
        tuning.setDevValue ("DevDetectorMemory", 0.0f);
        setParameter (*engine, "ratio", (float) ratioIndex);
        setParameter (*engine, "kneeType", softKnee ? 1.0f : 0.0f);
        engine->prepare();
        return engine;
    }

    /** The output level relative to the input over the last half of a steady sine, in dB. */
    float steadyGainDb (EngineFixture& engine, float amplitude, int numChannels = 2)
    {
        auto audio = makeSine (numChannels, 96000, defaultSampleRate, 1000.0f, amplitude);
        // Kept before processing, because processInBlocks overwrites audio in place.
        const auto input = audio;
        processInBlocks (engine, audio, defaultBlockSize);

        const auto half = audio.getNumSamples() / 2;
        // Only channel 0 is read, over the same second half of input and output. The result still
        // contains the fixed preGainPad, which callers subtract or compare against.
        return toDb (audio.getRMSLevel (0, half, half) / input.getRMSLevel (0, half, half));
    }

}

TEST (Compression, SteadySineSettlesOnTheStaticCurve)
{
    const struct
    {
        float thresholdDb;
        int ratioIndex;
        bool soft;
    } rows[] {
        { -30.0f, 2, false },
        { -20.0f, 2, true },
        { -24.0f, 1, false },
        { -30.0f, 4, true },
        { -40.0f, 6, false },
        { -20.0f, 0, true },
        { -18.0f, 5, false },
    };

    const auto amplitude = 0.5f;
    // The expected gain is computed at this padded level, while the measured figure has the pad's
    // own dB removed below.
    const auto level = amplitude * preGainPad / std::sqrt (2.0f); // the RMS the detector measures after the pad

    for (const auto& row : rows)
    {
        auto engine = makeRmsEngine (row.thresholdDb, row.ratioIndex, row.soft);
        // The same index the engine's "ratio" parameter received in makeRmsEngine, so both sides
        // use one ratio.
        const auto ratio = RatioTable::values[(size_t) row.ratioIndex];

        DynamicsFixture f;
        f.parameters.thresholdDb = row.thresholdDb;
        // The dB and linear thresholds must agree: -30 dB gives about 0.0316.
        f.parameters.thresholdLin = std::pow (10.0f, row.thresholdDb / 20.0f);
        f.parameters.ratio = ratio;
        f.parameters.softKnee = row.soft;
        // Derives f.constants from the parameters above; it has to run before computeGain reads
        // them.
        f.refresh();
        const auto expectedDb = toDb (computeGain (levelToDb (level, f.constants), 1.0f, f.constants, 1.0f, 1.0f));

        const auto measuredDb = steadyGainDb (*engine, amplitude) - toDb (preGainPad);
        // Without this a row that never reached the threshold would pass trivially.
        EXPECT_LT (expectedDb, -1.0f) << "each case compresses";
        EXPECT_NEAR (measuredDb, expectedDb, 0.1f) << row.thresholdDb << " dB, ratio " << ratio
                                                   << (row.soft ? ", soft" : ", hard");
    }
}

TEST (Compression, QuietSignalsPassUncompressed)
{
    auto engine = makeRmsEngine (-10.0f, 2, false);
    // The only gain expected here is the pad itself.
    EXPECT_NEAR (steadyGainDb (*engine, 0.05f), toDb (preGainPad), 0.05f);
    EXPECT_EQ (engine->getMeterValues().getGainReductionDb (0), 0.0f);
}

TEST (Compression, MetersReportTheReduction)
{
    auto engine = makeRmsEngine (-30.0f, 6, false);
    const auto gainDb = steadyGainDb (*engine, 0.5f) - toDb (preGainPad);
    const auto& meters = engine->getMeterValues();

    EXPECT_LT (meters.getGainReductionDb (0), -10.0f);
    EXPECT_NEAR (meters.getGainReductionDb (0), gainDb, 1.5f);
    EXPECT_EQ (meters.getGainReductionDb (0), meters.getGainReductionDb (1)) << "linked channels share one gain";
}

TEST (Compression, DualMonoCompressesEachChannelOnItsOwn)
{
    // Loud left, quiet right: linked, the loud channel decides the gain of both; in dual mono
    // the quiet channel keeps its level.
    float quietLevels[2] {};

    for (const auto dualMono : { false, true })
    {
        auto engine = makePreparedEngine (2);
        setParameter (*engine, "threshold", -30.0f);
        setParameter (*engine, "DualMono", dualMono ? 1.0f : 0.0f);

        auto audio = makeSine (2, 48000, defaultSampleRate, 500.0f, 0.8f);
        // The right channel is 0.02 times the left, 20·log10(0.02) ≈ -34 dB quieter.
        audio.applyGain (1, 0, audio.getNumSamples(), 0.02f);
        const auto input = audio;
        processInBlocks (*engine, audio, defaultBlockSize);

        const auto& meters = engine->getMeterValues();
        EXPECT_LT (meters.getGainReductionDb (0), -10.0f);
        // Gain of the quiet channel over samples 24000 to 47999, kept per mode for the comparison
        // after the loop.
        quietLevels[dualMono ? 1 : 0] = toDb (audio.getRMSLevel (1, 24000, 24000) / input.getRMSLevel (1, 24000, 24000));

        if (dualMono)
        {
            EXPECT_GT (meters.getGainReductionDb (1), -0.5f) << "the quiet channel is left alone";
        }
        else
        {
            EXPECT_EQ (meters.getGainReductionDb (1), meters.getGainReductionDb (0)) << "linked: the loud channel decides";
        }
    }

    // Dual mono must leave the quiet channel more than 10 dB louder than linked mode leaves it.
    EXPECT_GT (quietLevels[1], quietLevels[0] + 10.0f) << "linked, the quiet channel is turned down with the loud one";
}

TEST (Compression, MonoCompressesAndMirrorsItsMeter)
{
    auto engine = makePreparedEngine (1);
    setParameter (*engine, "threshold", -30.0f);

    auto audio = makeSine (1, 48000, defaultSampleRate, 500.0f, 0.8f);
    processInBlocks (*engine, audio, defaultBlockSize);

    const auto& meters = engine->getMeterValues();
    EXPECT_LT (meters.getGainReductionDb (0), -10.0f);
    // A mono engine still reports channel 1, equal to channel 0.
    EXPECT_EQ (meters.getGainReductionDb (1), meters.getGainReductionDb (0));
}

TEST (Compression, SwitchingBetweenLinkedAndDualMonoGlidesWithoutAJump)
{
    auto engine = makeUncolouredEngine (-30.0f);

    const auto amplitude = 0.8f;
    // The right channel at 0.3 of the left needs less reduction than the left once the channels
    // compress on their own.
    auto audio = makeSine (2, 96 * defaultBlockSize, defaultSampleRate, 200.0f, amplitude);
    audio.applyGain (1, 0, audio.getNumSamples(), 0.3f);
    auto linked = true;

    for (int block = 0; block < 96; ++block)
    {
        // Switch in the middle of every 16 blocks, to dual mono first.
        if (block % 16 == 8)
        {
            linked = ! linked;
            setParameter (*engine, "DualMono", linked ? 0.0f : 1.0f);
        }

        // A view over this block's samples, so the engine works in place block by block and the
        // whole buffer can be checked afterwards.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, block * defaultBlockSize, defaultBlockSize);
        engine->process (view);

        // Fifteen blocks after a switch the new mode has long taken over: linked channels share
        // one gain, dual-mono channels each compress by their own level.
        if (block % 16 == 7)
        {
            const auto& meters = engine->getMeterValues();

            if (linked)
            {
                EXPECT_EQ (meters.getGainReductionDb (1), meters.getGainReductionDb (0)) << block;
            }
            else
            {
                // The quieter right channel is reduced by at least 3 dB less than the left.
                EXPECT_GT (meters.getGainReductionDb (1), meters.getGainReductionDb (0) + 3.0f) << block;
            }
        }
    }

    // A gain that jumped would show as a step far larger than the sine's own slope.
    const auto slope = amplitude * preGainPad * juce::MathConstants<float>::twoPi * 200.0f / (float) defaultSampleRate;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int n = 1; n < audio.getNumSamples(); ++n)
        {
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, n)));
            // The limit is the unity-gain slope of the padded sine plus a tenth: a glide in gain
            // fits under it, a jump does not.
            ASSERT_LT (std::abs (audio.getSample (ch, n) - audio.getSample (ch, n - 1)), 1.1f * slope) << ch << ", " << n;
        }
    }
}

TEST (Compression, VintageModeCompressesDifferentlyFromClassic)
{
    float reductions[2] {};

    for (const auto vintage : { false, true })
    {
        auto engine = makePreparedEngine (2);
        setParameter (*engine, "threshold", -30.0f);
        setParameter (*engine, "MOD", vintage ? 1.0f : 0.0f);

        auto audio = makeNoise (2, 48000, 0.6f, 21);
        processInBlocks (*engine, audio, defaultBlockSize);
        auto& reduction = reductions[vintage ? 1 : 0];
        reduction = engine->getMeterValues().getGainReductionDb (0);
        EXPECT_LT (reduction, -6.0f);
    }

    EXPECT_NE (reductions[0], reductions[1]);
}

TEST (Compression, NonFiniteBurstsNeverStickInAnyState)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
    {
        for (const auto dualMono : { false, true })
        {
            auto burst = makePreparedEngine (2);
            auto reference = makePreparedEngine (2);

            for (auto* engine : { burst.get(), reference.get() })
            {
                setParameter (*engine, "threshold", -30.0f);
                // Both engines get the same sidechain filters and mode, so any later difference
                // comes from the burst alone.
                setParameter (*engine, "HPF_SC", 91.0f);
                setParameter (*engine, "LPF_SC", 1.0f);
                setParameter (*engine, "DualMono", dualMono ? 1.0f : 0.0f);
                engine->prepare();
            }

            auto audio = makeSine (2, 4 * 48000, defaultSampleRate, 300.0f, 0.7f);
            auto clean = audio;

            // One hundred samples from 48000 on, alternating between channels (even n left, odd n
            // right), so both channels receive bad values.
            for (int n = 48000; n < 48100; ++n)
                audio.setSample (n % 2, n, bad);

            processInBlocks (*burst, audio, defaultBlockSize);
            processInBlocks (*reference, clean, defaultBlockSize);

            // Two seconds after the burst the engine compresses both channels as if it had
            // never happened: every follower, filter and gain has come back.
            SCOPED_TRACE (juce::String (bad) + (dualMono ? ", dual mono" : ", linked"));
            // Checks start well after the burst ends at sample 48100 and run to the end of the
            // four-second buffer.
            const auto settled = 3 * 48000;

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int n = settled; n < audio.getNumSamples(); ++n)
                    ASSERT_TRUE (std::isfinite (audio.getSample (ch, n)));

                EXPECT_NEAR (burst->getMeterValues().getGainReductionDb (ch), reference->getMeterValues().getGainReductionDb (ch), 0.2f);
                // Over the last 48000 samples the level must match the clean run's to within 0.01.
                EXPECT_NEAR (audio.getRMSLevel (ch, settled, 48000), clean.getRMSLevel (ch, settled, 48000), 0.01f);
            }

            EXPECT_LT (reference->getMeterValues().getGainReductionDb (0), -6.0f) << "the comparison is made while compressing";
        }
    }
}
