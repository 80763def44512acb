#include "engine/GainComputer.h"
#include "support/DynamicsFixture.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    float toDb (float gain)   { return 20.0f * std::log10 (gain); }

    /** A detector reduced to a plain RMS meter and a path without colour, so the steady-state
        gain can be read off the static curve. */
    std::unique_ptr<ToloAudioProcessor> makeRmsProcessor (float thresholdDb, int ratioIndex, bool softKnee)
    {
        auto processor = makeUncolouredProcessor (thresholdDb);
        processor->setDevValue ("DevPeakRmsBlend", 1.0f);
        processor->setDevValue ("DevDetectorAsym", 0.0f);
        processor->setDevValue ("DevDetectorSaturation", 0.0f);
        processor->setDevValue ("DevDetectorMemory", 0.0f);
        setParameter (*processor, "ratio", (float) ratioIndex);
        setParameter (*processor, "kneeType", softKnee ? 1.0f : 0.0f);
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    /** The output level relative to the input over the last half of a steady sine, in dB. */
    float steadyGainDb (ToloAudioProcessor& processor, float amplitude, int numChannels = 2)
    {
        auto audio = makeSine (numChannels, 96000, sampleRate, 1000.0f, amplitude);
        const auto input = audio;
        processInBlocks (processor, audio, blockSize);

        const auto half = audio.getNumSamples() / 2;
        return toDb (audio.getRMSLevel (0, half, half) / input.getRMSLevel (0, half, half));
    }

    constexpr float pad = 0.707945764f;
}

TEST (Compression, SteadySineSettlesOnTheStaticCurve)
{
    const struct { float thresholdDb; int ratioIndex; bool soft; } rows[] {
        { -30.0f, 2, false }, { -20.0f, 2, true }, { -24.0f, 1, false }, { -30.0f, 4, true },
        { -40.0f, 6, false }, { -20.0f, 0, true }, { -18.0f, 5, false },
    };

    const auto amplitude = 0.5f;
    const auto level = amplitude * pad / std::sqrt (2.0f);   // the RMS the detector measures after the pad

    for (const auto& row : rows)
    {
        auto processor = makeRmsProcessor (row.thresholdDb, row.ratioIndex, row.soft);

        DynamicsFixture f;
        f.parameters.thresholdDb = row.thresholdDb;
        f.parameters.thresholdLin = std::pow (10.0f, row.thresholdDb / 20.0f);
        f.parameters.ratio = ratioValues[row.ratioIndex];
        f.parameters.softKnee = row.soft;
        f.refresh();
        const auto expectedDb = toDb (computeGain (levelToDb (level, f.block), 1.0f, f.block, 1.0f, 1.0f));

        const auto measuredDb = steadyGainDb (*processor, amplitude) - toDb (pad);
        EXPECT_LT (expectedDb, -1.0f) << "each case compresses";
        EXPECT_NEAR (measuredDb, expectedDb, 0.1f) << row.thresholdDb << " dB, ratio " << ratioValues[row.ratioIndex]
                                                   << (row.soft ? ", soft" : ", hard");
    }
}

TEST (Compression, QuietSignalsPassUncompressed)
{
    auto processor = makeRmsProcessor (-10.0f, 2, false);
    EXPECT_NEAR (steadyGainDb (*processor, 0.05f), toDb (pad), 0.05f);
    EXPECT_EQ (processor->getMeterValues().getGainReductionDb (0), 0.0f);
}

TEST (Compression, MetersReportTheReduction)
{
    auto processor = makeRmsProcessor (-30.0f, 6, false);
    const auto gainDb = steadyGainDb (*processor, 0.5f) - toDb (pad);
    const auto& meters = processor->getMeterValues();

    EXPECT_LT (meters.getGainReductionDb (0), -10.0f);
    EXPECT_NEAR (meters.getGainReductionDb (0), gainDb, 1.5f);
    EXPECT_EQ (meters.getGainReductionDb (0), meters.getGainReductionDb (1)) << "linked channels share one gain";
}

TEST (Compression, DualMonoCompressesEachChannelOnItsOwn)
{
    for (const auto dualMono : { false, true })
    {
        auto processor = makePreparedProcessor (2);
        setParameter (*processor, "threshold", -30.0f);
        setParameter (*processor, "DualMono", dualMono ? 1.0f : 0.0f);

        // Loud left, quiet right.
        auto audio = makeSine (2, 48000, sampleRate, 500.0f, 0.8f);
        audio.applyGain (1, 0, audio.getNumSamples(), 0.02f);
        processInBlocks (*processor, audio, blockSize);

        const auto& engine = processor->getEngine();
        EXPECT_LT (toDb (engine.getGainState (0)), -10.0f);

        if (dualMono)
        {
            EXPECT_GT (toDb (engine.getGainState (1)), -0.5f) << "the quiet channel is left alone";
        }
        else
        {
            EXPECT_EQ (engine.getGainState (1), engine.getGainState (0)) << "linked: the loud channel decides";
        }
    }
}

