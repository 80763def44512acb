/*
 * Tests the compressor's static gain curve, the level-to-decibel conversion and the per-sample
 * gain smoothing, all read from a test::DynamicsFixture. CurveFixture writes a threshold, ratio
 * and knee choice into the fixture's parameters and calls refresh(), so useCurve must run before
 * gainAt reads f.constants. Expected reductions come from the ratio rule: reduction equals dB over
 * threshold times (1 - 1/ratio), capped at a 60 dB ceiling. The smoothed gain is held to at most
 * 55 dB of reduction.
 */
#include "engine/GainComputer.h"
#include "support/DynamicsFixture.h"
#include <gtest/gtest.h>

using namespace tolo;

namespace
{
    // Gives reduction as positive decibels: a gain of 0.5 reads about 6.02 dB, and unity reads 0.
    float reductionDb (float gain) { return -20.0f * std::log10 (gain); }

    struct CurveFixture : public ::testing::Test
    {
        test::DynamicsFixture f;

        // Both the dB and the linear threshold are written so that they agree. refresh() then
        // rebuilds f.constants, which computeGain reads.
        void useCurve (float thresholdDb, float ratio, bool softKnee)
        {
            f.parameters.thresholdDb = thresholdDb;
            f.parameters.thresholdLin = std::pow (10.0f, thresholdDb / 20.0f);
            f.parameters.ratio = ratio;
            f.parameters.softKnee = softKnee;
            f.refresh();
        }

        // With polarity, even and odd all at 1, the plain curve is used, with no split deepening.
        float gainAt (float levelDb, float polarity = 1.0f, float even = 1.0f, float odd = 1.0f)
        {
            return computeGain (levelDb, polarity, f.constants, even, odd);
        }
    };
}

TEST_F (CurveFixture, ReductionAboveTheKneeFollowsTheRatio)
{
    // For example, 12 dB over at 1.5:1 gives 12 × (1 - 1/1.5) = 4 dB. At 20:1, 80 dB over would be
    // 76 dB, but the row expects the 60 dB ceiling.
    const struct
    {
        float ratio, overDb, expectedDb;
    } rows[] {
        { 1.5f, 12.0f, 4.0f }, // 12 dB over at 1.5:1
        { 100.0f, 20.0f, 19.8f }, // SMASH
        { 4.0f, 8.0f, 6.0f },
        { 2.0f, 30.0f, 15.0f },
        { 20.0f, 80.0f, 60.0f }, // 76 dB static, held at the 60 dB ceiling
        { 1.0f, 20.0f, 20.0f * (1.0f - 1.0f / 1.01f) }, // ratios below 1.01 act as 1.01
    };

    for (const auto& row : rows)
    {
        useCurve (-30.0f, row.ratio, false);
        EXPECT_NEAR (reductionDb (gainAt (-30.0f + row.overDb)), row.expectedDb, 0.002f) << row.ratio << ":1, " << row.overDb;
    }
}

TEST_F (CurveFixture, HardKneeIsACornerAtTheThreshold)
{
    useCurve (-20.0f, 4.0f, false);
    // At a hair under the threshold the gain is exactly unity, not merely near it.
    EXPECT_EQ (gainAt (-20.01f), 1.0f);
    EXPECT_EQ (gainAt (-60.0f), 1.0f);
    // 1 dB over at 4:1 gives 1 × 0.75 = 0.75 dB.
    EXPECT_NEAR (reductionDb (gainAt (-19.0f)), 0.75f, 1e-4f);
    // A hard knee still has a width of 0.001 dB rather than zero.
    EXPECT_EQ (f.constants.kneeWidth, 0.001f);
}

