#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int fadeSamples = 960;     // 20 ms at 48 kHz

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
    {
        return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                            sizeof (float) * (size_t) a.getNumSamples()) == 0;
    }

    void processBlock (ToloAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
}

TEST (BlockFlow, MonoProcessesOneChannelAndMirrorsItsMeters)
{
    auto processor = makePreparedProcessor (1);
    EXPECT_FALSE (processor->getEngine().isLinked());

    auto audio = makeSine (1, 4096, sampleRate, 220.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*processor, audio, blockSize);

    EXPECT_GT (maxDifference (audio, input), 0.0f) << "the mono channel is processed";
    const auto& meters = processor->getMeterValues();
    EXPECT_EQ (meters.getOutputPeakDb (1), meters.getOutputPeakDb (0));
    EXPECT_EQ (meters.getGainReductionDb (1), meters.getGainReductionDb (0));
    EXPECT_GT (meters.getOutputPeakDb (0), -20.0f);
}

TEST (BlockFlow, ChannelsBeyondTheSecondAreLeftUntouched)
{
    auto processor = makePreparedProcessor (2);
    auto audio = makeNoise (4, 2048, 0.5f);
    const auto input = audio;

    processInBlocks (*processor, audio, blockSize);

    EXPECT_TRUE (identical (audio, input, 2));
    EXPECT_TRUE (identical (audio, input, 3));
    EXPECT_FALSE (identical (audio, input, 0));
    EXPECT_FALSE (identical (audio, input, 1));
}

TEST (BlockFlow, BelowTheThresholdTheSignalIsPaddedByThreeDecibels)
{
    // Below the threshold and without the transformers the output is the input through the
    // -3 dB pre-gain pad, moved only by the ±0.5 % input drift and the 15 Hz DC filter.
    auto processor = makeUncolouredProcessor (0.0f);

    auto audio = makeSine (2, 48000, sampleRate, 1000.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*processor, audio, blockSize);

    for (int start = 4800; start < 48000; start += 4800)
        EXPECT_NEAR (audio.getRMSLevel (0, start, 4800) / input.getRMSLevel (0, start, 4800), 0.707945764f, 0.004f) << start;
}

TEST (BlockFlow, OneSampleBlocksUseTheRampStartWithoutIncrement)
{
    auto processor = makePreparedProcessor (2, sampleRate, 1);
    setParameter (*processor, "MOD", 1.0f);

    juce::AudioBuffer<float> sample (2, 1);
    sample.clear();
    sample.setSample (0, 0, 0.5f);
    sample.setSample (1, 0, 0.5f);
    processBlock (*processor, sample);

    const auto& vintage = processor->getEngine().getSmoothers().getSegment (EngineSmoothers::vintage);
    EXPECT_EQ (vintage.step, 0.0f);
    EXPECT_NEAR (vintage.start, 1.0f / fadeSamples, 1e-6f) << "one sample into a 20 ms ramp";
    EXPECT_TRUE (std::isfinite (sample.getSample (0, 0)));
}

TEST (BlockFlow, MixAtZeroGivesBackTheInputExactlyWhileMetersRun)
{
    auto processor = std::make_unique<ToloAudioProcessor>();
    setParameter (*processor, "Mix", 0.0f);
    setParameter (*processor, "inputGain", 12.0f);
    processor->prepareToPlay (sampleRate, blockSize);

    auto audio = makeNoise (2, 8192, 0.8f);
    const auto input = audio;
    const auto counterBefore = processor->getMeterValues().getUpdateCounter();
    processInBlocks (*processor, audio, blockSize);

    EXPECT_TRUE (identical (audio, input, 0));
    EXPECT_TRUE (identical (audio, input, 1));
    EXPECT_EQ (processor->getMeterValues().getUpdateCounter() - counterBefore, 8192 / blockSize);
}

TEST (BlockFlow, BypassFadesToTheExactInputAndStaysThere)
{
    auto processor = makePreparedProcessor (2);
    auto warmUp = makeNoise (2, 4 * blockSize, 0.5f, 7);
    processInBlocks (*processor, warmUp, blockSize);

    setParameter (*processor, "Bypass", 1.0f);

    // The 960-sample fade ends inside the second block; that block's last sample is the first
    // exact one, and every block after it passes through untouched.
    for (int block = 0; block < 6; ++block)
    {
        auto audio = makeNoise (2, blockSize, 0.5f, 100 + block);
        const auto input = audio;
        processBlock (*processor, audio);

        SCOPED_TRACE (block);
        const auto last = blockSize - 1;

        if (block == 0)
        {
            EXPECT_NE (audio.getSample (0, last), input.getSample (0, last));
        }
        else if (block == 1)
        {
            EXPECT_EQ (audio.getSample (0, last), input.getSample (0, last));
            EXPECT_EQ (audio.getSample (1, last), input.getSample (1, last));
            EXPECT_NE (audio.getSample (0, 0), input.getSample (0, 0));
        }
        else
        {
            EXPECT_TRUE (identical (audio, input, 0));
            EXPECT_TRUE (identical (audio, input, 1));

            const auto& meters = processor->getMeterValues();
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (meters.getGainReductionDb (ch), 0.0f);
                EXPECT_FLOAT_EQ (meters.getOutputPeakDb (ch), juce::Decibels::gainToDecibels (input.getMagnitude (ch, 0, blockSize), -100.0f));
            }
        }
    }
}