TEST (Compression, MonoCompressesAndMirrorsItsMeter)
{
    auto processor = makePreparedProcessor (1);
    setParameter (*processor, "threshold", -30.0f);

    auto audio = makeSine (1, 48000, sampleRate, 500.0f, 0.8f);
    processInBlocks (*processor, audio, blockSize);

    const auto& meters = processor->getMeterValues();
    EXPECT_LT (meters.getGainReductionDb (0), -10.0f);
    EXPECT_EQ (meters.getGainReductionDb (1), meters.getGainReductionDb (0));
}

TEST (Compression, SwitchingBetweenLinkedAndDualMonoGlidesWithoutAJump)
{
    auto processor = makeUncolouredProcessor (-30.0f);

    const auto amplitude = 0.8f;
    auto audio = makeSine (2, 96 * blockSize, sampleRate, 200.0f, amplitude);
    audio.applyGain (1, 0, audio.getNumSamples(), 0.3f);
    juce::MidiBuffer midi;

    for (int block = 0; block < 96; ++block)
    {
        const auto switching = block % 16 == 8;
        const auto dualMono = (block / 16) % 2 == 0;

        if (switching)
            setParameter (*processor, "DualMono", dualMono ? 1.0f : 0.0f);

        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        processor->processBlock (view, midi);

        if (switching)
        {
            EXPECT_EQ (processor->getEngine().isLinked(), ! dualMono) << block;
        }
    }

    // A gain that jumped would show as a step far larger than the sine's own slope.
    const auto slope = amplitude * pad * juce::MathConstants<float>::twoPi * 200.0f / (float) sampleRate;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int n = 1; n < audio.getNumSamples(); ++n)
        {
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, n)));
            ASSERT_LT (std::abs (audio.getSample (ch, n) - audio.getSample (ch, n - 1)), 1.1f * slope) << ch << ", " << n;
        }
    }
}

TEST (Compression, VintageModeCompressesDifferentlyFromClassic)
{
    float gains[2] {};

    for (const auto vintage : { false, true })
    {
        auto processor = makePreparedProcessor (2);
        setParameter (*processor, "threshold", -30.0f);
        setParameter (*processor, "MOD", vintage ? 1.0f : 0.0f);

        auto audio = makeNoise (2, 48000, 0.6f, 21);
        processInBlocks (*processor, audio, blockSize);
        gains[vintage ? 1 : 0] = processor->getEngine().getGainState (0);
        EXPECT_LT (toDb (gains[vintage ? 1 : 0]), -6.0f);
    }

    EXPECT_NE (gains[0], gains[1]);
}

TEST (Compression, NonFiniteBurstsNeverStickInAnyState)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
    {
        for (const auto dualMono : { false, true })
        {
            auto burst = makePreparedProcessor (2);
            auto reference = makePreparedProcessor (2);

            for (auto* p : { burst.get(), reference.get() })
            {
                setParameter (*p, "threshold", -30.0f);
                setParameter (*p, "HPF_SC", 91.0f);
                setParameter (*p, "LPF_SC", 1.0f);
                setParameter (*p, "DualMono", dualMono ? 1.0f : 0.0f);
                p->prepareToPlay (sampleRate, blockSize);
            }

            auto audio = makeSine (2, 4 * 48000, sampleRate, 300.0f, 0.7f);
            auto clean = audio;

            for (int n = 48000; n < 48100; ++n)
                audio.setSample (n % 2, n, bad);

            processInBlocks (*burst, audio, blockSize);
            processInBlocks (*reference, clean, blockSize);

            // Two seconds after the burst the processor compresses as if it had never happened.
            const auto settled = 3 * 48000;
            for (int ch = 0; ch < 2; ++ch)
                for (int n = settled; n < audio.getNumSamples(); ++n)
                    ASSERT_TRUE (std::isfinite (audio.getSample (ch, n)));

            EXPECT_NEAR (toDb (burst->getEngine().getGainState (0)), toDb (reference->getEngine().getGainState (0)), 0.2f);
            EXPECT_NEAR (audio.getRMSLevel (0, settled, 48000), clean.getRMSLevel (0, settled, 48000), 0.01f);

            for (auto slot : { CompressorEngine::linkedSlot, CompressorEngine::leftSlot, CompressorEngine::rightSlot })
            {
                const auto& s = burst->getEngine().getFollower (slot);
                for (auto v : { s.envelope, s.rmsState, s.memoryState, s.massState, s.peakHold, s.bounce, s.releaseStartLevel })
                    EXPECT_TRUE (std::isfinite (v));
            }
        }
    }
}
