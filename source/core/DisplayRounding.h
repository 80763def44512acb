#pragma once

#include <cmath>

/** The one rounding rule for values shown as text: to the nearest multiple of the shown step,
    halves to the even multiple (62.5 ms shows as 62ms, 63.5 ms as 64ms). The controls' texts and
    the comparison that decides whether a slot shows as changed both round this way, so two
    values that read alike never mark a preset changed. */
namespace tolo::DisplayRounding
{
    /** value rounded to a multiple of step (step > 0). */
    inline double toStep (double value, double step) noexcept
    {
        // Adding zero turns a negative zero ("-0.0") into zero.
        return std::nearbyint (value / step) * step + 0.0;
    }
}
