#include "support/EngineFixture.h"
#include "support/RenderSettings.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    constexpr int fadeSamples = 960; // 20 ms at 48 kHz
    constexpr int firstDriftDraw = 2400; // the input drift holds unity gain for its first 50 ms

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
    {
        return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                            sizeof (float) * (size_t) a.getNumSamples())
               == 0;
    }

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        return identical (a, b, 0) && identical (a, b, 1);
    }

    /** The output level over the input level in a stretch of channel 0. */
    float levelRatio (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int start, int length)
    {
        return output.getRMSLevel (0, start, length) / input.getRMSLevel (0, start, length);
    }

    /** Amplitude of one frequency in a stretch of channel 0, by correlation over whole periods. */
    float amplitudeAt (const juce::AudioBuffer<float>& audio, float frequency, int start, int length)
    {
        double re = 0.0, im = 0.0;

        for (int n = start; n < start + length; ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * n / defaultSampleRate;
            re += audio.getSample (0, n) * std::cos (phase);
            im += audio.getSample (0, n) * std::sin (phase);
        }

        return (float) (2.0 * std::sqrt (re * re + im * im) / length);
    }

    /** A sine whose level alternates between loud and quiet every 100 ms, so the follower keeps
        attacking and releasing. */
    juce::AudioBuffer<float> makeBursts (int numChannels, int numSamples)
    {
        auto audio = makeSine (numChannels, numSamples, defaultSampleRate, 220.0f, 0.8f);

        for (int start = 4800; start < numSamples; start += 9600)
            for (int ch = 0; ch < numChannels; ++ch)
                audio.applyGain (ch, start, juce::jmin (4800, numSamples - start), 0.1f);

        return audio;
    }
}

TEST (BlockFlow, MonoProcessesOneChannelAndMirrorsItsMeters)
{
    auto engine = makePreparedEngine (1);

    auto audio = makeSine (1, 4096, defaultSampleRate, 220.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*engine, audio, defaultBlockSize);

    EXPECT_GT (maxDifference (audio, input), 0.0f) << "the mono channel is processed";
    const auto& meters = engine->getMeterValues();
    EXPECT_EQ (meters.getOutputPeakDb (1), meters.getOutputPeakDb (0));
    EXPECT_EQ (meters.getGainReductionDb (1), meters.getGainReductionDb (0));
    EXPECT_GT (meters.getOutputPeakDb (0), -20.0f);
}

TEST (BlockFlow, MonoHasNoStereoLinkSoDualMonoChangesNothing)
{
    // A linked follower releases differently from a channel's own, so a mono channel that ran
    // through the link would sound different with Dual Mono off.
    juce::AudioBuffer<float> outputs[2];

    for (const auto dualMono : { false, true })
    {
        auto engine = makePreparedEngine (1);
        setParameter (*engine, "threshold", -30.0f);
        setParameter (*engine, "DualMono", dualMono ? 1.0f : 0.0f);

        // Five and a half periods of the bursts: the last block is a loud one.
        auto& audio = outputs[dualMono ? 1 : 0];
        audio = makeBursts (1, 52800);
        processInBlocks (*engine, audio, defaultBlockSize);
        EXPECT_LT (engine->getMeterValues().getGainReductionDb (0), -10.0f) << "the bursts are compressed";
    }

    EXPECT_TRUE (identical (outputs[0], outputs[1], 0));
}

TEST (BlockFlow, ChannelsBeyondTheSecondAreLeftUntouched)
{
    auto engine = makePreparedEngine (2);
    auto audio = makeNoise (4, 2048, 0.5f);
    const auto input = audio;

    processInBlocks (*engine, audio, defaultBlockSize);

    EXPECT_TRUE (identical (audio, input, 2));
    EXPECT_TRUE (identical (audio, input, 3));
    EXPECT_FALSE (identical (audio, input, 0));
    EXPECT_FALSE (identical (audio, input, 1));
}

