#include "engine/EngineMath.h"
#include "engine/FastExp2.h"
#include "engine/FastExpDecay.h"
#include "engine/FastTanh.h"
#include "engine/NearOnePower.h"
#include "engine/ReleaseShapeTable.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

using namespace tolo;

namespace
{
    /** A stretch of an approximation's input range and the relative error allowed on it. */
    struct Sweep
    {
        const char* name;
        double from, to;
        bool geometric;
        double maximumRelativeError;
    };

    /** Compares an approximation with the double-precision function at every point of a sweep,
        dense enough (geometric where the range spans decades) to visit every part of each
        formula's interval, and reports the worst relative error. */
    void expectWithinBound (const Sweep& sweep, const std::function<float (float)>& approximation,
                            const std::function<double (double)>& exact)
    {
        constexpr int points = 200001;
        double worst = 0.0;
        float worstAt = 0.0f;

        for (int i = 0; i < points; ++i)
        {
            const auto t = (double) i / (points - 1);
            const auto x = (float) (sweep.geometric ? sweep.from * std::pow (sweep.to / sweep.from, t)
                                                    : sweep.from + (sweep.to - sweep.from) * t);
            const auto reference = exact ((double) x);
            const auto error = std::abs ((double) approximation (x) - reference) / std::abs (reference);

            if (error > worst)
            {
                worst = error;
                worstAt = x;
            }
        }

        EXPECT_LE (worst, sweep.maximumRelativeError) << sweep.name << ", worst at " << worstAt;
    }

    constexpr auto infinity = std::numeric_limits<float>::infinity();
}

TEST (FastTanh, StaysWithinItsBoundOverItsRange)
{
    const Sweep sweeps[] {
        { "the polynomial", 1e-6, 0.3, true, 3e-7 },
        { "the exponential form", 0.3, 9.0, false, 3e-7 },
        { "the negative half", -9.0, -1e-6, false, 3e-7 },
        { "where tanh is 1", 9.0, 100.0, false, 1e-7 },
    };

    for (const auto& sweep : sweeps)
        expectWithinBound (sweep, fastTanh, [] (double x)
                           { return std::tanh (x); });
}

