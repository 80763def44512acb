#include "engine/SafetyLimiter.h"
#include "support/EngineFixture.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{

    RampSegment constant (float value)
    {
        RampSegment r;
        r.start = r.end = value;
        return r;
    }

    SafetyLimiter makeLimiter (int mode)
    {
        SafetyLimiter limiter;
        limiter.prepare (defaultSampleRate, mode);
        limiter.setRamps (constant (1.0f), constant (limiter.getReleaseCoefficient()));
        return limiter;
    }

    /** The gain the limiter applied at the loudest sample of one period of a 1500 Hz sine
        from start on: the limited output over the same engine's output with the limiter off. */
    float limiterGainAround (const juce::AudioBuffer<float>& limited, const juce::AudioBuffer<float>& unlimited, int start)
    {
        int loudest = start;

        for (int n = start; n < start + 32; ++n)
            if (std::abs (unlimited.getSample (0, n)) > std::abs (unlimited.getSample (0, loudest)))
                loudest = n;

        return limited.getSample (0, loudest) / unlimited.getSample (0, loudest);
    }
}

TEST (SafetyLimiter, HoldsSustainedOversJustUnderFullScale)
{
    for (const auto mode : { (int) SafetyLimiter::safe, (int) SafetyLimiter::aggro })
    {
        for (const auto amplitude : { 1.0f, 3.98107f }) // 0 dBFS and +12 dBFS
        {
            auto limiter = makeLimiter (mode);
            float peak = 0.0f;

            for (int n = 0; n < 48000; ++n)
            {
                const auto x = amplitude * std::sin (juce::MathConstants<float>::twoPi * 100.0f * (float) n / 48000.0f);
                const auto y = limiter.process (0, x, n);
                ASSERT_LE (std::abs (y), SafetyLimiter::ceiling);

                if (n > 24000)
                    peak = juce::jmax (peak, std::abs (y));
            }

            EXPECT_GT (peak, 0.99f) << mode << " " << amplitude << ": held up near -0.01 dBFS, not pumped down";
        }
    }
}

TEST (SafetyLimiter, RecoversWithItsModesTimeConstant)
{
    const std::pair<int, double> rows[] {
        { SafetyLimiter::safe, 0.15 },
        { SafetyLimiter::aggro, 0.01 }
    };

    for (const auto& [mode, seconds] : rows)
    {
        auto limiter = makeLimiter (mode);

        for (int n = 0; n < 100; ++n)
            limiter.process (0, 2.0f, n);

        const auto depth = 1.0f - limiter.getGain (0);
        int n = 0;

        while (1.0f - limiter.getGain (0) > depth / juce::MathConstants<float>::euler && n < 480000)
            limiter.process (0, 0.1f, n++);

        EXPECT_NEAR (n / defaultSampleRate, seconds, seconds * 0.02) << mode;
    }
}

TEST (SafetyLimiter, OffIsLatchedUntilTheFadeOutEnds)
{
    SafetyLimiter limiter;
    limiter.prepare (defaultSampleRate, SafetyLimiter::safe);
    limiter.latch (SafetyLimiter::off, defaultSampleRate);
    EXPECT_TRUE (limiter.isRunning()) << "keeps running while it fades";
    EXPECT_EQ (limiter.getLatchedMode(), SafetyLimiter::safe);

    limiter.endLatchIfFadedOut (SafetyLimiter::off, false);
    EXPECT_TRUE (limiter.isRunning());

    limiter.endLatchIfFadedOut (SafetyLimiter::off, true);
    EXPECT_FALSE (limiter.isRunning());
    EXPECT_EQ (limiter.getGain (0), 1.0f);

    limiter.latch (SafetyLimiter::aggro, defaultSampleRate);
    EXPECT_EQ (limiter.getLatchedMode(), SafetyLimiter::aggro);
    EXPECT_NEAR (limiter.getReleaseCoefficient(), std::exp (-1.0f / (48000.0f * 0.01f)), 1e-7f);
}