TEST (BlockFlow, BelowTheThresholdTheSignalIsPaddedByThreeDecibels)
{
    // Below the threshold and without the transformers the output is the input through the
    // -3 dB pre-gain pad, moved only by the ±0.5 % input drift and the 15 Hz DC filter.
    auto engine = makeUncolouredEngine (0.0f);

    auto audio = makeSine (2, 48000, defaultSampleRate, 1000.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*engine, audio, defaultBlockSize);

    for (int start = 4800; start < 48000; start += 4800)
        EXPECT_NEAR (levelRatio (audio, input, start, 4800), preGainPad, 0.004f) << start;
}

TEST (BlockFlow, OneSampleBlocksFollowARampSampleBySample)
{
    // The vintage switch fades in over 20 ms. A one-sample block takes the value one step into
    // its ramp, as the first sample of a longer block does, so blocks of any length run the
    // fade at the same values. At 51.2 kHz the fade has 1024 steps of exactly 1/1024: no block
    // length can round differently, and the audio must match bit for bit.
    constexpr double binaryRate = 51200.0;

    const auto render = [] (int hostBlockSize, bool switchVintage)
    {
        auto engine = makePreparedEngine (2, binaryRate, hostBlockSize);
        setParameter (*engine, "MOD", switchVintage ? 1.0f : 0.0f);

        auto audio = makeSine (2, 2048, binaryRate, 300.0f, 0.8f);
        processInBlocks (*engine, audio, hostBlockSize);
        return audio;
    };

    const auto singleSamples = render (1, true);

    for (int n = 0; n < singleSamples.getNumSamples(); ++n)
        ASSERT_TRUE (std::isfinite (singleSamples.getSample (0, n))) << n;

    EXPECT_TRUE (identical (singleSamples, render (defaultBlockSize, true)));
    EXPECT_GT (maxDifference (singleSamples, render (1, false)), 0.01f) << "the switch is heard during the fade";
}

TEST (BlockFlow, TheStagesSoundTheSameOverStretchesAsSampleBySample)
{
    // While the smoothed controls hold still, each stage runs over a stretch of up to 64 samples
    // before the next one takes it; one-sample blocks run everything sample by sample. The audio
    // must match bit for bit, also while a switch's ramp moves inside the stretches. Ramps are
    // straight lines over each host block, so the blocks compared here all end where the fades
    // end (at 51.2 kHz a fade is 1024 steps of exactly 1/1024, see above).
    constexpr double binaryRate = 51200.0;
    constexpr int switchAt = 3200;

    struct Case
    {
        const char* name;
        int channels;
        Settings settings, switchedLater;
    };

    const Case cases[] {
        { "defaults", 2, {}, {} },
        { "everything on", 2, everythingOnParameters, {} },
        { "the link crossfading to dual mono", 2, {}, { { "DualMono", 1.0f } } },
        { "the transformers fading out", 2, {}, { { "TRAFO1", 0.0f }, { "TRAFO2", 0.0f } } },
        { "the transformers fading in", 2, { { "TRAFO1", 0.0f }, { "TRAFO2", 0.0f } }, { { "TRAFO1", 1.0f }, { "TRAFO2", 1.0f } } },
        { "Vintage fading in", 2, {}, { { "MOD", 1.0f } } },
        { "the limiter fading in", 2, { { "threshold", -40.0f }, { "SafeLimiterMode", 0.0f } }, { { "SafeLimiterMode", 2.0f } } },
        { "mono with colour", 1, { { "EvenSaturation", 100.0f }, { "OddSaturation", 60.0f } }, {} },
    };

    for (const auto& c : cases)
    {
        const auto render = [&] (int hostBlockSize)
        {
            EngineFixture engine;

            for (const auto& [id, value] : c.settings)
                engine.setParameter (id, value);

            engine.prepare (c.channels, binaryRate, hostBlockSize);
            auto audio = makeBursts (c.channels, 3 * switchAt);
            juce::AudioBuffer<float> before (audio.getArrayOfWritePointers(), c.channels, 0, switchAt);
            juce::AudioBuffer<float> after (audio.getArrayOfWritePointers(), c.channels, switchAt, 2 * switchAt);

            engine.processInBlocks (before, hostBlockSize);

            for (const auto& [id, value] : c.switchedLater)
                engine.setParameter (id, value);

            engine.processInBlocks (after, hostBlockSize);
            return audio;
        };

        const auto sampleBySample = render (1);

        for (const auto hostBlockSize : { 32, 128 })
        {
            const auto inStretches = render (hostBlockSize);

            for (int channel = 0; channel < c.channels; ++channel)
                EXPECT_TRUE (identical (sampleBySample, inStretches, channel))
                    << c.name << ", blocks of " << hostBlockSize << ", channel " << channel;
        }
    }
}

