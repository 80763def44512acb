#include "engine/SafetyLimiter.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    constexpr double sampleRate = 48000.0;

    RampSegment constant (float value)
    {
        RampSegment r;
        r.start = r.end = value;
        return r;
    }

    SafetyLimiter makeLimiter (int mode)
    {
        SafetyLimiter limiter;
        limiter.prepare (sampleRate, mode);
        limiter.setRamps (constant (1.0f), constant (limiter.getReleaseCoefficient()));
        return limiter;
    }
}

TEST (SafetyLimiter, HoldsSustainedOversJustUnderFullScale)
{
    for (const auto mode : { (int) SafetyLimiter::safe, (int) SafetyLimiter::aggro })
    {
        for (const auto amplitude : { 1.0f, 3.98107f })   // 0 dBFS and +12 dBFS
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
    const std::pair<int, double> rows[] { { SafetyLimiter::safe, 0.15 }, { SafetyLimiter::aggro, 0.01 } };

    for (const auto& [mode, seconds] : rows)
    {
        auto limiter = makeLimiter (mode);

        for (int n = 0; n < 100; ++n)
            limiter.process (0, 2.0f, n);

        const auto depth = 1.0f - limiter.getGain (0);
        int n = 0;

        while (1.0f - limiter.getGain (0) > depth / juce::MathConstants<float>::euler && n < 480000)
            limiter.process (0, 0.1f, n++);

        EXPECT_NEAR (n / sampleRate, seconds, seconds * 0.02) << mode;
    }
}

TEST (SafetyLimiter, OffIsLatchedUntilTheFadeOutEnds)
{
    SafetyLimiter limiter;
    limiter.prepare (sampleRate, SafetyLimiter::safe);
    limiter.latch (SafetyLimiter::off, sampleRate);
    EXPECT_TRUE (limiter.isRunning()) << "keeps running while it fades";
    EXPECT_EQ (limiter.getLatchedMode(), SafetyLimiter::safe);

    limiter.endLatchIfFadedOut (SafetyLimiter::off, false);
    EXPECT_TRUE (limiter.isRunning());

    limiter.endLatchIfFadedOut (SafetyLimiter::off, true);
    EXPECT_FALSE (limiter.isRunning());
    EXPECT_EQ (limiter.getGain (0), 1.0f);

    limiter.latch (SafetyLimiter::aggro, sampleRate);
    EXPECT_EQ (limiter.getLatchedMode(), SafetyLimiter::aggro);
    EXPECT_NEAR (limiter.getReleaseCoefficient(), std::exp (-1.0f / (48000.0f * 0.01f)), 1e-7f);
}

//==============================================================================
TEST (SafetyLimiterInTheEngine, SafeToOffCrossfadesThenPassesOvers)
{
    auto processor = makePreparedProcessor (2);
    setParameter (*processor, "threshold", 0.0f);
    setParameter (*processor, "outputGain", 12.0f);
    auto audio = makeSine (2, 8 * 512, sampleRate, 375.0f, 0.9f);
    processInBlocks (*processor, audio, 512);
    EXPECT_LE (audio.getMagnitude (0, 7 * 512, 512), SafetyLimiter::ceiling);

    setParameter (*processor, "SafeLimiterMode", 0.0f);
    const auto& smoothers = processor->getEngine().getSmoothers();
    auto next = makeSine (2, 512, sampleRate, 375.0f, 0.9f);
    processInBlocks (*processor, next, 512);
    EXPECT_TRUE (smoothers.getSegment (EngineSmoothers::limiterOn).isMoving()) << "fading out over 20 ms";
    EXPECT_TRUE (processor->getEngine().getLimiter().isRunning());

    auto later = makeSine (2, 4 * 512, sampleRate, 375.0f, 0.9f);
    processInBlocks (*processor, later, 512);
    EXPECT_FALSE (processor->getEngine().getLimiter().isRunning());
    EXPECT_GT (later.getMagnitude (0, 3 * 512, 512), 1.5f) << "overs pass once it is off";
}

TEST (SafetyLimiterInTheEngine, SafeToAggroGlidesTheReleaseOver23Milliseconds)
{
    auto processor = makePreparedProcessor (2);
    setParameter (*processor, "SafeLimiterMode", 2.0f);
    const auto& smoothers = processor->getEngine().getSmoothers();
    auto audio = makeNoise (2, 512, 0.5f);

    // 23 ms is 1104 samples at 48 kHz: the coefficient moves through the first three blocks.
    const bool movingInBlock[] { true, true, true, false };

    for (const auto moving : movingInBlock)
    {
        processInBlocks (*processor, audio, 512);
        EXPECT_EQ (smoothers.getSegment (EngineSmoothers::limiterCoefficient).isMoving(), moving);
    }

    EXPECT_FLOAT_EQ (smoothers.getSegment (EngineSmoothers::limiterCoefficient).start, std::exp (-1.0f / (48000.0f * 0.01f)));
}

TEST (SafetyLimiterInTheEngine, MetersShowFiftyFiveDecibelsOfReductionAtMost)
{
    auto processor = makePreparedProcessor (2);
    setParameter (*processor, "threshold", -50.0f);
    setParameter (*processor, "ratio", 6.0f);
    setParameter (*processor, "inputGain", 30.0f);
    setParameter (*processor, "Attack", 0.01f);
    processor->prepareToPlay (sampleRate, 512);

    auto audio = makeSine (2, 48000, sampleRate, 300.0f, 1.0f);
    processInBlocks (*processor, audio, 512);

    EXPECT_NEAR (processor->getMeterValues().getGainReductionDb (0), -55.0f, 0.01f);
    EXPECT_NEAR (processor->getMeterValues().getGainReductionDb (1), -55.0f, 0.01f);
}