TEST (BlockFlow, BypassOffFadesTheProcessedSignalBackIn)
{
    auto processor = makePreparedProcessor (2);
    setParameter (*processor, "Bypass", 1.0f);
    auto silentFade = makeNoise (2, 4 * blockSize, 0.5f);
    processInBlocks (*processor, silentFade, blockSize);

    setParameter (*processor, "Bypass", 0.0f);
    setParameter (*processor, "threshold", 0.0f);
    setParameter (*processor, "TRAFO1", 0.0f);
    setParameter (*processor, "TRAFO2", 0.0f);
    auto audio = makeSine (2, 4 * blockSize, sampleRate, 375.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*processor, audio, blockSize);

    EXPECT_LT (std::abs (audio.getSample (0, 1) - input.getSample (0, 1)), 0.01f) << "starts from dry";
    EXPECT_NEAR (audio.getRMSLevel (0, 3 * blockSize, blockSize) / input.getRMSLevel (0, 3 * blockSize, blockSize),
                 0.707945764f, 0.01f) << "ends processed";
}

TEST (BlockFlow, LinkedChannelsShareTheInputDriftAndDualMonoDrawsPerChannel)
{
    for (const auto dualMono : { false, true })
    {
        auto processor = makePreparedProcessor (2);
        setParameter (*processor, "DualMono", dualMono ? 1.0f : 0.0f);

        auto audio = makeSine (2, 96000, sampleRate, 50.0f, 0.5f);   // the same on both channels
        processInBlocks (*processor, audio, blockSize);

        EXPECT_EQ (std::memcmp (audio.getReadPointer (0), audio.getReadPointer (1), sizeof (float) * 96000) == 0, ! dualMono)
            << (dualMono ? "dual mono" : "linked");
    }
}

TEST (BlockFlow, AFixedDriftSeedMakesRendersRepeatable)
{
    juce::AudioBuffer<float> outputs[2];

    for (auto& output : outputs)
    {
        auto processor = makePreparedProcessor (2);
        output = makeNoise (2, 20000, 0.5f);
        processInBlocks (*processor, output, blockSize);
    }

    EXPECT_TRUE (identical (outputs[0], outputs[1], 0));
    EXPECT_TRUE (identical (outputs[0], outputs[1], 1));
}