TEST (BlockFlow, MixAtZeroGivesBackTheInputExactlyWhileMetersRun)
{
    EngineFixture engine;
    engine.setParameter ("Mix", 0.0f);
    engine.setParameter ("inputGain", 12.0f);
    engine.prepare (2, defaultSampleRate, defaultBlockSize);

    auto audio = makeNoise (2, 8192, 0.8f);
    const auto input = audio;
    const auto counterBefore = engine.getMeterValues().getUpdateCounter();
    engine.processInBlocks (audio, defaultBlockSize);

    EXPECT_TRUE (identical (audio, input));
    EXPECT_EQ (engine.getMeterValues().getUpdateCounter() - counterBefore, 8192 / defaultBlockSize);
}

TEST (BlockFlow, BypassFadesToTheExactInputAndStaysThere)
{
    auto engine = makePreparedEngine (2);
    auto warmUp = makeNoise (2, 4 * defaultBlockSize, 0.5f, 7);
    processInBlocks (*engine, warmUp, defaultBlockSize);

    setParameter (*engine, "Bypass", 1.0f);

    // The 960-sample fade ends inside the second block; that block's last sample is the first
    // exact one, and every block after it passes through untouched.
    for (int block = 0; block < 6; ++block)
    {
        auto audio = makeNoise (2, defaultBlockSize, 0.5f, 100 + block);
        const auto input = audio;
        engine->process (audio);

        SCOPED_TRACE (block);
        const auto last = defaultBlockSize - 1;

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
            EXPECT_TRUE (identical (audio, input));

            const auto& meters = engine->getMeterValues();
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (meters.getGainReductionDb (ch), 0.0f);
                EXPECT_FLOAT_EQ (meters.getOutputPeakDb (ch), juce::Decibels::gainToDecibels (input.getMagnitude (ch, 0, defaultBlockSize), -100.0f));
            }
        }
    }
}

TEST (BlockFlow, BypassOffFadesTheProcessedSignalBackIn)
{
    auto engine = makePreparedEngine (2);
    setParameter (*engine, "Bypass", 1.0f);
    auto silentFade = makeNoise (2, 4 * defaultBlockSize, 0.5f);
    processInBlocks (*engine, silentFade, defaultBlockSize);

    setParameter (*engine, "Bypass", 0.0f);
    setParameter (*engine, "threshold", 0.0f);
    setParameter (*engine, "TRAFO1", 0.0f);
    setParameter (*engine, "TRAFO2", 0.0f);
    auto audio = makeSine (2, 4 * defaultBlockSize, defaultSampleRate, 375.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*engine, audio, defaultBlockSize);

    EXPECT_LT (std::abs (audio.getSample (0, 1) - input.getSample (0, 1)), 0.01f) << "starts from dry";
    EXPECT_NEAR (levelRatio (audio, input, 3 * defaultBlockSize, defaultBlockSize), preGainPad, 0.01f) << "ends processed";
}

