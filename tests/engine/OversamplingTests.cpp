#include "core/ParameterIDs.h"
#include "engine/OversamplingSettings.h"
#include "engine/StereoOversampling.h"
#include "support/AliasSpectrum.h"
#include "support/EngineFixture.h"
#include "support/TestSignals.h"
#include <complex>
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    namespace id = ParamID;

    constexpr std::array<int, 3> oversamplingFactors { 2, 4, 8 };

    /** An engine at the given factor, prepared, with the settings made first. */
    std::unique_ptr<EngineFixture> makeEngine (int factor, double sampleRate, const Settings& settings = {})
    {
        return makeConfiguredEngine (settings, {}, 2, sampleRate, defaultBlockSize, factor);
    }

    /** The settings under which the processed path is linear and time-invariant: no
        transformers, no limiter, a signal far below the threshold. */
    const Settings linearPath { { id::inputTransformer, 0.0f },
                                { id::outputTransformer, 0.0f },
                                { id::safeLimiterMode, 0.0f },
                                { id::threshold, 0.0f } };

    /** One channel's response at a frequency, by a single-bin transform. */
    std::complex<double> responseAt (const float* samples, int numSamples, double frequency, double sampleRate)
    {
        std::complex<double> sum;

        for (int n = 0; n < numSamples; ++n)
            sum += (double) samples[n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * n / sampleRate);

        return sum;
    }

    /** How much later the second response passes a frequency than the first, in samples. */
    double delayBetween (const juce::AudioBuffer<float>& earlier, const juce::AudioBuffer<float>& later, double frequency, double sampleRate)
    {
        const auto ratio = responseAt (later.getReadPointer (0), later.getNumSamples(), frequency, sampleRate)
                           / responseAt (earlier.getReadPointer (0), earlier.getNumSamples(), frequency, sampleRate);
        return -std::arg (ratio) / (juce::MathConstants<double>::twoPi * frequency / sampleRate);
    }

    juce::AudioBuffer<float> makeClick (int numSamples, int at, float level)
    {
        juce::AudioBuffer<float> click (2, numSamples);
        click.clear();
        click.setSample (0, at, level);
        click.setSample (1, at, level);
        return click;
    }

    /** RMS of channel 0 over numSamples from a sample on (to the end unless given), in decibels. */
    double rmsDb (const juce::AudioBuffer<float>& audio, int from, int numSamples = -1)
    {
        const auto length = numSamples < 0 ? audio.getNumSamples() - from : numSamples;
        return juce::Decibels::gainToDecibels ((double) audio.getRMSLevel (0, from, length), -300.0);
    }
}

// The processing is JUCE's polyphase IIR oversampling, four lanes at a time: each lane must come
// out as JUCE's own filters give it, and the delay must be the one JUCE computes.
TEST (Oversampling, EachLaneIsJucesOversamplingOfThatChannel)
{
    constexpr int numSamples = 300;

    for (const auto factor : oversamplingFactors)
    {
        SCOPED_TRACE ("factor " + std::to_string (factor));

        juce::dsp::Oversampling<float> juceOversampling (4);

        for (int rate = 2; rate <= factor; rate *= 2)
        {
            const auto& design = rate == 2 ? StereoOversampling::firstStep : StereoOversampling::laterSteps;
            juceOversampling.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, design.transitionWidth,
                                                   design.stopbandDb, design.transitionWidth, design.stopbandDb);
        }

        juceOversampling.initProcessing (numSamples);

        StereoOversampling ours (factor, numSamples);
        EXPECT_NEAR (ours.getLatency(), juceOversampling.getLatencyInSamples(), 1.0e-3);

        auto input = makeNoise (4, numSamples, 0.8f);
        juce::dsp::AudioBlock<float> block (input);
        const auto juceUp = juceOversampling.processSamplesUp (block);

        std::vector<StereoSample> processed ((size_t) numSamples), dry ((size_t) numSamples);

        for (int n = 0; n < numSamples; ++n)
        {
            processed[(size_t) n] = { input.getSample (0, n), input.getSample (1, n) };
            dry[(size_t) n] = { input.getSample (2, n), input.getSample (3, n) };
        }

        const auto* run = ours.up (processed.data(), dry.data(), numSamples);

        for (int n = 0; n < numSamples * factor; ++n)
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_NEAR (run[n][(size_t) channel], juceUp.getSample (channel, n), 1.0e-5f) << "up, sample " << n;

        juceOversampling.processSamplesDown (block);
        ours.down (processed.data(), dry.data(), numSamples);

        for (int n = 0; n < numSamples; ++n)
        {
            const std::array<float, 4> lanes { processed[(size_t) n][0], processed[(size_t) n][1], dry[(size_t) n][0], dry[(size_t) n][1] };

            for (int channel = 0; channel < 4; ++channel)
                ASSERT_NEAR (lanes[(size_t) channel], input.getSample (channel, n), 1.0e-5f) << "down, channel " << channel << ", sample " << n;
        }
    }
}

