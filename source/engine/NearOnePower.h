#pragma once

#include <array>
#include <cmath>

namespace tolo
{
    /** (1 − u)^exponent for a fixed exponent, as a one-pole coefficient raised to a power needs
        it: such coefficients lie just below 1, and their distance u below 1 is known more exactly
        than the coefficient itself.

        For u below 1/16 it sums the binomial series of (1 − u)^exponent to u^5, its terms worked
        out once per exponent; for the exponents 0 to 2 the remainder there is below 3e-9, so the
        result is the power to float rounding, without a call. Other bases take the library's
        pow, as do all bases in the engine's exact maths. Worst relative error: 3e-7. */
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

        /** (1 − u)^exponent, by the series where the maths (FastMaths or ExactMaths) uses tables. */
        template<typename Maths>
        float ofDistanceBelowOne (float u) const noexcept
        {
            if (Maths::usesTables && isInSeriesRange (u))
                return series (u);

            return std::pow (1.0f - u, exponent);
        }

    private:
        static bool isInSeriesRange (float u) noexcept { return u >= 0.0f && u < 1.0f / 16.0f; }

        // In pairs of terms (Estrin's scheme), so that three multiply-adds follow one another
        // rather than five.
        float series (float u) const noexcept
        {
            const auto u2 = u * u;
            const auto upper = (terms[1] + terms[2] * u) + u2 * (terms[3] + terms[4] * u);
            return (1.0f + terms[0] * u) + u2 * upper;
        }

        float exponent;
        std::array<float, 5> terms {};
    };
}