TEST_F (CurveFixture, SoftKneeJoinsBothSidesForEveryKneeExponent)
{
    for (const auto exponent : { 0.05f, 0.5f, 1.0f, 2.0f, 8.0f })
    {
        // Set before useCurve, whose refresh builds the constants this knee exponent should shape.
        f.devTuning.set (DevTuning::DevKneeCurvature, exponent);
        useCurve (-20.0f, 4.0f, true);
        const auto halfWidth = f.constants.kneeWidth / 2.0f; // 3 dB at the default 6 dB knee
        ASSERT_EQ (halfWidth, 3.0f);

        SCOPED_TRACE (exponent);
        // Readings 0.0001 dB either side of the knee's upper edge must agree to 1e-3 dB, so there
        // is no step where the knee meets the ratio line.
        EXPECT_NEAR (reductionDb (gainAt (-20.0f + halfWidth - 0.0001f)), reductionDb (gainAt (-20.0f + halfWidth + 0.0001f)), 1e-3f);
        EXPECT_EQ (gainAt (-20.0f - halfWidth), 1.0f);

        // At the lower edge the knee starts from zero; the smallest exponents rise so steeply
        // there (t^0.05 is still 0.58 at t = 1e-5) that only the larger ones read as smooth.
        if (exponent >= 0.5f)
        {
            EXPECT_NEAR (reductionDb (gainAt (-20.0f - halfWidth + 0.0001f)), 0.0f, 1e-3f);
        }

        // Inside the knee the curve lies under the straight line it joins.
        EXPECT_LT (reductionDb (gainAt (-20.0f)), 0.75f * halfWidth);
    }

    f.devTuning.set (DevTuning::DevKneeCurvature, 1.0f);
    useCurve (-20.0f, 4.0f, true);
    // For a 6 dB knee at its centre, the quadratic gives 0.75 × 3² / 12 = 0.5625 dB, which equals
    // 0.75 × 6 / 8.
    EXPECT_NEAR (reductionDb (gainAt (-20.0f)), 0.75f * 6.0f / 8.0f, 1e-4f) << "the quadratic knee at its centre";
}

TEST_F (CurveFixture, SplitsDeepenReductionAboveThemAndTheSecondOnlyOnNegativeHalfWaves)
{
    useCurve (-30.0f, 4.0f, false); // splits at -48 dB and -36 dB
    const auto plain = reductionDb (gainAt (-10.0f)); // 20 dB over: 15 dB

    const struct
    {
        float polarity, even, odd, factor;
    } rows[] {
        { 1.0f, 2.0f, 1.0f, 2.0f }, // fully above the first split: the even factor
        { 1.0f, 1.0f, 3.0f, 1.0f }, // positive half-waves ignore the odd factor
        { -1.0f, 1.0f, 3.0f, 3.0f }, // negative ones take it
        { -1.0f, 1.5f, 2.0f, 3.0f }, // both
        { 0.0f, 1.0f, 3.0f, 1.0f }, // zero counts as positive
    };

    for (const auto& row : rows)
    {
        // The expected reduction is the plain 15 dB times the row's factor, capped at the ceiling.
        // The fourth row gives 15 × 3 = 45 dB.
        const auto expected = juce::jmin (plain * row.factor, 60.0f);
        EXPECT_NEAR (reductionDb (gainAt (-10.0f, row.polarity, row.even, row.odd)), expected, 0.01f)
            << row.polarity << " " << row.even << " " << row.odd;
    }

    // Half way through the 12 dB above the first split the even factor is half on.
    useCurve (-50.0f, 4.0f, false); // split 1 at -68 dB
    // -62 dB is 6 dB above the first split, half of its 12 dB span. An even factor of 3 at half
    // strength is 1 + (3 - 1) × 0.5 = 2.
    const auto level = -68.0f + 6.0f;
    EXPECT_NEAR (reductionDb (gainAt (level, 1.0f, 3.0f)), reductionDb (gainAt (level)) * 2.0f, 0.01f);
}

TEST (GainComputer, LevelsConvertToDecibelsWithinTheirRange)
{
    test::DynamicsFixture f;
    // Levels are floored at -100 dB and capped at 60 dB, so 1e6 (120 dB) reads 60. NaN and
    // infinity both fall back to -10 dB.
    const std::pair<float, float> rows[] {
        { 1.0f, 0.0f },
        { 0.1f, -20.0f },
        { 0.0f, -100.0f },
        { 1e-9f, -100.0f },
        { 1e6f, 60.0f },
        { std::numeric_limits<float>::quiet_NaN(), -10.0f },
        { std::numeric_limits<float>::infinity(), -10.0f },
    };

    for (const auto& [level, db] : rows)
        EXPECT_NEAR (levelToDb (level, f.constants), db, 1e-4f) << level;
}