//==============================================================================
TEST (SafetyLimiterInTheEngine, SafeToOffCrossfadesThenPassesOvers)
{
    // A sine driven 8.1 dB over full scale; 375 Hz puts a peak every 64 samples.
    auto engine = makeUncolouredEngine (0.0f);
    setParameter (*engine, "outputGain", 12.0f);
    auto audio = makeSine (2, 8 * 512, defaultSampleRate, 375.0f, 0.9f);
    processInBlocks (*engine, audio, 512);
    EXPECT_LE (audio.getMagnitude (0, 7 * 512, 512), SafetyLimiter::ceiling);

    setParameter (*engine, "SafeLimiterMode", 0.0f);
    auto next = makeSine (2, 4 * 512, defaultSampleRate, 375.0f, 0.9f);
    processInBlocks (*engine, next, 512);

    // Once the 960-sample fade is over, the overs pass at their full height.
    const auto unlimitedPeak = next.getMagnitude (0, 1024, 1024);
    EXPECT_GT (unlimitedPeak, 1.5f) << "overs pass once it is off";

    // How far a stretch's peak has risen from the ceiling toward that height.
    const auto released = [&] (int start, int length)
    {
        return (next.getMagnitude (0, start, length) - SafetyLimiter::ceiling) / (unlimitedPeak - SafetyLimiter::ceiling);
    };

    EXPECT_LT (released (0, 128), 0.15f) << "held at first";
    EXPECT_GT (released (384, 128), 0.4f) << "half way by the end of the first block";
    EXPECT_LT (released (384, 128), 0.6f);
    EXPECT_GT (released (896, 128), 0.9f) << "off after 20 ms";
}

TEST (SafetyLimiterInTheEngine, SafeToAggroGlidesTheReleaseOver23Milliseconds)
{
    // A 64-sample burst 15 dB over full scale pulls the limiter down to about 0.18, then a
    // quiet sine shows it coming back: at Safe's 150 ms, at Aggro's 10 ms, or, switched from
    // Safe to Aggro as the burst starts, gliding from one to the other over 1104 samples.
    const auto render = [] (int preparedMode, int mode)
    {
        auto engine = makeUncolouredEngine (0.0f);
        setParameter (*engine, "outputGain", 24.0f);
        setParameter (*engine, "SafeLimiterMode", (float) preparedMode);
        engine->prepare();
        setParameter (*engine, "SafeLimiterMode", (float) mode);

        auto audio = makeSine (2, 2400, defaultSampleRate, 1500.0f, 0.05f);
        audio.applyGain (0, 64, 10.0f);
        processInBlocks (*engine, audio, 512);
        return audio;
    };

    const auto unlimited = render (SafetyLimiter::off, SafetyLimiter::off);
    const auto safe = render (SafetyLimiter::safe, SafetyLimiter::safe);
    const auto aggro = render (SafetyLimiter::aggro, SafetyLimiter::aggro);
    const auto gliding = render (SafetyLimiter::safe, SafetyLimiter::aggro);

    const auto deficit = [&] (const juce::AudioBuffer<float>& limited, int start)
    {
        return 1.0f - limiterGainAround (limited, unlimited, start);
    };

    const auto atGlideEnd = 1104;
    const auto later = 2208;

    EXPECT_GT (deficit (gliding, 96), 0.7f) << "pulled down by the burst";
    EXPECT_GT (deficit (safe, atGlideEnd), 0.6f);
    EXPECT_LT (deficit (aggro, atGlideEnd), 0.15f);
    EXPECT_GT (deficit (gliding, atGlideEnd), 0.15f) << "slower than Aggro while the release glides";
    EXPECT_LT (deficit (gliding, atGlideEnd), 0.4f) << "faster than Safe";

    // From the end of the glide on it comes back at Aggro's pace: a tenth of the way in 23 ms.
    const auto aggroPace = deficit (aggro, later) / deficit (aggro, atGlideEnd);
    EXPECT_NEAR (deficit (gliding, later) / deficit (gliding, atGlideEnd), aggroPace, 0.3f * aggroPace);
    EXPECT_GT (deficit (safe, later) / deficit (safe, atGlideEnd), 0.8f);
}

TEST (SafetyLimiterInTheEngine, MetersShowFiftyFiveDecibelsOfReductionAtMost)
{
    EngineFixture engine;
    engine.setParameter ("threshold", -50.0f);
    engine.setParameter ("ratio", 6.0f);
    engine.setParameter ("inputGain", 30.0f);
    engine.setParameter ("Attack", 0.01f);
    engine.prepare (2, defaultSampleRate, 512);

    auto audio = makeSine (2, 48000, defaultSampleRate, 300.0f, 1.0f);
    engine.processInBlocks (audio, 512);

    EXPECT_NEAR (engine.getMeterValues().getGainReductionDb (0), -55.0f, 0.01f);
    EXPECT_NEAR (engine.getMeterValues().getGainReductionDb (1), -55.0f, 0.01f);
}
