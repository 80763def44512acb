#include "engine/LevelDetector.h"
#include "engine/EngineMath.h"

namespace tolo
{
    float detectLevel (FollowerState& path, const DynamicsConstants& block, const BlockTuning& tuning,
                       float magnitude, float signedSample) noexcept
    {
        const auto rectified = signedSample >= 0.0f ? magnitude * (1.0f + tuning.detectorAsym)
                                                    : magnitude * juce::jmax (1.0f - tuning.detectorAsym, 0.1f);

        const auto rmsCoefficient = block.detectorCoefficient;
        const auto meanSquare = rectified * rectified * (1.0f - rmsCoefficient)
                                + path.rmsState * path.rmsState * rmsCoefficient;
        path.rmsState = clampFinite (std::sqrt (juce::jmax (meanSquare, 0.0f)), 0.0f, 64.0f, rectified);

        const auto blended = finiteOr (path.rmsState * block.rmsWeight * block.weightNorm
                                           + rectified * block.peakWeight * block.weightNorm,
                                       0.0f);

        const auto shaped = finiteOr (tuning.detectorShape == 1.0f
                                          ? juce::jmax (blended, 0.000001f)
                                          : std::pow (juce::jmax (blended, 0.000001f), tuning.detectorShape),
                                      blended);

        const auto saturationDrive = 6.0f * tuning.detectorSaturation + 1.0f;
        const auto saturated = finiteOr (maths::tanh (juce::jmax (shaped, 0.0f) * saturationDrive) / juce::jmax (saturationDrive, 1.0f),
                                         shaped);
        const auto detected = juce::jmax (finiteOr (shaped + (saturated - shaped) * tuning.detectorSaturation, blended), 0.0f);

        const auto held = juce::jmax ((path.memoryState - detected) * block.memoryCoefficient + detected, detected);
        path.memoryState = clampFinite (held, 0.0f, 64.0f, detected);

        const auto level = detected + juce::jmax (path.memoryState - detected, 0.0f) * tuning.detectorMemory;
        return clampFinite (level, 0.0f, 64.0f, rectified);
    }
}
