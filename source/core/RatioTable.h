#pragma once

#include <array>
#include <cmath>

namespace tolo::RatioTable
{
    /** The ratio choices in host order. The last, SMASH, is not a plain ratio: the engine runs
        it as a very steep ratio with its own distortion. */
    inline constexpr int numChoices = 8;
    inline constexpr int smashIndex = 7;

    inline constexpr std::array<const char*, numChoices> names { "1.5:1", "2:1", "4:1", "6:1", "8:1", "12:1", "20:1", "SMASH" };

    /** The ratio each choice compresses with; SMASH's entry is the engine's own. */
    inline constexpr std::array<float, numChoices> values { 1.5f, 2.0f, 4.0f, 6.0f, 8.0f, 12.0f, 20.0f, 100.0f };

    /** The index of the plain ratio (SMASH excluded) nearest to a free ratio value; a value
        exactly between two ratios takes the gentler one (3 gives 2:1, 10 gives 8:1). */
    inline int nearestPlainIndex (double ratio) noexcept
    {
        int best = 0;

        for (int i = 1; i < smashIndex; ++i)
            if (std::abs (ratio - (double) values[(size_t) i]) < std::abs (ratio - (double) values[(size_t) best]) - 1e-12)
                best = i;

        return best;
    }
}
