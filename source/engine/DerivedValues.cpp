#include "DerivedValues.h"
#include "EngineMath.h"

namespace tolo
{
    DerivedValues computeDerivedValues (const EngineSmoothers::SmoothedValues& s, float m,
                                        const BlockTuning& tuning, float sampleRate) noexcept
    {
        const auto rs = s[EngineSmoothers::releaseShape];
        const auto e = s[EngineSmoothers::push];
        const auto o = s[EngineSmoothers::glow];
        const auto smash = s[EngineSmoothers::smash];

        DerivedValues d;
        d.releaseActivation = juce::jlimit (0.0f, 2.0f, s[EngineSmoothers::releaseActivation] - 0.8f * rs);
        d.compressionEven = juce::jlimit (0.0f, 6.0f, rs + tuning.compressionEven + 0.1f * m);
        d.compressionOdd = juce::jlimit (0.0f, 6.0f, tuning.compressionOdd + 0.20000005f * rs);
        d.attackAsymmetry = juce::jlimit (0.0f, 0.6f, tuning.attackAsym + 0.18f + 0.2f * rs);
        d.massCoefficient = std::exp (-1.0f / (sampleRate * juce::jmax (0.002f, 0.001f * s[EngineSmoothers::massTauMs])));
        d.pushTrim = std::pow (10.0f, -0.5f * e);
        d.glowTrim = std::pow (10.0f, -0.6f * o);
        d.vintageTrim = m > offEpsilon ? std::pow (10.0f, -0.15f * m) : 1.0f;
        d.smashTrim = smash > offEpsilon ? std::pow (10.0f, -0.15f * smash) : 1.0f;
        d.pushDrive = ColourStages::PushDrive::forAmount (e);
        d.glowDrive = ColourStages::GlowDrive::forAmount (o, m);
        return d;
    }
}