TEST (BlockFlow, LinkedChannelsShareTheInputDriftAndDualMonoDrawsPerChannel)
{
    for (const auto dualMono : { false, true })
    {
        auto engine = makePreparedEngine (2);
        setParameter (*engine, "DualMono", dualMono ? 1.0f : 0.0f);

        auto audio = makeSine (2, 96000, defaultSampleRate, 50.0f, 0.5f); // the same on both channels
        processInBlocks (*engine, audio, defaultBlockSize);

        EXPECT_EQ (std::memcmp (audio.getReadPointer (0), audio.getReadPointer (1), sizeof (float) * 96000) == 0, ! dualMono)
            << (dualMono ? "dual mono" : "linked");
    }
}

TEST (BlockFlow, AFixedDriftSeedMakesRendersRepeatable)
{
    const auto render = [] (juce::int64 seed)
    {
        EngineFixture engine;
        engine.getEngine().setFixedDriftSeed (seed);
        engine.prepare (2, defaultSampleRate, defaultBlockSize);

        auto audio = makeNoise (2, 20000, 0.5f);
        engine.processInBlocks (audio, defaultBlockSize);
        return audio;
    };

    EXPECT_TRUE (identical (render (1234), render (1234)));
    EXPECT_FALSE (identical (render (1234), render (99))) << "the seed decides the drift";
}

TEST (BlockFlow, WetDriftOnlyMovesWhileItIsOnAndOutlastsPreparation)
{
    // The wet drift changes nothing but the output, so engines fed the same audio differ only
    // by it. Its phases advance only while DevV3 is on and are kept when the engine is
    // prepared again, which restarts everything else.
    constexpr int stretch = 96000; // two seconds: far enough along the drift's curve to be heard
    const auto first = makeNoise (2, stretch, 0.9f, 3);
    const auto second = makeNoise (2, stretch, 0.9f, 4);
    const auto afterPreparation = makeNoise (2, stretch, 0.9f, 5);

    const auto run = [] (EngineFixture& engine, const juce::AudioBuffer<float>& input, bool wetDriftOn)
    {
        engine.getTuning().setDevFlag ("DevV3", wetDriftOn);
        auto audio = input;
        engine.processInBlocks (audio, defaultBlockSize);
        return audio;
    };

    auto neverOn = makePreparedEngine (2);
    const auto plainFirst = run (*neverOn, first, false);
    const auto plainSecond = run (*neverOn, second, false);

    // On, off, prepared again, on.
    auto onOffOn = makePreparedEngine (2);
    EXPECT_FALSE (identical (run (*onOffOn, first, true), plainFirst)) << "on, it colours the output";
    EXPECT_TRUE (identical (run (*onOffOn, second, false), plainSecond)) << "off, the output is as if it had never run";
    onOffOn->prepare();
    const auto resumed = run (*onOffOn, afterPreparation, true);

    // On for the same time without the pause, prepared again, on.
    auto onOn = makePreparedEngine (2);
    run (*onOn, first, true);
    onOn->prepare();
    EXPECT_TRUE (identical (run (*onOn, afterPreparation, true), resumed)) << "the pause left the phases where they were";

    auto fresh = makePreparedEngine (2);
    EXPECT_FALSE (identical (run (*fresh, afterPreparation, true), resumed)) << "preparation kept the phases";
}

