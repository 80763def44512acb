#include "engine/DerivedValues.h"
#include "engine/EngineMath.h"

namespace tolo
{
    DerivedValues computeDerivedValues (const EngineSmoothers::SmoothedValues& smoothed, float vintageAmount,
                                        const BlockTuning& tuning, float sampleRate) noexcept
    {
        const auto releaseShape = smoothed[EngineSmoothers::releaseShape];
        const auto push = smoothed[EngineSmoothers::push];
        const auto glow = smoothed[EngineSmoothers::glow];
        const auto smash = smoothed[EngineSmoothers::smash];

        DerivedValues d;
        d.releaseActivation = juce::jlimit (0.0f, 2.0f, smoothed[EngineSmoothers::releaseActivation] - 0.8f * releaseShape);
        d.compressionEven = juce::jlimit (0.0f, 6.0f, releaseShape + tuning.compressionEven + 0.1f * vintageAmount);
        d.compressionOdd = juce::jlimit (0.0f, 6.0f, tuning.compressionOdd + 0.20000005f * releaseShape);
        d.attackAsymmetry = juce::jlimit (0.0f, 0.6f, tuning.attackAsym + 0.18f + 0.2f * releaseShape);
        d.massCoefficient = std::exp (-1.0f / (sampleRate * juce::jmax (0.002f, 0.001f * smoothed[EngineSmoothers::massTauMs])));
        d.pushTrim = std::pow (10.0f, -0.5f * push);
        d.glowTrim = std::pow (10.0f, -0.6f * glow);
        d.vintageTrim = vintageAmount > offEpsilon ? std::pow (10.0f, -0.15f * vintageAmount) : 1.0f;
        d.smashTrim = smash > offEpsilon ? std::pow (10.0f, -0.15f * smash) : 1.0f;
        d.pushDrive = ColourStages::PushDrive::forAmount (push);
        d.glowDrive = ColourStages::GlowDrive::forAmount (glow, vintageAmount);
        return d;
    }
}
