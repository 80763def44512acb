#pragma once

#include "engine/ColourFilters.h"

namespace tolo
{
    /** The colour stages: memoryless waveshapers around the fixed filters, each blended in by
        its amount. The stages with filters take both channels at once, so the filters step
        both in one register; each channel sees exactly what it would alone. Callers skip a
        stage whose amount is not above 0.000001, which leaves its filters' states where they
        were. */
    namespace ColourStages
    {
        /** Shelves and a soft transformer curve on the input (amount: the TRAFO1 ramp). */
        StereoSample inputTransformer (ColourFilters& filters, StereoSample x, float amount) noexcept;

        /** The vintage mode's gentle input saturation. */
        float vintageInputShaper (float x, float amount) noexcept;

        /** How much of the input shaper runs: the fading vintage amount while the mode is
            Vintage, so switching to Classic stops it at once rather than with the 20 ms fade;
            in Classic, all of it when the shape-match switch is on, else none. */
        inline float vintageInputShaperAmount (bool vintageMode, float vintageAmount, bool shapeMatch) noexcept
        {
            return vintageMode ? vintageAmount : (shapeMatch ? 1.0f : 0.0f);
        }

        /** Saturation that grows with the gain reduction: nothing without reduction, full from
            about -14 dB of gain on. */
        float smash (float y, float gain, float amount, float smashTrim) noexcept;

        /** Low-passed second and odd harmonics added on top of the signal. */
        StereoSample vintageHarmonics (ColourFilters& filters, StereoSample y, float amount) noexcept;

        /** What PUSH derives from its amount alone: the drive, the bias, the bias's offset
            through the clip and its normalisation. */
        struct PushDrive
        {
            float drive = 1.0f, bias = 0.0f, biasOffset = 0.0f, norm = 1.0f;
            static PushDrive forAmount (float amount) noexcept;
        };

        /** PUSH: a presence-lifted, driven saturation with a little asymmetry for even harmonics. */
        StereoSample push (ColourFilters& filters, StereoSample y, float amount, const PushDrive& settings,
                           float pushTrim) noexcept;

        /** The harmonic generator of GLOW: Chebyshev polynomials of the clamped input, mostly odd
            harmonics with a trace of the second and sixth. */
        float glowHarmonics (float x) noexcept;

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

        /** GLOW: harmonic drives and a bias stage, tone filters, a blend and a 60 Hz lift. */
        StereoSample glow (ColourFilters& filters, StereoSample y, float amount, const GlowDrive& settings,
                           float glowTrim) noexcept;

        /** Peaks and a shelf with a soft curve on the output (amount: the TRAFO2 ramp). */
        StereoSample outputTransformer (ColourFilters& filters, StereoSample y, float amount) noexcept;
    }
}