// What the host is told must be what it gets: a click passes the processed path, the dry path
// and the host's bypass later by exactly the reported delay, at every factor and rate.
TEST (Oversampling, TheProcessedTheDryAndTheBypassedSignalAreDelayedByTheReportedLatency)
{
    constexpr int length = 8192, clickAt = 100;

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto mix : { 1.0f, 0.0f })
        {
            auto settings = linearPath;
            settings.emplace_back (id::mix, mix);

            auto offEngine = makeEngine (1, sampleRate, settings);
            EXPECT_EQ (offEngine->getEngine().getLatency (1), 0);
            auto off = makeClick (length, clickAt, 0.1f);
            offEngine->processInBlocks (off, defaultBlockSize);

            for (const auto factor : oversamplingFactors)
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, mix " + juce::String (mix) + ", factor " + juce::String (factor));
                auto engine = makeEngine (factor, sampleRate, settings);
                const auto latency = engine->getEngine().getLatency (factor);
                EXPECT_GT (latency, 0);

                auto processed = makeClick (length, clickAt, 0.1f);
                engine->processInBlocks (processed, defaultBlockSize);

                auto bypassed = makeClick (length, clickAt, 0.1f);
                engine->getEngine().processBypassed (bypassed);

                // At low frequencies, where the delay is defined; the click is not symmetric in
                // time once it passed the filters, which are not linear in phase.
                for (const auto frequency : { 50.0, 200.0 })
                {
                    EXPECT_NEAR (delayBetween (off, processed, frequency, sampleRate), latency, 0.02) << frequency << " Hz";
                    EXPECT_NEAR (delayBetween (makeClick (length, clickAt, 0.1f), bypassed, frequency, sampleRate), latency, 0.02)
                        << "bypassed, " << frequency << " Hz";
                }
            }
        }
    }
}

// In their linear range the colour stages sound the same at every factor: a quiet sine comes out
// as loud as without oversampling across the band, and the dry signal of Mix 0.5 adds to the
// processed one without combing, as both passed the same filters.
TEST (Oversampling, QuietSignalsKeepTheirLevelAcrossTheBandAtEveryFactor)
{
    const double frequencies[] { 30.0, 100.0, 440.0, 1000.0, 3000.0, 6000.0, 10000.0, 14000.0, 16000.0, 18000.0 };

    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto mix : { 1.0f, 0.5f })
        {
            for (const auto frequency : frequencies)
            {
                const auto length = juce::roundToInt (0.25 * sampleRate);
                const auto levelAt = [&] (int factor)
                {
                    auto engine = makeEngine (factor, sampleRate, { { id::mix, mix } });
                    auto sine = makeSine (2, length, sampleRate, (float) frequency, juce::Decibels::decibelsToGain (-40.0f));
                    engine->processInBlocks (sine, defaultBlockSize);
                    return rmsDb (sine, length / 2);
                };

                const auto off = levelAt (1);

                for (const auto factor : oversamplingFactors)
                    EXPECT_NEAR (levelAt (factor), off, 0.1)
                        << sampleRate << " Hz, mix " << mix << ", " << frequency << " Hz, factor " << factor;
            }
        }
    }
}

// The point of oversampling: a loud high tone's harmonics no longer fold back into the band.
TEST (Oversampling, FoldedBackHarmonicsFallBelowTheirTargets)
{
    struct Case
    {
        const char* name;
        Settings settings;
        double targetAtFourTimesDb;
    };

    const Case cases[] {
        { "defaults", {}, -80.0 },
        { "PUSH, GLOW and Vintage", { { id::evenSaturation, 100.0f }, { id::oddSaturation, 100.0f }, { id::mode, 1.0f }, { id::threshold, -30.0f } }, -70.0 },
        { "SMASH", { { id::ratio, 7.0f }, { id::threshold, -30.0f } }, -65.0 },
    };

    for (const auto& c : cases)
    {
        const auto aliasAt = [&] (int factor)
        {
            auto engine = makeEngine (factor, defaultSampleRate, c.settings);
            auto tone = AliasSpectrum::makeTone (defaultSampleRate);
            engine->processInBlocks (tone, defaultBlockSize);
            return AliasSpectrum::strongestAlias (tone.getReadPointer (0), tone.getNumSamples(), defaultSampleRate).levelDb;
        };

        const auto off = aliasAt (1);
        EXPECT_GT (off, -50.0) << c.name << ": without oversampling the harmonics fold back, as the measurement must see";
        EXPECT_LE (aliasAt (2), off - 20.0) << c.name;
        EXPECT_LE (aliasAt (4), c.targetAtFourTimesDb) << c.name;
    }
}