TEST (GainComputer, SmoothingAttacksAndReleasesWithTheUsersTimes)
{
    test::DynamicsFixture f;
    const auto attack = f.constants.gainAttackCoefficient;
    const auto release = f.constants.gainReleaseCoefficient;

    // A falling target takes the attack coefficient: the result is attack × current + (1 - attack)
    // × target.
    EXPECT_NEAR (smoothGain (1.0f, 0.5f, f.constants), attack + (1.0f - attack) * 0.5f, 1e-6f);
    EXPECT_NEAR (smoothGain (0.5f, 1.0f, f.constants), release * 0.5f + (1.0f - release), 1e-6f);
    EXPECT_EQ (smoothGain (0.5f, 0.5f, f.constants), 0.5f);

    // Non-finite inputs fall back and everything stays within -55 dB .. 0 dB.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN current gain becomes minimumGain, and a NaN target keeps the current gain. Gains above
    // unity are clamped to 1.
    EXPECT_EQ (smoothGain (nan, 0.0f, f.constants), minimumGain);
    EXPECT_EQ (smoothGain (0.3f, nan, f.constants), 0.3f);
    EXPECT_EQ (smoothGain (2.0f, 2.0f, f.constants), 1.0f);
}

TEST (GainComputer, TheSmoothedGainStopsAtMinus55Decibels)
{
    test::DynamicsFixture f;
    f.parameters.ratio = 20.0f;
    f.parameters.softKnee = false;
    f.parameters.thresholdDb = -60.0f;
    f.parameters.thresholdLin = 0.001f;
    f.refresh();

    // A level of 20 dB is 80 dB over the -60 dB threshold: 76 dB at 20:1, capped to 60.
    const auto target = computeGain (20.0f, 1.0f, f.constants, 1.0f, 1.0f);
    EXPECT_NEAR (reductionDb (target), 60.0f, 1e-3f);

    auto gain = 1.0f;
    // One second at 48 kHz. The gain never passes minimumGain, and it settles at 55 dB.
    for (int n = 0; n < 48000; ++n)
    {
        gain = smoothGain (gain, target, f.constants);
        ASSERT_GE (gain, minimumGain);
    }

    EXPECT_NEAR (reductionDb (gain), 55.0f, 0.001f);
}

TEST (GainComputer, TheShortestAttackFollowsWithinAboutOneSample)
{
    test::DynamicsFixture f;
    // 1e-5 / 3.8897202 is about 2.57e-6 s, which is above the 1e-6 floor, so the floor does not
    // apply.
    f.parameters.attackSeconds = juce::jmax (0.00001f / 3.8897202f, 0.000001f);
    f.refresh();

    EXPECT_NEAR (f.parameters.attackSeconds, 2.57e-6f, 0.01e-6f);
    EXPECT_LT (f.constants.gainAttackCoefficient, 0.001f);
    // With a coefficient below 0.001, one step from 1 toward 0.25 lands within 0.001 of it.
    EXPECT_NEAR (smoothGain (1.0f, 0.25f, f.constants), 0.25f, 0.001f);
}

TEST_F (CurveFixture, TheShortCutBelowTheKneeGivesTheCurvesOwnResult)
{
    // Checks both knee types across ±1 dB around the knee's start, in 0.001 dB steps.
    for (const auto soft : { false, true })
    {
        useCurve (-24.0f, 8.0f, soft);
        const auto kneeStartDb = -24.0f - f.constants.kneeWidth / 2.0f;

        for (auto db = kneeStartDb - 1.0f; db < kneeStartDb + 1.0f; db += 0.001f)
        {
            const auto level = std::pow (10.0f, db / 20.0f);
            // Taking targetGain from the linear level must match computeGain on its dB value bit
            // for bit. A negative polarity and both split factors at 2 put the odd-factor path in
            // play.
            ASSERT_EQ (targetGain (level, -1.0f, f.constants, 2.0f, 2.0f),
                       computeGain (levelToDb (level, f.constants), -1.0f, f.constants, 2.0f, 2.0f))
                << db;
        }
    }
}
