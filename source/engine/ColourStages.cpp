#include "engine/ColourStages.h"
#include "engine/EngineMath.h"

namespace tolo::ColourStages
{
    using F = ColourFilters;

    float inputTransformer (ColourFilters& filters, int channel, float x, float amount) noexcept
    {
        const auto shelved = filters.process (F::inputHighShelf10k, channel, filters.process (F::inputLowShelf60, channel, x));
        return (1.0f - amount) * x + amount * (0.07f * padeTanh (1.7f * shelved) + 0.93f * shelved);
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

    float vintageHarmonics (ColourFilters& filters, int channel, float y, float amount) noexcept
    {
        const auto clipped = padeTanh (1.1f * y);
        const auto harmonics = 0.5f * clipped * clipped + 0.7f * clipped;
        return y + amount * filters.process (F::vintageLowPass4500, channel, harmonics);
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

    float push (ColourFilters& filters, int channel, float y, float amount, const PushDrive& settings, float pushTrim) noexcept
    {
        const auto lifted = filters.process (F::pushPeak1500, channel, y);
        const auto clipped = padeTanh (settings.drive * lifted);
        const auto biasedClipped = padeTanh (settings.drive * (lifted + settings.bias));
        const auto saturated = clipped + 0.15f * amount * (settings.norm * (biasedClipped - settings.biasOffset) - clipped);
        return y + amount * (saturated * pushTrim - y);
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

    float glow (ColourFilters& filters, int channel, float y, float amount, const GlowDrive& settings, float glowTrim) noexcept
    {
        // First drive.
        auto driven = y;

        if (settings.firstDrive > offEpsilon)
            driven += settings.firstDrive * glowHarmonics (y);

        // Bias stage: a small offset through a normalised soft clip.
        if (settings.biasAmount > 0.0000001f)
        {
            const auto biasedClipped = padeTanh (settings.biasDrive * (driven + settings.bias));
            driven = driven + settings.biasAmount * (settings.biasNorm * (biasedClipped - settings.biasOffset) - driven);
        }

        // Second drive.
        if (settings.secondDrive > offEpsilon)
            driven += settings.secondDrive * glowHarmonics (driven);

        // Tone, blend, and the low lift after it.
        const auto toned = filters.process (F::glowPeak750, channel,
                                            filters.process (F::glowLowShelf150, channel,
                                                             filters.process (F::glowHighShelf9000, channel, driven)));
        const auto blended = y + settings.blend * (toned * glowTrim - y);
        const auto lifted = filters.process (F::glowPeak60, channel, blended);
        return blended + (lifted - blended) * amount;
    }

    float outputTransformer (ColourFilters& filters, int channel, float y, float amount) noexcept
    {
        const auto filtered = filters.process (F::outputHighShelf1500, channel,
                                               filters.process (F::outputPeak750, channel,
                                                                filters.process (F::outputPeak150, channel, y)));
        const auto shaped = filtered + 0.3f * (padeTanh (1.4f * filtered) - filtered);
        return (1.0f - amount) * y + amount * shaped;
    }
}
