#pragma once

#include <array>

namespace tolo
{
    /** Normalised second-order coefficients, taken from JUCE's filter design formulas and divided
        by a0 exactly as JUCE's own coefficient objects do. */
    struct BiquadCoefficients
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

        /** From a design in JUCE's { b0, b1, b2, a0, a1, a2 } order. */
        static BiquadCoefficients fromDesign (const std::array<float, 6>& design) noexcept
        {
            const auto a0 = design[3];
            const auto a0Inverse = a0 != 0.0f ? 1.0f / a0 : 0.0f;
            return { design[0] * a0Inverse, design[1] * a0Inverse, design[2] * a0Inverse,
                     design[4] * a0Inverse, design[5] * a0Inverse };
        }
    };

    /** The state of one second-order filter in transposed direct form II. It computes exactly
        what juce::dsp::IIR::Filter<float>::processSample computes for a second-order design,
        inline and without its per-sample order check, because the colour stages and the
        detector run a dozen of these for every sample. */
    struct Biquad
    {
        float s1 = 0.0f, s2 = 0.0f;

        float process (const BiquadCoefficients& c, float x) noexcept
        {
            const auto y = (c.b0 * x) + s1;
            s1 = (c.b1 * x) - (c.a1 * y) + s2;
            s2 = (c.b2 * x) - (c.a2 * y);
            return y;
        }

        void reset() noexcept { s1 = s2 = 0.0f; }
    };
}
