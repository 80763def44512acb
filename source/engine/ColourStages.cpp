#include "ColourStages.h"
#include "EngineMath.h"

namespace tolo::ColourStages
{
    using F = ColourFilters;

    float inputTransformer (ColourFilters& filters, int ch, float x, float t1) noexcept
    {
        const auto y2 = filters.process (F::inputHighShelf10k, ch, filters.process (F::inputLowShelf60, ch, x));
        return (1.0f - t1) * x + t1 * (0.07f * padeTanh (1.7f * y2) + 0.93f * y2);
    }

    float vintageInputShaper (float x, float amount) noexcept
    {
        return x + amount * 0.35f * (padeTanh (1.25f * x) - x);
    }

    float smash (float y, float g, float s, float smashTrim) noexcept
    {
        const auto q = clamp01 (1.25f * (1.0f - clamp01 (g)));

        if (q <= offEpsilon)
            return y;

        const auto k = 1.0f + 4.25f * q;
        const auto bias = 0.02f + 0.088f * q;
        const auto t0 = padeTanh3 (k * bias);
        const auto t1 = padeTanh3 (k * (y + bias));
        const auto z = (y + q * (t1 - t0 - y)) * smashTrim;
        return y + s * (z - y);
    }

    float vintageHarmonics (ColourFilters& filters, int ch, float y, float m) noexcept
    {
        const auto t = padeTanh (1.1f * y);
        const auto h = 0.5f * t * t + 0.7f * t;
        return y + m * filters.process (F::vintageLowPass4500, ch, h);
    }

    PushDrive PushDrive::forAmount (float e) noexcept
    {
        PushDrive d;
        d.k = 1.0f + 10.0f * e;
        d.bias = 0.006f * e;
        d.b = padeTanh (d.k * d.bias);
        d.norm = 1.0f / juce::jmax ((1.0f - d.b * d.b) * d.k, 0.25f);
        return d;
    }

    float push (ColourFilters& filters, int ch, float y, float e, const PushDrive& d, float pushTrim) noexcept
    {
        const auto z = filters.process (F::pushPeak1500, ch, y);
        const auto a = padeTanh (d.k * z);
        const auto c = padeTanh (d.k * (z + d.bias));
        const auto w = a + 0.15f * e * (d.norm * (c - d.b) - a);
        return y + e * (w * pushTrim - y);
    }

    float push (ColourFilters& filters, int ch, float y, float e, float pushTrim) noexcept
    {
        return push (filters, ch, y, e, PushDrive::forAmount (e), pushTrim);
    }

    float glowHarmonics (float v) noexcept
    {
        const auto u = juce::jlimit (-1.0f, 1.0f, v);
        const auto t2 = 2.0f * u * u - 1.0f;
        const auto t3 = 2.0f * u * t2 - u;
        const auto t4 = 2.0f * u * t3 - t2;
        const auto t5 = 2.0f * u * t4 - t3;
        const auto t6 = 2.0f * u * t5 - t4;

        // Fundamental at -18 dB, then harmonics 2, 3, 5 and 6 at -59.8, -39.4, -71 and -95 dB.
        const auto hsum = 0.125892535f * u + 0.00102329f * t2 + 0.0107151903f * t3 + 0.00028184f * t5 + 0.0000177799993f * t6;
        return 1.25f * 3.35f * padeTanh (0.8f * (hsum + 0.1f * (padeTanh (2.0f * u) - u)));
    }

    GlowDrive GlowDrive::forAmount (float o, float m) noexcept
    {
        GlowDrive d;
        d.R = clamp01 (o);

        // The response of the drives to the control.
        const auto X = d.R <= 0.5f ? 0.55f * std::pow (2.0f * d.R, 1.35f)
                                   : 0.55f + 0.75f * std::pow (2.0f * (d.R - 0.5f), 0.72f);
        const auto Y = 1.0f + 2.0f * d.R;

        d.d1 = juce::jlimit (0.0f, 4.5f, X * Y * (1.0f + 0.2f * m));
        d.gm = juce::jlimit (0.05f, 3.0f, 0.85f + 0.65f * d.R * Y);
        d.gn = juce::jlimit (-0.04f, 0.04f, 0.004f + 0.014f * d.R * Y);
        d.gp = juce::jlimit (0.0f, 0.15f, 0.01f + 0.045f * d.R * Y);
        d.d2 = juce::jlimit (0.0f, 4.5f, 0.35f * X * Y);
        d.b0 = padeTanh (d.gm * d.gn);
        d.biasNorm = 1.0f / juce::jmax ((1.0f - d.b0 * d.b0) * d.gm, 0.05f);
        return d;
    }

    float glow (ColourFilters& filters, int ch, float y0, float o, const GlowDrive& d, float glowTrim) noexcept
    {
        // First drive.
        auto S = y0;

        if (d.d1 > offEpsilon)
            S += d.d1 * glowHarmonics (y0);

        // Bias stage: a small offset through a normalised soft clip.
        if (d.gp > 0.0000001f)
        {
            const auto b1 = padeTanh (d.gm * (S + d.gn));
            S = S + d.gp * (d.biasNorm * (b1 - d.b0) - S);
        }

        // Second drive.
        if (d.d2 > offEpsilon)
            S += d.d2 * glowHarmonics (S);

        // Tone, blend, and the low lift after it.
        const auto V = filters.process (F::glowPeak750, ch,
                                        filters.process (F::glowLowShelf150, ch,
                                                         filters.process (F::glowHighShelf9000, ch, S)));
        const auto P = y0 + d.R * (V * glowTrim - y0);
        const auto Q = filters.process (F::glowPeak60, ch, P);
        return P + (Q - P) * o;
    }

    float glow (ColourFilters& filters, int ch, float y0, float o, float m, float glowTrim) noexcept
    {
        return glow (filters, ch, y0, o, GlowDrive::forAmount (o, m), glowTrim);
    }

    float outputTransformer (ColourFilters& filters, int ch, float y, float t2) noexcept
    {
        const auto V = filters.process (F::outputHighShelf1500, ch,
                                        filters.process (F::outputPeak750, ch,
                                                         filters.process (F::outputPeak150, ch, y)));
        const auto shaped = V + 0.3f * (padeTanh (1.4f * V) - V);
        return (1.0f - t2) * y + t2 * shaped;
    }
}
