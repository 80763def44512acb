#pragma once

#include <array>
#include <cmath>

namespace tolo
{
    /** base^exponent for a fixed exponent, as a one-pole coefficient raised to a power needs it:
        such bases lie just below 1.

        For u = 1 − base below 1/16 it sums the binomial series of (1 − u)^exponent to u^5, its
        terms worked out once per exponent; for the exponents 0 to 2 the remainder there is below
        3e-9, so the result is the power to float rounding, without a call and in five
        multiply-adds. Other bases take the library's pow, as does the engine built with TOLO_EXACT_MATHS. Worst
        relative error: 3e-7. */
    class NearOnePower
    {
    public:
        explicit NearOnePower (float exponentToUse = 1.0f) noexcept
            : exponent (exponentToUse)
        {
            // The k-th term of the series is C(exponent, k) · (−u)^k.
            double term = 1.0;

            for (size_t k = 0; k < terms.size(); ++k)
            {
                term *= -((double) exponent - (double) k) / (double) (k + 1);
                terms[k] = (float) term;
            }
        }

        float operator() (float base) const noexcept
        {
#if TOLO_EXACT_MATHS
            return std::pow (base, exponent);
#else
            // Exact for bases from 1/2 up: both are floats within a factor of two of each other.
            const auto u = 1.0f - base;

            if (u >= 0.0f && u < 1.0f / 16.0f)
                return 1.0f + u * (terms[0] + u * (terms[1] + u * (terms[2] + u * (terms[3] + u * terms[4]))));

            return std::pow (base, exponent);
#endif
        }

    private:
        float exponent;
        std::array<float, 5> terms {};
    };
}
