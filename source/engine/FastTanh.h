#pragma once

#include "engine/FastExp2.h"
#include <cmath>

namespace tolo
{
    /** tanh x at a fraction of the library's tanhf, which spends two calls (expm1f among them)
        on every value; without a branch or a call, so that loops over it vectorise.

        Below |x| = 0.3 the odd Taylor polynomial to x^11; above it 1 − 2/(e^2|x| + 1), which
        cancels too little there to matter, with e^2|x| from fastExp2; ±1 from |x| = 9 on, where
        tanh is 1 to float precision. Both forms are worked out and one is kept. Worst relative
        error: 3e-7. NaN returns NaN. */
    inline float fastTanh (float x) noexcept
    {
        const auto magnitude = std::abs (x);

        // Estrin's scheme: three pairs of terms evaluated side by side, so the result waits
        // on four multiplications in a row instead of Horner's six.
        const auto u = x * x;
        const auto u2 = u * u;
        const auto u4 = u2 * u2;
        const auto low = 1.0f - u * (1.0f / 3.0f);
        const auto middle = 2.0f / 15.0f - u * (17.0f / 315.0f);
        const auto high = 62.0f / 2835.0f - u * (1382.0f / 155925.0f);
        const auto polynomial = x * (low + u2 * middle + u4 * high);

        constexpr auto twoOverLn2 = 2.88539008f; // e^2|x| = 2^(2|x| / ln 2)
        const auto held = magnitude < 9.0f ? magnitude : 9.0f;
        const auto exponential = magnitude < 9.0f ? 1.0f - 2.0f / (fastExp2 (twoOverLn2 * held) + 1.0f) : 1.0f;

        const auto result = magnitude < 0.3f ? polynomial : std::copysign (exponential, x);
        return x != x ? x : result;
    }
}
