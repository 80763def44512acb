#include "engine/ColourStages.h"
#include "engine/EngineMath.h"

namespace tolo::ColourStages
{
    using F = ColourFilters;

    namespace
    {
        /** f applied to each channel's sample. */
        template<typename Function>
        StereoSample eachChannel (Function&& f) noexcept
        {
            return { f ((size_t) 0), f ((size_t) 1) };
        }
    }

    StereoSample inputTransformer (ColourFilters& filters, StereoSample x, float amount) noexcept
    {
        const auto shelved = filters.process (x, F::inputLowShelf60, F::inputHighShelf10k);
        return eachChannel ([&] (size_t i)
                            { return (1.0f - amount) * x[i] + amount * (0.07f * padeTanh (1.7f * shelved[i]) + 0.93f * shelved[i]); });
    }

    float vintageInputShaper (float x, float amount) noexcept
    {
        return x + amount * 0.35f * (padeTanh (1.25f * x) - x);
    }

    float smash (float y, float gain, float amount, float smashTrim) noexcept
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

    StereoSample vintageHarmonics (ColourFilters& filters, StereoSample y, float amount) noexcept
    {
        const auto harmonics = eachChannel ([&] (size_t i)
                                            {
                                                const auto clipped = padeTanh (1.1f * y[i]);
                                                return 0.5f * clipped * clipped + 0.7f * clipped; });
        const auto filtered = filters.process (harmonics, F::vintageLowPass4500);
        return eachChannel ([&] (size_t i)
                            { return y[i] + amount * filtered[i]; });
    }

    PushDrive PushDrive::forAmount (float amount) noexcept
    {
        PushDrive settings;
        settings.drive = 1.0f + 10.0f * amount;
        settings.bias = 0.006f * amount;
        settings.biasOffset = padeTanh (settings.drive * settings.bias);
        settings.norm = 1.0f / juce::jmax ((1.0f - settings.biasOffset * settings.biasOffset) * settings.drive, 0.25f);
        return settings;
    }

    StereoSample push (ColourFilters& filters, StereoSample y, float amount, const PushDrive& settings, float pushTrim) noexcept
    {
        const auto lifted = filters.process (y, F::pushPeak1500);
        return eachChannel ([&] (size_t i)
                            {
                                const auto clipped = padeTanh (settings.drive * lifted[i]);
                                const auto biasedClipped = padeTanh (settings.drive * (lifted[i] + settings.bias));
                                const auto saturated = clipped + 0.15f * amount * (settings.norm * (biasedClipped - settings.biasOffset) - clipped);
                                return y[i] + amount * (saturated * pushTrim - y[i]); });
    }

    float glowHarmonics (float x) noexcept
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

    GlowDrive GlowDrive::forAmount (float amount, float vintageAmount) noexcept
    {
        GlowDrive settings;
        settings.blend = clamp01 (amount);

        // The response of the drives to the control.
        const auto driveCurve = settings.blend <= 0.5f ? 0.55f * std::pow (2.0f * settings.blend, 1.35f)
                                                       : 0.55f + 0.75f * std::pow (2.0f * (settings.blend - 0.5f), 0.72f);
        const auto driveScale = 1.0f + 2.0f * settings.blend;

        settings.firstDrive = juce::jlimit (0.0f, 4.5f, driveCurve * driveScale * (1.0f + 0.2f * vintageAmount));
        settings.biasDrive = juce::jlimit (0.05f, 3.0f, 0.85f + 0.65f * settings.blend * driveScale);
        settings.bias = juce::jlimit (-0.04f, 0.04f, 0.004f + 0.014f * settings.blend * driveScale);
        settings.biasAmount = juce::jlimit (0.0f, 0.15f, 0.01f + 0.045f * settings.blend * driveScale);
        settings.secondDrive = juce::jlimit (0.0f, 4.5f, 0.35f * driveCurve * driveScale);
        settings.biasOffset = padeTanh (settings.biasDrive * settings.bias);
        settings.biasNorm = 1.0f / juce::jmax ((1.0f - settings.biasOffset * settings.biasOffset) * settings.biasDrive, 0.05f);
        return settings;
    }

    StereoSample glow (ColourFilters& filters, StereoSample y, float amount, const GlowDrive& settings, float glowTrim) noexcept
    {
        const auto driven = eachChannel ([&] (size_t i)
                                         {
                                             // First drive.
                                             auto d = y[i];

                                             if (settings.firstDrive > offEpsilon)
                                                 d += settings.firstDrive * glowHarmonics (y[i]);

                                             // Bias stage: a small offset through a normalised soft clip.
                                             if (settings.biasAmount > 0.0000001f)
                                             {
                                                 const auto biasedClipped = padeTanh (settings.biasDrive * (d + settings.bias));
                                                 d = d + settings.biasAmount * (settings.biasNorm * (biasedClipped - settings.biasOffset) - d);
                                             }

                                             // Second drive.
                                             if (settings.secondDrive > offEpsilon)
                                                 d += settings.secondDrive * glowHarmonics (d);

                                             return d; });

        // Tone, blend, and the low lift after it.
        const auto toned = filters.process (driven, F::glowHighShelf9000, F::glowLowShelf150, F::glowPeak750);
        const auto blended = eachChannel ([&] (size_t i)
                                          { return y[i] + settings.blend * (toned[i] * glowTrim - y[i]); });
        const auto lifted = filters.process (blended, F::glowPeak60);
        return eachChannel ([&] (size_t i)
                            { return blended[i] + (lifted[i] - blended[i]) * amount; });
    }

    StereoSample outputTransformer (ColourFilters& filters, StereoSample y, float amount) noexcept
    {
        const auto filtered = filters.process (y, F::outputPeak150, F::outputPeak750, F::outputHighShelf1500);
        return eachChannel ([&] (size_t i)
                            {
                                const auto shaped = filtered[i] + 0.3f * (padeTanh (1.4f * filtered[i]) - filtered[i]);
                                return (1.0f - amount) * y[i] + amount * shaped; });
    }
}