TEST (FastTanh, IsOddAndSaturates)
{
    for (const auto x : { 0.0f, 0.1f, 0.29999f, 0.3f, 1.0f, 8.999f, 9.0f, 50.0f })
        EXPECT_EQ (fastTanh (-x), -fastTanh (x)) << x;

    EXPECT_EQ (fastTanh (infinity), 1.0f);
    EXPECT_EQ (fastTanh (-infinity), -1.0f);
    EXPECT_TRUE (std::isnan (fastTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (FastExp2, StaysWithinItsBoundOverItsRange)
{
    const Sweep sweeps[] {
        { "what fastTanh asks for", 2.0 * 0.3 / std::log (2.0), 2.0 * 9.0 / std::log (2.0), false, 3e-7 },
        { "the whole domain", -125.9, 126.9, false, 3e-7 },
    };

    for (const auto& sweep : sweeps)
        expectWithinBound (sweep, fastExp2, [] (double x)
                           { return std::exp2 (x); });
}

TEST (FastExp2, GivesWholePowersOfTwoExactly)
{
    for (const auto power : { -125, -64, -1, 0, 1, 2, 23, 64, 126 })
        EXPECT_EQ (fastExp2 ((float) power), std::ldexp (1.0f, power)) << power;
}

// The arguments a one-pole coefficient takes: from time constants of minutes at 8 kHz up to a
// single sample, across the switch from the polynomial to the library's exp.
TEST (FastExpDecay, StaysWithinItsBoundOverItsRange)
{
    const Sweep sweeps[] {
        { "the polynomial", 1e-9, 1.0 / 64.0, true, 2e-7 },
        { "the library's exp", 1.0 / 64.0, 20.0, true, 2e-7 },
    };

    for (const auto& sweep : sweeps)
        expectWithinBound (sweep, fastExpDecay, [] (double x)
                           { return std::exp (-x); });
}

TEST (FastExpDecay, KeepsAPoleBelowOneAndAnswersTheEdges)
{
    // A coefficient of exactly 1 would freeze a smoother; the longest time the engine sets
    // (the 1.5 s release at 384 kHz, x = 1.7e-6) must stay below it.
    EXPECT_LT (onePoleCoefficient<FastMaths> (384000.0f, 1.5f), 1.0f);
    EXPECT_EQ (fastExpDecay (0.0f), 1.0f);
    EXPECT_EQ (fastExpDecay (infinity), 0.0f);
    EXPECT_TRUE (std::isnan (fastExpDecay (std::numeric_limits<float>::quiet_NaN())));
}

// The exponents an attack coefficient is raised to (0.35 to 1.6), and either side of them; the
// distances below 1 from the smallest an attack coefficient has up to the clamp's 0.99999, across
// the switch from the series to the library's pow.
TEST (NearOnePower, StaysWithinItsBoundForEveryExponent)
{
    const Sweep sweeps[] {
        { "the series", 1e-9, 1.0 / 16.0, true, 3e-7 },
        { "the library's pow", 1.0 / 16.0, 0.99999, false, 3e-7 },
    };

    for (const auto exponent : { 0.1f, 0.35f, 0.8f, 1.0f, 1.2f, 1.6f, 2.0f })
    {
        SCOPED_TRACE (exponent);
        const NearOnePower power (exponent);

        for (const auto& sweep : sweeps)
            expectWithinBound (
                sweep, [&power] (float u)
                { return power.ofDistanceBelowOne<FastMaths> (u); },
                [exponent] (double u)
                { return std::pow (1.0 - u, (double) exponent); });
    }
}

TEST (NearOnePower, IsOneMinusTheDistanceAtExponentOne)
{
    const NearOnePower identity (1.0f);

    for (const auto u : { 0.0f, 1e-7f, 0.01f, 0.0625f, 0.5f, 0.99999f })
        EXPECT_EQ (identity.ofDistanceBelowOne<FastMaths> (u), 1.0f - u) << u;
}

// The shapes a release takes: the defaults (concavity 0.6, steepness 19), and concavities and
// steepnesses out to the ends of their ranges, where the curves bend most between two points.
TEST (ReleaseShapeTable, StaysWithinItsBoundOverItsRange)
{
    struct Case
    {
        float concavity, steepness;
        double shapedRelativeError, weightError;
    };

    const Case cases[] {
        { 0.6f, 19.0811f, 2e-6, 2e-5 },
        { 0.05f, 22.0f, 5e-7, 3e-7 },
        { 1.0f, 0.15f, 0.0, 1e-7 },
        { 1.0f, 22.0f, 0.0, 1e-4 },
        { 2.0f, 4.0f, 2e-5, 1e-5 },
        { 8.0f, 22.0f, 5e-4, 2e-3 },
    };

    // One table, as the engine keeps one, built again for each shape.
    static ReleaseShapeTable table;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "concavity " << c.concavity << ", steepness " << c.steepness);
        table.build (c.concavity, c.steepness);
        double worstShaped = 0.0, worstWeight = 0.0;

        // Geometric from 2^−8 up to 1, dense enough to visit every segment many times.
        constexpr int points = 200001;

        for (int i = 0; i < points; ++i)
        {
            const auto remaining = (float) std::exp2 (-8.0 * (1.0 - (double) i / (points - 1)));
            const auto shape = table.lookUp<FastMaths> (remaining, c.concavity, c.steepness);
            const auto shaped = std::pow ((double) remaining, (double) c.concavity);
            const auto weight = 1.0 / (1.0 + std::exp (-(double) c.steepness * (shaped - 0.5)));
            worstShaped = std::max (worstShaped, std::abs (shape.shapedRemaining - shaped) / shaped);
            worstWeight = std::max (worstWeight, std::abs (shape.stageWeight - weight));
        }

        EXPECT_LE (worstShaped, c.shapedRelativeError + 1e-7);
        EXPECT_LE (worstWeight, c.weightError);
    }
}

TEST (ReleaseShapeTable, TakesTheLibrarysMathsWhereItHasNoEntry)
{
    static ReleaseShapeTable table;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto expectLibrarys = [] (const ReleaseShapeTable& t, float remaining, float concavity, float steepness)
    {
        const auto shape = t.lookUp<FastMaths> (remaining, concavity, steepness);
        const auto expected = ReleaseShapeTable::compute (remaining, concavity, steepness);
        EXPECT_EQ (shape.shapedRemaining, expected.shapedRemaining) << remaining;
        EXPECT_EQ (shape.stageWeight, expected.stageWeight) << remaining;
    };

    // Not built yet, then built for another shape: every value is the library's.
    expectLibrarys (table, 0.7f, 0.6f, 19.0f);
    table.build (0.6f, 19.0f);
    EXPECT_TRUE (table.isBuiltFor (0.6f, 19.0f));
    EXPECT_FALSE (table.isBuiltFor (0.6f, 19.5f));
    expectLibrarys (table, 0.7f, 0.6f, 19.5f);
    expectLibrarys (table, 0.7f, 0.61f, 19.0f);

    // Below the table, at its points (2^−8 and 1 among them) and for NaN.
    for (const auto remaining : { 0.0f, 1e-30f, 0.0039f, 1.0f / 256.0f, 0.5f, 0.75f, 1.0f })
        expectLibrarys (table, remaining, 0.6f, 19.0f);

    const auto shape = table.lookUp<FastMaths> (nan, 0.6f, 19.0f);
    EXPECT_TRUE (std::isnan (shape.shapedRemaining));
    EXPECT_TRUE (std::isnan (shape.stageWeight));
}

// The exact form is the yardstick the approximations are held against: over the range where
// the fast form takes its table or its series (and somewhere lands on another float), the exact
// one must take the library's functions.
TEST (ExactMaths, TakesTheLibrarysFunctionsWhereTheFastFormTakesAShortcut)
{
    static ReleaseShapeTable table;
    table.build (0.6f, 19.0f);
    const NearOnePower power (0.8f);
    auto tableDiffers = false, seriesDiffers = false;

    for (int i = 1; i <= 1000; ++i)
    {
        const auto remaining = 0.004f + 0.996f * (float) i / 1000.0f;
        const auto exact = table.lookUp<ExactMaths> (remaining, 0.6f, 19.0f);
        const auto library = ReleaseShapeTable::compute (remaining, 0.6f, 19.0f);
        EXPECT_EQ (exact.shapedRemaining, library.shapedRemaining) << remaining;
        EXPECT_EQ (exact.stageWeight, library.stageWeight) << remaining;
        tableDiffers |= table.lookUp<FastMaths> (remaining, 0.6f, 19.0f).stageWeight != library.stageWeight;

        const auto u = 0.06f * (float) i / 1000.0f;
        EXPECT_EQ (power.ofDistanceBelowOne<ExactMaths> (u), std::pow (1.0f - u, 0.8f)) << u;
        seriesDiffers |= power.ofDistanceBelowOne<FastMaths> (u) != std::pow (1.0f - u, 0.8f);
    }

    EXPECT_TRUE (tableDiffers);
    EXPECT_TRUE (seriesDiffers);

    for (const auto x : { 0.01f, 0.5f, 2.0f })
    {
        EXPECT_EQ (ExactMaths::tanh (x), std::tanh (x)) << x;
        EXPECT_EQ (ExactMaths::expDecay (x), std::exp (-x)) << x;
    }
}