TEST (BlockFlow, WetDriftPhasesOnlyMoveWhileItIsOn)
{
    auto processor = makePreparedProcessor (2);
    const auto& wetDrift = processor->getEngine().getWetDrift();
    auto audio = makeNoise (2, 4 * blockSize, 0.5f);

    processInBlocks (*processor, audio, blockSize);
    EXPECT_EQ (wetDrift.getPhase (0), 0x87654321u);
    EXPECT_EQ (wetDrift.getPhase (1), 0x12345678u);

    processor->setDevFlag ("DevV3", true);
    processInBlocks (*processor, audio, blockSize);
    const auto phase0 = 0x87654321u + 653u * 4u * blockSize;
    const auto phase1 = 0x12345678u + 827u * 4u * blockSize;
    EXPECT_EQ (wetDrift.getPhase (0), phase0);
    EXPECT_EQ (wetDrift.getPhase (1), phase1);

    processor->setDevFlag ("DevV3", false);
    processInBlocks (*processor, audio, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (wetDrift.getPhase (0), phase0) << "frozen while off, and preparation keeps it";
    EXPECT_EQ (wetDrift.getPhase (1), phase1);
}

TEST (BlockFlow, AfterPreparationOnlyGlowRamps)
{
    auto processor = std::make_unique<ToloAudioProcessor>();
    const std::pair<const char*, float> settings[] {
        { "inputGain", 6.0f }, { "outputGain", -4.0f }, { "Mix", 0.4f }, { "MOD", 1.0f }, { "HPF_SC", 90.0f },
        { "LPF_SC", 1.0f }, { "TRAFO1", 0.0f }, { "EvenSaturation", 30.0f }, { "OddSaturation", 50.0f },
        { "ratio", 7.0f }, { "ReleaseShape", 0.6f },
    };

    for (const auto& [id, value] : settings)
        setParameter (*processor, id, value);

    processor->setDevValue ("DevConcavity", 3.0f);
    processor->prepareToPlay (sampleRate, blockSize);

    auto audio = makeNoise (2, blockSize, 0.5f);
    processBlock (*processor, audio);

    const auto& smoothers = processor->getEngine().getSmoothers();

    for (int s = 0; s < EngineSmoothers::numSmoothed; ++s)
        EXPECT_EQ (smoothers.isRamping ((EngineSmoothers::Smoothed) s), s == EngineSmoothers::glow) << "smoother " << s;

    for (int r = 0; r < EngineSmoothers::numRamps; ++r)
        EXPECT_FALSE (smoothers.getSegment ((EngineSmoothers::Ramp) r).isMoving()) << "ramp " << r;

    EXPECT_FALSE (smoothers.getMixSegment().isMoving());
    EXPECT_FLOAT_EQ (smoothers.get (EngineSmoothers::inputGain), 1.99526231f);
    EXPECT_LT (smoothers.get (EngineSmoothers::glow), 0.5f) << "gliding from the control value 0.5 down to its curve value 0.3";
    EXPECT_GT (smoothers.get (EngineSmoothers::glow), 0.3f);
}

TEST (BlockFlow, ParameterMovesGlideOverTwentyMilliseconds)
{
    auto processor = makePreparedProcessor (2);
    setParameter (*processor, "outputGain", -20.0f);

    auto audio = makeNoise (2, blockSize, 0.5f);
    processBlock (*processor, audio);
    const auto& smoothers = processor->getEngine().getSmoothers();
    EXPECT_TRUE (smoothers.isRamping (EngineSmoothers::outputGain));

    processBlock (*processor, audio);
    EXPECT_FALSE (smoothers.isRamping (EngineSmoothers::outputGain)) << "960 samples take two 512-sample blocks";
    EXPECT_FLOAT_EQ (smoothers.get (EngineSmoothers::outputGain), 0.1f);
}

TEST (BlockFlow, BlocksLongerThanTheDryCopyAreProcessedInPieces)
{
    auto whole = makePreparedProcessor (2, sampleRate, 256);
    auto pieces = makePreparedProcessor (2, sampleRate, 256);
    ASSERT_EQ (whole->getEngine().getDryBufferLength(), 8192);

    auto longBlock = makeNoise (2, 30000, 0.5f);
    auto inPieces = longBlock;

    processBlock (*whole, longBlock);
    processInBlocks (*pieces, inPieces, 8192);

    EXPECT_TRUE (identical (longBlock, inPieces, 0));
    EXPECT_TRUE (identical (longBlock, inPieces, 1));
}

TEST (BlockFlow, MetersPublishPeaksOncePerBlock)
{
    auto processor = makeUncolouredProcessor (0.0f);
    const auto& meters = processor->getMeterValues();

    auto silence = juce::AudioBuffer<float> (2, blockSize);
    silence.clear();
    processBlock (*processor, silence);
    EXPECT_EQ (meters.getOutputPeakDb (0), -100.0f);
    EXPECT_EQ (meters.getOutputPeakDb (1), -100.0f);
    EXPECT_EQ (meters.getGainReductionDb (0), 0.0f);
    EXPECT_EQ (meters.getUpdateCounter(), 1);

    // A full-scale sine, once the DC filter's start-up has passed, peaks at the -3 dB pad.
    auto loud = makeSine (2, 8 * blockSize, sampleRate, 375.0f, 1.0f);
    processInBlocks (*processor, loud, blockSize);
    EXPECT_NEAR (meters.getOutputPeakDb (0), -3.0f, 0.1f);
    EXPECT_EQ (meters.getUpdateCounter(), 9);

    juce::AudioBuffer<float> empty (2, 0);
    processBlock (*processor, empty);
    EXPECT_EQ (meters.getUpdateCounter(), 9) << "an empty block publishes nothing";
}

TEST (BlockFlow, AnUnpreparedProcessorLeavesAudioAlone)
{
    ToloAudioProcessor processor;
    auto audio = makeNoise (2, blockSize, 0.5f);
    const auto input = audio;

    processBlock (processor, audio);
    EXPECT_TRUE (identical (audio, input, 0));
    EXPECT_EQ (processor.getMeterValues().getUpdateCounter(), 0);
}
