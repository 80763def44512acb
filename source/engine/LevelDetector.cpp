#include "LevelDetector.h"
#include "EngineMath.h"

namespace tolo
{
    float detectLevel (FollowerState& slot, const DynamicsConstants& block, const BlockTuning& t,
                       float a, float b) noexcept
    {
        const auto r = b >= 0.0f ? a * (1.0f + t.detectorAsym)
                                 : a * juce::jmax (1.0f - t.detectorAsym, 0.1f);

        const auto c = block.detectorCoefficient;
        const auto q = r * r * (1.0f - c) + slot.rmsState * slot.rmsState * c;
        slot.rmsState = clampFinite (std::sqrt (juce::jmax (q, 0.0f)), 0.0f, 64.0f, r);

        const auto h = finiteOr (slot.rmsState * block.rmsWeight * block.weightNorm
                                   + r * block.peakWeight * block.weightNorm, 0.0f);

        const auto l = finiteOr (t.detectorShape == 1.0f ? juce::jmax (h, 0.000001f)
                                                          : std::pow (juce::jmax (h, 0.000001f), t.detectorShape), h);

        const auto k = 6.0f * t.detectorSaturation + 1.0f;
        const auto saturated = finiteOr (std::tanh (juce::jmax (l, 0.0f) * k) / juce::jmax (k, 1.0f), l);
        const auto u = juce::jmax (finiteOr (l + (saturated - l) * t.detectorSaturation, h), 0.0f);

        const auto held = juce::jmax ((slot.memoryState - u) * block.memoryCoefficient + u, u);
        slot.memoryState = clampFinite (held, 0.0f, 64.0f, u);

        const auto y = u + juce::jmax (slot.memoryState - u, 0.0f) * t.detectorMemory;
        return clampFinite (y, 0.0f, 64.0f, r);
    }
}