// A change of factor changes the delay; heard as a jump, it would click. The output dips and
// comes back instead, and lands at the new factor's level.
TEST (Oversampling, SwitchingFactorsWhilePlayingNeverJumps)
{
    constexpr int blocks = 60;
    auto engine = makeEngine (1, defaultSampleRate);
    auto sine = makeSine (2, blocks * defaultBlockSize, defaultSampleRate, 200.0f, 0.25f);

    // The factor asked for before each block: changes in steady playing, and one back and forth
    // in the middle of a fade.
    const std::map<int, int> requests { { 10, 4 }, { 20, 8 }, { 30, 1 }, { 40, 2 }, { 41, 8 }, { 42, 2 } };

    for (int block = 0; block < blocks; ++block)
    {
        if (const auto request = requests.find (block); request != requests.end())
            engine->getEngine().setOversampling (request->second);

        juce::AudioBuffer<float> audio (sine.getArrayOfWritePointers(), 2, block * defaultBlockSize, defaultBlockSize);
        engine->process (audio);
    }

    const auto largestStep = [&] (int from, int to)
    {
        auto largest = 0.0f;

        for (int n = from; n < to; ++n)
            largest = std::max (largest, std::abs (sine.getSample (0, n) - sine.getSample (0, n - 1)));

        return largest;
    };

    const auto steadyStep = largestStep (defaultBlockSize, 10 * defaultBlockSize);
    const auto switchingStep = largestStep (10 * defaultBlockSize, sine.getNumSamples());

    ASSERT_GT (steadyStep, 0.0f);
    EXPECT_LT (switchingStep, 1.25f * steadyStep) << "a step larger than the sine's own is a click";
    EXPECT_NEAR (rmsDb (sine, sine.getNumSamples() - 4 * defaultBlockSize), rmsDb (sine, 5 * defaultBlockSize, 4 * defaultBlockSize), 0.2) << "back at full level";
}

// An offline render that starts without a new preparation (an LV2 host's free-wheeling) begins a
// new stream: its factor is there from the first block, without a dip.
TEST (Oversampling, ARestartTakesTheFactorAtOnce)
{
    auto engine = makeEngine (1, defaultSampleRate);
    auto sine = makeSine (2, 8 * defaultBlockSize, defaultSampleRate, 200.0f, 0.25f);
    juce::AudioBuffer<float> before (sine.getArrayOfWritePointers(), 2, 0, 4 * defaultBlockSize);
    juce::AudioBuffer<float> after (sine.getArrayOfWritePointers(), 2, 4 * defaultBlockSize, 4 * defaultBlockSize);

    engine->processInBlocks (before, defaultBlockSize);
    engine->getEngine().restartOversampling (8);
    engine->processInBlocks (after, defaultBlockSize);

    const auto latency = engine->getEngine().getLatency (8);
    EXPECT_NEAR (rmsDb (after, latency + 16, defaultBlockSize), rmsDb (before, 2 * defaultBlockSize), 0.2) << "no fade out and in";
}

TEST (OversamplingSettings, KeepOnlyFactorsAndTheOfflineOneFollowsPlaybackUnlessSet)
{
    OversamplingSettings settings;
    EXPECT_EQ (settings.factorFor (false), 1);
    EXPECT_EQ (settings.factorFor (true), 1);

    settings.setLive (4);
    EXPECT_EQ (settings.factorFor (true), 4) << "same as live";

    settings.setOffline (8);
    EXPECT_EQ (settings.factorFor (false), 4);
    EXPECT_EQ (settings.factorFor (true), 8);

    for (const auto wrong : { 0, 3, 16, -2 })
    {
        settings.setLive (wrong);
        EXPECT_EQ (settings.getLive(), 4) << wrong;
    }

    for (const auto wrong : { 3, 16, -2 })
    {
        settings.setOffline (wrong);
        EXPECT_EQ (settings.getOffline(), 8) << wrong;
    }

    settings.setOffline (OversamplingSettings::sameAsLive);
    EXPECT_EQ (settings.factorFor (true), 4);
}
