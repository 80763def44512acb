#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>

namespace tolo
{
    /** Normalised second-order coefficients, taken from JUCE's filter design formulas and divided
        by a0 exactly as JUCE's own coefficient objects do. */
    struct BiquadCoefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

        /** From a design in JUCE's { b0, b1, b2, a0, a1, a2 } order. */
        static BiquadCoefficients fromDesign (const std::array<double, 6>& design) noexcept
        {
            const auto a0 = design[3];
            const auto a0Inverse = a0 != 0.0 ? 1.0 / a0 : 0.0;
            return { design[0] * a0Inverse, design[1] * a0Inverse, design[2] * a0Inverse,
                     design[4] * a0Inverse, design[5] * a0Inverse };
        }
    };

    /** The state of one second-order filter in transposed direct form II, computed in double
        precision: it is what juce::dsp::IIR::Filter<double>::processSample computes, inline and
        without its per-sample order check. In single precision the rounding of a low filter's
        state (the 15 Hz DC filter's poles sit within 0.002 of 1) is amplified into a noise of
        its own, and a difference of one rounding anywhere in the past changed that noise for
        good: the output never forgot it. */
    struct Biquad
    {
        double s1 = 0.0, s2 = 0.0;

        float process (const BiquadCoefficients& c, float input) noexcept
        {
            const auto x = (double) input;
            const auto y = (c.b0 * x) + s1;
            s1 = (c.b1 * x) - (c.a1 * y) + s2;
            s2 = (c.b2 * x) - (c.a2 * y);
            return (float) y;
        }

        void reset() noexcept { s1 = s2 = 0.0; }
    };

    /** A sample of each of the two channels. */
    using StereoSample = std::array<float, 2>;

    /** Two channels' states of one second-order filter, stepped together in one two-lane register:
        per lane the same operations in the same order as Biquad, so each channel's result is
        Biquad's to the bit, at the cost of one channel. */
    struct StereoBiquad
    {
        using Lanes = juce::dsp::SIMDRegister<double>;
        static_assert (Lanes::size() == 2, "one lane per channel");

        Lanes s1 = Lanes::expand (0.0), s2 = Lanes::expand (0.0);

        Lanes process (const BiquadCoefficients& c, Lanes x) noexcept
        {
            const auto y = (x * c.b0) + s1;
            s1 = (x * c.b1) - (y * c.a1) + s2;
            s2 = (x * c.b2) - (y * c.a2);
            return y;
        }

        void reset() noexcept { s1 = s2 = Lanes::expand (0.0); }

        static Lanes toLanes (StereoSample x) noexcept
        {
            alignas (Lanes::SIMDRegisterSize) const double lanes[2] { (double) x[0], (double) x[1] };
            return Lanes::fromRawArray (lanes);
        }

        static StereoSample toSample (Lanes x) noexcept
        {
            alignas (Lanes::SIMDRegisterSize) double lanes[2];
            x.copyToRawArray (lanes);
            return { (float) lanes[0], (float) lanes[1] };
        }
    };
}
