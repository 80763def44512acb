/*
 * Runs the colour stages over runs of stereo samples in place. Each function opens a Run over the
 * shared ColourFilters for the fixed filters it uses, then filters, soft-clips and blends both
 * channels of each sample by an amount. PushDrive and GlowDrive work out the values that depend
 * only on their amounts once, so the sample loops only read them. GLOW is split in two: glowDrive
 * has no state and can work on a flat buffer ahead of time, and glowTone then runs the filters on
 * the result; glow chains the two for a single sample.
 */
#include "engine/ColourStages.h"
#include "engine/EngineMath.h"
#include "engine/TargetClones.h"

namespace tolo::ColourStages
{
    using F = ColourFilters;

    namespace
    {
        /** f applied to each channel's sample. Always inlined, into each build of its callers. */
        template<typename Function>
        [[gnu::always_inline]] inline StereoSample eachChannel (Function&& f) noexcept
        {
            // The pair is built whole before any caller assigns it back, so both channels are
            // computed from the sample's old values even when f reads the sample being
            // overwritten.
            return { f ((size_t) 0), f ((size_t) 1) };
        }
    }

    TOLO_TARGET_CLONES void inputTransformer (ColourFilters& filters, StereoSample* samples, int numSamples, const float* amounts) noexcept
    {
        F::Run<F::inputLowShelf60, F::inputHighShelf10k> shelves (filters);

        for (int n = 0; n < numSamples; ++n)
        {
            auto& x = samples[n];
            const auto amount = amounts[n];
            // The shelves run on every sample, even at amount 0, so their state keeps following
            // the input.
            const auto shelved = shelves.process (x);
            // The wet curve is 7% clipped and 93% straight shelved signal. At amount 0 the output
            // is the unfiltered x; at 1 it is all wet.
            x = eachChannel ([&] (size_t i)
                             { return (1.0f - amount) * x[i] + amount * (0.07f * padeTanh (1.7f * shelved[i]) + 0.93f * shelved[i]); });
        }
    }

    TOLO_TARGET_CLONES void vintageHarmonics (ColourFilters& filters, StereoSample* samples, int numSamples, const float* amounts) noexcept
    {
        F::Run<F::vintageLowPass4500> lowPass (filters);

        for (int n = 0; n < numSamples; ++n)
        {
            auto& y = samples[n];
            const auto harmonics = eachChannel ([&] (size_t i)
                                                {
                                                    const auto clipped = padeTanh (1.1f * y[i]);
                                                    // The squared term adds even content and the linear
                                                    // term keeps the clipped signal. Only the low-passed
                                                    // result is added, scaled by the amount, so at
                                                    // amount 0 y passes unchanged.
                                                    return 0.5f * clipped * clipped + 0.7f * clipped; });
            const auto filtered = lowPass.process (harmonics);
            y = eachChannel ([&] (size_t i)
                             { return y[i] + amounts[n] * filtered[i]; });
        }
    }

    PushDrive PushDrive::forAmount (float amount) noexcept
    {
        PushDrive settings;
        // Across amounts 0 to 1, the drive rises from 1 to 11 and the bias from 0 to 0.006.
        settings.drive = 1.0f + 10.0f * amount;
        settings.bias = 0.006f * amount;
        settings.biasOffset = padeTanh (settings.drive * settings.bias);
        // The floor of 0.25 on the divisor keeps norm at no more than 4.
        settings.norm = 1.0f / juce::jmax ((1.0f - settings.biasOffset * settings.biasOffset) * settings.drive, 0.25f);
        return settings;
    }

    TOLO_TARGET_CLONES void push (ColourFilters& filters, StereoSample* samples, int numSamples, float amount, const PushDrive& settings,
                                  float pushTrim) noexcept
    {
        F::Run<F::pushPeak1500> presence (filters);

        for (int n = 0; n < numSamples; ++n)
        {
            auto& y = samples[n];
            const auto lifted = presence.process (y);
            y = eachChannel ([&] (size_t i)
                             {
                                 const auto clipped = padeTanh (settings.drive * lifted[i]);
                                 const auto biasedClipped = padeTanh (settings.drive * (lifted[i] + settings.bias));
                                 // biasOffset is exactly padeTanh (drive * bias), so a zero lifted
                                 // sample gives a zero biased term. The asymmetric part is blended
                                 // in at up to 15% at full amount.
                                 const auto saturated = clipped + 0.15f * amount * (settings.norm * (biasedClipped - settings.biasOffset) - clipped);
                                 return y[i] + amount * (saturated * pushTrim - y[i]); });
        }
    }

