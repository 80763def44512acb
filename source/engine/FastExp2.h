#pragma once

#include <cstdint>
#include <cstring>

namespace tolo
{
    /** 2^x for −126 < x < 127, without a branch or a call, so that loops over it vectorise.

        x splits into the nearest whole number w and a rest f within ±1/2; 2^w is built
        directly as a float's exponent bits and 2^f is the Taylor polynomial of e^(f ln 2) to
        f^7, whose remainder there is below 6e-9. Worst relative error: 3e-7, float rounding
        included. */
    inline float fastExp2 (float x) noexcept
    {
        // Adding 1.5 · 2^23 and taking it away again rounds to the nearest whole number.
        constexpr auto roundingShift = 12582912.0f;
        const auto whole = (x + roundingShift) - roundingShift;
        const auto f = x - whole;

        const auto power = 1.0f + f * (0.693147181f + f * (0.240226507f + f * (0.0555041087f + f * (0.00961812911f + f * (0.00133335581f + f * (0.000154035304f + f * 0.0000152527338f))))));

        const auto exponentBits = (std::int32_t) ((std::int32_t) whole + 127) << 23;
        float scale;
        std::memcpy (&scale, &exponentBits, sizeof (scale));
        return power * scale;
    }
}
