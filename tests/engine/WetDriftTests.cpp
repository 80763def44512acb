/*
 * Checks the two wet-drift tables and the WetDrift reader that walks them. Each channel keeps a
 * 32-bit phase that advances by its own fixed step per processed sample. Shifting the phase right
 * by 21 picks a table point, as k << 21 shows, and the lower bits interpolate toward the next
 * point, wrapping from the last point to the first. The tests pin the tables' first points and
 * shape, the phase steps, the interpolation and how little the output departs from its input.
 */
#include "engine/WetDrift.h"
#include "engine/WetDriftTables.h"
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

using namespace tolo;

TEST (WetDriftTables, StartWithTheirFixedPointsPeakAtOneAndAverageZero)
{
    const float firstPoints[2][5] {
        { -0.73782843f, -0.7430604f, -0.74647087f, -0.74730396f, -0.74456745f },
        { -0.6405957f, -0.64374334f, -0.64407337f, -0.64180046f, -0.63674843f },
    };
    const float expectedMinimum[2] { -0.878f, -0.794f };

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* table = wetDriftTable[ch];

        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (table[k], firstPoints[ch][k]) << ch << ", " << k;

        // The maximum must be exactly 1.0, while each channel's minimum only has to fall within
        // 0.01 of its expected value.
        const auto range = juce::FloatVectorOperations::findMinAndMax (table, wetDriftTableSize);
        EXPECT_EQ (range.getEnd(), 1.0f) << ch;
        EXPECT_NEAR (range.getStart(), expectedMinimum[ch], 0.01f) << ch;

        double sum = 0.0;
        float largestStep = 0.0f;

        for (int k = 0; k < wetDriftTableSize; ++k)
        {
            sum += table[k];
            // The modulo pairs the last point with the first, so the seam at the wrap counts as a
            // step too.
            largestStep = juce::jmax (largestStep, std::abs (table[(k + 1) % wetDriftTableSize] - table[k]));
        }

        EXPECT_NEAR (sum / wetDriftTableSize, 0.0, 1e-6) << ch;
        EXPECT_LT (largestStep, 0.02f) << "the curve, wrap included, must be smooth on channel " << ch;
    }
}

TEST (WetDrift, PhasesStartApartAndAdvanceByTheirOwnSteps)
{
    WetDrift drift;
    EXPECT_EQ (drift.getPhase (0), 0x87654321u);
    EXPECT_EQ (drift.getPhase (1), 0x12345678u);

    for (int n = 0; n < 1000; ++n)
    {
        drift.process (0, 0.1f);
        drift.process (1, 0.1f);
    }

    // Unsigned arithmetic, so the expected phase wraps modulo 2^32 just as the phase itself does.
    EXPECT_EQ (drift.getPhase (0), 0x87654321u + 653u * 1000u);
    EXPECT_EQ (drift.getPhase (1), 0x12345678u + 827u * 1000u);
}

TEST (WetDrift, InterpolatesBetweenTablePoints)
{
    const auto k = 100u;
    const auto a = wetDriftTable[0][k];
    const auto b = wetDriftTable[0][k + 1];

    EXPECT_EQ (WetDrift::tableValue (0, k << 21), a);
    // 1u << 20 is half of one point's 2^21 span, so the result is the midpoint of a and b.
    EXPECT_NEAR (WetDrift::tableValue (0, (k << 21) + (1u << 20)), 0.5f * (a + b), 1e-6f);
    // 0xFFFFFFFF sits just before the phase wraps, almost a full span past the last point, so it
    // lands close to table[1][0].
    EXPECT_NEAR (WetDrift::tableValue (1, 0xFFFFFFFFu), wetDriftTable[1][0], 1e-5f) << "the last point wraps to the first";
}

TEST (WetDrift, OnlyColoursTheSignalSlightly)
{
    WetDrift drift;

    for (auto x : { -0.9f, -0.3f, 0.0f, 0.25f, 0.8f })
    {
        const auto y = drift.process (0, x);
        EXPECT_TRUE (std::isfinite (y));
        // The tolerance is 1% of |x| plus 1e-4, so for x = 0 the output must stay within 1e-4.
        EXPECT_NEAR (y, x, 0.01f * std::abs (x) + 1e-4f) << x;
    }
}
