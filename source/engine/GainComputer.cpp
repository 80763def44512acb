#include "GainComputer.h"
#include "EngineMath.h"

namespace tolo
{
    namespace
    {
        constexpr float maximumReductionDb = 60.0f;
        constexpr float splitRangeDb = 12.0f;
    }

    float levelToDb (float level, const DynamicsConstants& block) noexcept
    {
        const auto x = finiteOr (level, block.thresholdLin);
        const auto db = juce::jmax (20.0f * std::log10 (juce::jmax (x, 1e-12f)), -100.0f);
        return clampFinite (db, -120.0f, 60.0f, block.thresholdDb);
    }

    float computeGain (float L, float s, const DynamicsConstants& block, float compressionEven, float compressionOdd) noexcept
    {
        const auto W = block.kneeWidth;
        const auto R = block.ratio;
        const auto d = L - block.thresholdDb;
        float reduction = 0.0f;

        if (d >= W / 2.0f)
        {
            reduction = L - (d / R + block.thresholdDb);
        }
        else if (d > -W / 2.0f)
        {
            const auto t = clamp01 ((d + W / 2.0f) / W);
            const auto shaped = block.kneeExponent == 1.0f ? t : std::pow (t, block.kneeExponent);
            reduction = (1.0f - 1.0f / R) * (shaped * shaped) * W / 2.0f;
        }

        const auto a = clamp01 (juce::jmax (L - block.split1Db, 0.0f) / splitRangeDb);
        reduction *= 1.0f + (compressionEven - 1.0f) * a;

        if (s < 0.0f)
        {
            const auto b = clamp01 (juce::jmax (L - block.split2Db, 0.0f) / splitRangeDb);
            reduction *= 1.0f + (compressionOdd - 1.0f) * b;
        }

        reduction = clampFinite (reduction, 0.0f, maximumReductionDb, maximumReductionDb);
        return reduction == 0.0f ? 1.0f : std::pow (10.0f, -reduction / 20.0f);
    }

    float smoothGain (float previous, float target, const DynamicsConstants& block) noexcept
    {
        const auto p = clampFinite (previous, minimumGain, 1.0f, minimumGain);
        const auto t = clampFinite (target, minimumGain, 1.0f, p);
        const auto k = p > t ? block.gainAttackCoefficient : block.gainReleaseCoefficient;
        return clampFinite (k * p + (1.0f - k) * t, minimumGain, 1.0f, t);
    }
}