    GlowDrive GlowDrive::forAmount (float amount, float vintageAmount) noexcept
    {
        GlowDrive settings;
        settings.blend = clamp01 (amount);

        // The response of the drives to the control.
        const auto driveCurve = settings.blend <= 0.5f ? 0.55f * std::pow (2.0f * settings.blend, 1.35f)
                                                       : 0.55f + 0.75f * std::pow (2.0f * (settings.blend - 0.5f), 0.72f);
        const auto driveScale = 1.0f + 2.0f * settings.blend;

        // The two pieces of driveCurve meet at 0.55 when blend is 0.5. At blend 1 the curve is 1.3
        // and driveScale is 3, so firstDrive is 3.9, or 4.68 at full vintage, which the limit
        // holds to 4.5.
        settings.firstDrive = juce::jlimit (0.0f, 4.5f, driveCurve * driveScale * (1.0f + 0.2f * vintageAmount));
        settings.biasDrive = juce::jlimit (0.05f, 3.0f, 0.85f + 0.65f * settings.blend * driveScale);
        settings.bias = juce::jlimit (-0.04f, 0.04f, 0.004f + 0.014f * settings.blend * driveScale);
        settings.biasAmount = juce::jlimit (0.0f, 0.15f, 0.01f + 0.045f * settings.blend * driveScale);
        // At blend 1, secondDrive is 1.365, biasDrive is 2.8, biasAmount is 0.145 and bias is
        // 0.046, which its limit holds to 0.04.
        settings.secondDrive = juce::jlimit (0.0f, 4.5f, 0.35f * driveCurve * driveScale);
        settings.biasOffset = padeTanh (settings.biasDrive * settings.bias);
        // The floor of 0.05 on the divisor keeps biasNorm at no more than 20.
        settings.biasNorm = 1.0f / juce::jmax ((1.0f - settings.biasOffset * settings.biasOffset) * settings.biasDrive, 0.05f);
        return settings;
    }

    TOLO_TARGET_CLONES void glowDrive (float* samples, int numSamples, const GlowDrive& settings) noexcept
    {
        // Each step is a loop of its own over the run, which the compiler vectorises; the
        // settings are copied first, as the samples could otherwise overlap them.
        const auto firstDrive = settings.firstDrive, secondDrive = settings.secondDrive;
        const auto biasDrive = settings.biasDrive, bias = settings.bias, biasAmount = settings.biasAmount;
        const auto biasOffset = settings.biasOffset, biasNorm = settings.biasNorm;

        // At blend 0 driveCurve is 0, so both drive loops are skipped. biasAmount is never below
        // 0.01, though, so the bias stage still runs.
        if (firstDrive > offEpsilon)
            for (int n = 0; n < numSamples; ++n)
                samples[n] += firstDrive * glowHarmonics (samples[n]);

        // The bias stage: a small offset through a normalised soft clip.
        if (biasAmount > 0.0000001f)
        {
            for (int n = 0; n < numSamples; ++n)
            {
                const auto d = samples[n];
                const auto biasedClipped = padeTanh (biasDrive * (d + bias));
                // As in push, subtracting biasOffset keeps a zero input sample at zero.
                samples[n] = d + biasAmount * (biasNorm * (biasedClipped - biasOffset) - d);
            }
        }

        if (secondDrive > offEpsilon)
            for (int n = 0; n < numSamples; ++n)
                samples[n] += secondDrive * glowHarmonics (samples[n]);
    }

    TOLO_TARGET_CLONES void glowTone (ColourFilters& filters, StereoSample* samples, const float* driven, int numSamples, float amount,
                                      const GlowDrive& settings, float glowTrim) noexcept
    {
        F::Run<F::glowHighShelf9000, F::glowLowShelf150, F::glowPeak750> tone (filters);
        F::Run<F::glowPeak60> lowLift (filters);

        // Tone, blend, and the low lift after it.
        for (int n = 0; n < numSamples; ++n)
        {
            auto& y = samples[n];
            // driven is interleaved: entry 2n is the left channel and 2n + 1 the right.
            const auto toned = tone.process ({ driven[2 * n], driven[2 * n + 1] });
            const auto blended = eachChannel ([&] (size_t i)
                                              { return y[i] + settings.blend * (toned[i] * glowTrim - y[i]); });
            const auto lifted = lowLift.process (blended);
            // blend sets how much of the driven, toned signal is used, while amount scales only
            // the 60 Hz lift.
            y = eachChannel ([&] (size_t i)
                             { return blended[i] + (lifted[i] - blended[i]) * amount; });
        }
    }

    StereoSample glow (ColourFilters& filters, StereoSample y, float amount, const GlowDrive& settings, float glowTrim) noexcept
    {
        auto driven = y;
        // The one sample's two channels are driven as a run of two floats, which relies on
        // driven.data() holding them side by side. The tone stage then takes a run of one sample.
        glowDrive (driven.data(), (int) driven.size(), settings);
        glowTone (filters, &y, driven.data(), 1, amount, settings, glowTrim);
        return y;
    }

    TOLO_TARGET_CLONES void output (ColourFilters& filters, StereoSample* samples, int numSamples, const float* transformerAmounts,
                                    float outputGain) noexcept
    {
        F::Run<F::outputPeak150, F::outputPeak750, F::outputHighShelf1500> transformer (filters);
        F::Run<F::dcHighPass15> dcFilter (filters);

        for (int n = 0; n < numSamples; ++n)
        {
            auto& y = samples[n];
            const auto amount = transformerAmounts[n];

            // While the amount is off, the transformer filters are not stepped, so their state
            // holds. The gain and the DC filter still run on every sample.
            if (amount > offEpsilon)
            {
                const auto filtered = transformer.process (y);
                y = eachChannel ([&] (size_t i)
                                 {
                                     const auto shaped = filtered[i] + 0.3f * (padeTanh (1.4f * filtered[i]) - filtered[i]);
                                     return (1.0f - amount) * y[i] + amount * shaped; });
            }

            // The output gain is applied before the DC filter, so the filter works on the scaled
            // signal.
            y = dcFilter.process ({ y[0] * outputGain, y[1] * outputGain });
        }
    }
}
