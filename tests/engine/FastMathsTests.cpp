#include "engine/FastTanh.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace tolo;

namespace
{
    struct Sweep
    {
        const char* name;
        double from, to;
        bool geometric;
        double maximumRelativeError;
    };
}

// Against the double-precision tanh over the whole range, swept densely enough (geometrically
// near zero, where the range spans decades) that every part of each formula's interval is visited.
TEST (FastTanh, StaysWithinItsBoundOverItsRange)
{
    const Sweep sweeps[] {
        { "the polynomial", 1e-6, 0.3, true, 3e-7 },
        { "the exponential form", 0.3, 9.0, false, 3e-7 },
        { "the negative half", -9.0, -1e-6, false, 3e-7 },
        { "where tanh is 1", 9.0, 100.0, false, 1e-7 },
    };

    for (const auto& sweep : sweeps)
    {
        constexpr int points = 200001;
        double worst = 0.0;
        float worstAt = 0.0f;

        for (int i = 0; i < points; ++i)
        {
            const auto t = (double) i / (points - 1);
            const auto x = (float) (sweep.geometric ? sweep.from * std::pow (sweep.to / sweep.from, t)
                                                    : sweep.from + (sweep.to - sweep.from) * t);
            const auto exact = std::tanh ((double) x);
            const auto error = std::abs ((double) fastTanh (x) - exact) / std::abs (exact);

            if (error > worst)
            {
                worst = error;
                worstAt = x;
            }
        }

        EXPECT_LE (worst, sweep.maximumRelativeError) << sweep.name << ", worst at " << worstAt;
    }
}

TEST (FastTanh, IsOddAndSaturates)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    for (const auto x : { 0.0f, 0.1f, 0.29999f, 0.3f, 1.0f, 8.999f, 9.0f, 50.0f })
        EXPECT_EQ (fastTanh (-x), -fastTanh (x)) << x;

    EXPECT_EQ (fastTanh (infinity), 1.0f);
    EXPECT_EQ (fastTanh (-infinity), -1.0f);
    EXPECT_TRUE (std::isnan (fastTanh (std::numeric_limits<float>::quiet_NaN())));
}