TEST (BlockFlow, PreparationTakesEverySettingAtOnce)
{
    // An engine prepared with these settings sounds the same whatever it ran with before: no
    // smoother or ramp carries anything over from earlier settings into the prepared engine.
    const std::pair<const char*, float> settings[] {
        { "inputGain", 6.0f },
        { "outputGain", -4.0f },
        { "Mix", 0.4f },
        { "MOD", 1.0f },
        { "HPF_SC", 90.0f },
        { "LPF_SC", 1.0f },
        { "TRAFO1", 0.0f },
        { "EvenSaturation", 30.0f },
        { "OddSaturation", 50.0f },
        { "ratio", 7.0f },
        { "ReleaseShape", 0.6f },
        { "threshold", -25.0f },
    };
    const std::pair<const char*, float> earlierSettings[] {
        { "inputGain", -12.0f },
        { "outputGain", 8.0f },
        { "Mix", 0.9f },
        { "MOD", 0.0f },
        { "HPF_SC", 0.0f },
        { "LPF_SC", 0.0f },
        { "TRAFO1", 1.0f },
        { "EvenSaturation", 90.0f },
        { "OddSaturation", 100.0f },
        { "ratio", 1.0f },
        { "ReleaseShape", 0.0f },
        { "threshold", -40.0f },
    };

    const auto apply = [] (EngineFixture& engine, const auto& table, float concavity)
    {
        for (const auto& [id, value] : table)
            engine.setParameter (id, value);

        engine.getTuning().setDevValue ("DevConcavity", concavity);
    };

    EngineFixture fresh;
    apply (fresh, settings, 3.0f);
    fresh.prepare (2, defaultSampleRate, defaultBlockSize);

    EngineFixture used;
    apply (used, earlierSettings, 1.0f);
    used.prepare (2, defaultSampleRate, defaultBlockSize);
    auto earlier = makeNoise (2, 8 * defaultBlockSize, 0.7f, 11);
    used.processInBlocks (earlier, defaultBlockSize);
    apply (used, settings, 3.0f);
    used.prepare (2, defaultSampleRate, defaultBlockSize);

    auto fromFresh = makeNoise (2, 4 * defaultBlockSize, 0.5f, 12);
    auto fromUsed = fromFresh;
    fresh.processInBlocks (fromFresh, defaultBlockSize);
    used.processInBlocks (fromUsed, defaultBlockSize);

    EXPECT_TRUE (identical (fromFresh, fromUsed));
}

TEST (BlockFlow, PreparationStartsAtTheSettingsRatherThanFadingToThem)
{
    // Gains and mix in force from the first sample: below the threshold and without colour the
    // first block has the level of a later one, before the input drift first moves.
    EngineFixture engine;
    for (const auto& [id, value] : {
             std::pair { "inputGain", 6.0f },
             { "outputGain", -4.0f },
             { "Mix", 0.4f },
             { "threshold", 0.0f },
             { "TRAFO1", 0.0f },
             { "TRAFO2", 0.0f } })
        engine.setParameter (id, value);

    engine.prepare (2, defaultSampleRate, defaultBlockSize);

    auto audio = makeSine (2, 4 * defaultBlockSize, defaultSampleRate, 1000.0f, 0.1f);
    const auto input = audio;
    engine.processInBlocks (audio, defaultBlockSize);
    ASSERT_LT (audio.getNumSamples(), firstDriftDraw);

    const auto wetGain = juce::Decibels::decibelsToGain (6.0f) * preGainPad * juce::Decibels::decibelsToGain (-4.0f);
    const auto expected = 1.0f + 0.4f * (wetGain - 1.0f);
    EXPECT_NEAR (levelRatio (audio, input, 0, defaultBlockSize), expected, 0.002f);
    EXPECT_NEAR (levelRatio (audio, input, 3 * defaultBlockSize, defaultBlockSize), expected, 0.002f);
}

TEST (BlockFlow, GlowGlidesFromItsControlValueOntoItsCurveAfterPreparation)
{
    // GLOW at 50 % runs at 0.3 on its curve, but a prepared engine starts it from the control
    // value 0.5 and glides down over 20 ms. More GLOW means a stronger third harmonic, so the
    // first 10 ms carry clearly more of it than later stretches, which all carry the same.
    auto engine = makeUncolouredEngine (0.0f);
    setParameter (*engine, "OddSaturation", 50.0f);
    engine->prepare();

    auto audio = makeSine (2, 5 * 480, defaultSampleRate, 1000.0f, 0.5f);
    processInBlocks (*engine, audio, defaultBlockSize);
    ASSERT_LE (audio.getNumSamples(), firstDriftDraw);

    const auto thirdHarmonic = [&audio] (int start)
    {
        return amplitudeAt (audio, 3000.0f, start, 480) / amplitudeAt (audio, 1000.0f, start, 480);
    };

    EXPECT_GT (thirdHarmonic (0), 1.3f * thirdHarmonic (1440)) << "gliding down from more GLOW";
    EXPECT_NEAR (thirdHarmonic (1920), thirdHarmonic (1440), 0.05f * thirdHarmonic (1440)) << "on its curve after 20 ms";
}

