#pragma once

#include "engine/ColourFilters.h"
#include "engine/EngineMath.h"

namespace tolo
{
    /** The colour stages: memoryless waveshapers around the fixed filters, each blended in by
        its amount. The stages with filters take both channels at once, so the filters step
        both in one register; each channel sees exactly what it would alone. They work in place
        on a run of samples, so their filters' states stay in registers through the run. Callers
        skip a stage wherever its amount is not above 0.000001, which leaves its filters' states
        where they were. */
    namespace ColourStages
    {
        /** Shelves and a soft transformer curve on the input; amounts: the TRAFO1 ramp at each
            sample. */
        void inputTransformer (ColourFilters& filters, StereoSample* samples, int numSamples, const float* amounts) noexcept;

        /** The vintage mode's gentle input saturation. Defined here, as it runs once per
            sample and channel. */
        inline float vintageInputShaper (float x, float amount) noexcept
        {
            return x + amount * 0.35f * (padeTanh (1.25f * x) - x);
        }

        /** How much of the input shaper runs: the fading vintage amount while the mode is
            Vintage, so switching to Classic stops it at once rather than with the 20 ms fade;
            in Classic, all of it when the shape-match switch is on, else none. */
        inline float vintageInputShaperAmount (bool vintageMode, float vintageAmount, bool shapeMatch) noexcept
        {
            return vintageMode ? vintageAmount : (shapeMatch ? 1.0f : 0.0f);
        }

        /** Saturation that grows with the gain reduction: nothing without reduction, full from
            about -14 dB of gain on. Defined here, as it runs once per sample and channel. */
        inline float smash (float y, float gain, float amount, float smashTrim) noexcept
        {
            const auto depth = clamp01 (1.25f * (1.0f - clamp01 (gain)));

            if (depth <= offEpsilon)
                return y;

            const auto drive = 1.0f + 4.25f * depth;
            const auto bias = 0.02f + 0.088f * depth;
            const auto biasOffset = padeTanh3 (drive * bias);
            const auto clipped = padeTanh3 (drive * (y + bias));
            const auto saturated = (y + depth * (clipped - biasOffset - y)) * smashTrim;
            return y + amount * (saturated - y);
        }

        /** Low-passed second and odd harmonics added on top of the signal; amounts: the vintage
            ramp at each sample. */
        void vintageHarmonics (ColourFilters& filters, StereoSample* samples, int numSamples, const float* amounts) noexcept;

        /** What PUSH derives from its amount alone: the drive, the bias, the bias's offset
            through the clip and its normalisation. */
        struct PushDrive
        {
            float drive = 1.0f, bias = 0.0f, biasOffset = 0.0f, norm = 1.0f;
            static PushDrive forAmount (float amount) noexcept;
        };

        /** PUSH: a presence-lifted, driven saturation with a little asymmetry for even harmonics. */
        void push (ColourFilters& filters, StereoSample* samples, int numSamples, float amount, const PushDrive& settings,
                   float pushTrim) noexcept;

        /** The harmonic generator of GLOW: Chebyshev polynomials of the clamped input, mostly odd
            harmonics with a trace of the second and sixth. Defined here, so the loops of GLOW's
            drives take it in and vectorise it. */
        inline float glowHarmonics (float x) noexcept
        {
            const auto clamped = juce::jlimit (-1.0f, 1.0f, x);
            const auto chebyshev2 = 2.0f * clamped * clamped - 1.0f;
            const auto chebyshev3 = 2.0f * clamped * chebyshev2 - clamped;
            const auto chebyshev4 = 2.0f * clamped * chebyshev3 - chebyshev2;
            const auto chebyshev5 = 2.0f * clamped * chebyshev4 - chebyshev3;
            const auto chebyshev6 = 2.0f * clamped * chebyshev5 - chebyshev4;

            // Fundamental at -18 dB, then harmonics 2, 3, 5 and 6 at -59.8, -39.4, -71 and -95 dB.
            const auto harmonicSum = 0.125892535f * clamped + 0.00102329f * chebyshev2 + 0.0107151903f * chebyshev3
                                     + 0.00028184f * chebyshev5 + 0.0000177799993f * chebyshev6;
            return 1.25f * 3.35f * padeTanh (0.8f * (harmonicSum + 0.1f * (padeTanh (2.0f * clamped) - clamped)));
        }

        /** What GLOW derives from its amount (and the vintage amount, which deepens the first
            drive): the response of its drives and the bias stage's settings. */
        struct GlowDrive
        {
            float blend = 0.0f; // how much of the driven, toned signal replaces the input
            float firstDrive = 0.0f;
            float biasDrive = 0.85f, bias = 0.004f, biasAmount = 0.01f; // the bias stage's clip drive, offset and blend
            float secondDrive = 0.0f;
            float biasOffset = 0.0f, biasNorm = 1.0f; // the bias stage's offset through the clip, and its normalisation
            static GlowDrive forAmount (float amount, float vintageAmount) noexcept;
        };

        /** GLOW: harmonic drives and a bias stage, tone filters, a blend and a 60 Hz lift, for one
            sample; a run of samples takes glowDrive and then glowTone. */
        StereoSample glow (ColourFilters& filters, StereoSample y, float amount, const GlowDrive& settings,
                           float glowTrim) noexcept;

        /** GLOW's first drive, bias stage and second drive over a run of samples in place. They
            hold no state, so a stretch of samples can be driven ahead of the filters. */
        void glowDrive (float* samples, int numSamples, const GlowDrive& settings) noexcept;

        /** GLOW's tone filters, blend and 60 Hz lift: samples hold the stage's input, driven
            (both channels of each sample side by side) what glowDrive made of it. */
        void glowTone (ColourFilters& filters, StereoSample* samples, const float* driven, int numSamples, float amount,
                       const GlowDrive& settings, float glowTrim) noexcept;

        /** The end of the chain: the output transformer (peaks and a shelf with a soft curve)
            wherever its amount is on (transformerAmounts: the TRAFO2 ramp at each sample), then
            the output gain and the 15 Hz DC filter on every sample. In one loop, the DC filter's
            chain from sample to sample overlaps the transformer's instead of waiting after it. */
        void output (ColourFilters& filters, StereoSample* samples, int numSamples, const float* transformerAmounts,
                     float outputGain) noexcept;
    }
}
