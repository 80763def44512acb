#pragma once

#include <cmath>

namespace tolo
{
    /** e^−x for x ≥ 0, as a one-pole smoother's coefficient needs it: x = 1 / (rate · seconds).

        For x below 1/64 (every time constant longer than 64 samples) the Taylor polynomial to
        x^4, whose remainder there is below 1e-11, so the result is e^−x to float rounding and
        costs no call; above it the library's exp. Worst relative error: 2e-7. */
    inline float fastExpDecay (float x) noexcept
    {
        if (x >= 0.0f && x < 1.0f / 64.0f)
        {
            // In pairs of terms (Estrin's scheme): three multiply-adds in a row rather than four.
            const auto x2 = x * x;
            return (1.0f - x) + x2 * ((0.5f - x * (1.0f / 6.0f)) + x2 * (1.0f / 24.0f));
        }

        return std::exp (-x);
    }
}