TEST (BlockFlow, AParameterMoveGlidesOverTwentyMilliseconds)
{
    // Output gain from 0 dB to -20 dB: the gain falls from 1 to 0.1 on a straight line over
    // 960 samples, then stays there.
    auto engine = makeUncolouredEngine (0.0f);
    setParameter (*engine, "outputGain", -20.0f);

    auto audio = makeSine (2, 4 * defaultBlockSize, defaultSampleRate, 1000.0f, 0.5f);
    const auto input = audio;
    processInBlocks (*engine, audio, defaultBlockSize);

    // Level over one period of the sine, around sample n of the glide.
    const auto gainAround = [&] (int n)
    { return levelRatio (audio, input, n - 24, 48) / preGainPad; };
    const auto along = [] (int n)
    { return 1.0f - 0.9f * (float) n / fadeSamples; };

    for (const auto n : { 120, 360, 480, 720, 840 })
        EXPECT_NEAR (gainAround (n), along (n), 0.003f) << n;

    for (const auto n : { 1008, 1200, 1800 })
        EXPECT_NEAR (gainAround (n), 0.1f, 0.002f) << n;

    ASSERT_LT (audio.getNumSamples(), firstDriftDraw) << "nothing else moves the level meanwhile";
}

TEST (BlockFlow, BlocksLongerThanTheDryCopyAreProcessedInPieces)
{
    // The engine keeps a dry copy of at least 8192 samples; a longer host block is processed
    // in pieces of that length and sounds as if the host had sent them one by one.
    auto whole = makePreparedEngine (2, defaultSampleRate, 256);
    auto pieces = makePreparedEngine (2, defaultSampleRate, 256);

    auto longBlock = makeNoise (2, 30000, 0.5f);
    auto inPieces = longBlock;

    whole->process (longBlock);
    processInBlocks (*pieces, inPieces, 8192);

    EXPECT_TRUE (identical (longBlock, inPieces));
}

TEST (BlockFlow, MetersPublishPeaksOncePerBlock)
{
    auto engine = makeUncolouredEngine (0.0f);
    const auto& meters = engine->getMeterValues();

    auto silence = juce::AudioBuffer<float> (2, defaultBlockSize);
    silence.clear();
    engine->process (silence);
    EXPECT_EQ (meters.getOutputPeakDb (0), -100.0f);
    EXPECT_EQ (meters.getOutputPeakDb (1), -100.0f);
    EXPECT_EQ (meters.getGainReductionDb (0), 0.0f);
    EXPECT_EQ (meters.getUpdateCounter(), 1);

    // A full-scale sine, once the DC filter's start-up has passed, peaks at the -3 dB pad.
    auto loud = makeSine (2, 8 * defaultBlockSize, defaultSampleRate, 375.0f, 1.0f);
    processInBlocks (*engine, loud, defaultBlockSize);
    EXPECT_NEAR (meters.getOutputPeakDb (0), -3.0f, 0.1f);
    EXPECT_EQ (meters.getUpdateCounter(), 9);

    juce::AudioBuffer<float> empty (2, 0);
    engine->process (empty);
    EXPECT_EQ (meters.getUpdateCounter(), 9) << "an empty block publishes nothing";
}

TEST (BlockFlow, AnUnpreparedEngineLeavesAudioAlone)
{
    EngineFixture engine;
    auto audio = makeNoise (2, defaultBlockSize, 0.5f);
    const auto input = audio;

    engine.process (audio);
    EXPECT_TRUE (identical (audio, input));
    EXPECT_EQ (engine.getMeterValues().getUpdateCounter(), 0);
}
