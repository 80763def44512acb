#include "engine/BlockParameters.h"
#include "core/ParameterDefaults.h"
#include "core/SidechainHpfCoding.h"
#include "engine/EngineMath.h"

namespace tolo
{
    namespace
    {
        float load (const std::atomic<float>* value, float fallback) noexcept
        {
            return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
        }

        float onOff (bool on) noexcept { return on ? 1.0f : 0.0f; }

        // Time constants that bring a step response to its settling point in the knob's time.
        constexpr float attackTimeDivisor = 3.8897202f;
        constexpr float releaseTimeDivisor = 6.63835192f;
    }

    float glowCurve (float control) noexcept
    {
        const auto u = clamp01 (control);

        if (u <= 0.5f)
            return 0.3f * std::pow (2.0f * u, 1.85f);

        return 0.3f + 0.7f * std::pow (2.0f * (u - 0.5f), 0.7f);
    }

    BlockParameters readBlockParameters (const ParameterPointers& p)
    {
        BlockParameters b;

        b.bypass = load (p.bypass, ParamDefault::bypass) > 0.5f;
        b.inputGain = decibelsToGainOrZero (load (p.inputGain, ParamDefault::inputGain));
        b.outputGain = decibelsToGainOrZero (load (p.outputGain, ParamDefault::outputGain));

        const auto attackMs = load (p.attack, ParamDefault::attack);
        b.attackSeconds = juce::jmax (juce::jmax (0.001f * attackMs, 0.00001f) / attackTimeDivisor, 0.000001f);

        const auto releaseMs = load (p.release, ParamDefault::release);
        b.releaseSeconds = juce::jmax (juce::jmax (0.001f * releaseMs, 0.001f) / releaseTimeDivisor, 0.000001f);
        b.releasePosition = clamp01 ((releaseMs - 50.0f) / 450.0f);

        b.releaseShape = clamp01 (load (p.releaseShape, ParamDefault::releaseShape));
        b.mix = b.bypass ? 0.0f : clamp01 (load (p.mix, ParamDefault::mix));

        b.thresholdDb = load (p.threshold, ParamDefault::threshold);
        b.thresholdLin = juce::jmax (decibelsToGainOrZero (b.thresholdDb), 1e-12f);

        const auto ratioIndex = (int) load (p.ratio, ParamDefault::ratio);
        b.ratioIndex = juce::jlimit (0, RatioTable::numChoices - 1, ratioIndex);
        b.ratio = RatioTable::values[(size_t) b.ratioIndex];
        b.smashAmount = onOff (ratioIndex >= RatioTable::smashIndex);

        b.softKnee = load (p.kneeType, ParamDefault::kneeType) > 0.5f;
        b.dualMono = load (p.dualMono, ParamDefault::dualMono) > 0.5f;

        // Ties go to the even index, as the host's own rounding of a stored value would.
        const auto hpfIndex = (int) std::nearbyint (load (p.sidechainHpf, ParamDefault::sidechainHpf));
        b.sidechainHpfIndex = juce::jlimit (0, SidechainHpfCoding::maxIndex, hpfIndex);
        b.sidechainHpfOn = onOff (b.sidechainHpfIndex >= 1);

        b.sidechainLpfOn = onOff (load (p.sidechainLpf, ParamDefault::sidechainLpf) > 0.5f);
        b.inputTransformer = onOff (load (p.inputTransformer, ParamDefault::inputTransformer) > 0.5f);
        b.outputTransformer = onOff (load (p.outputTransformer, ParamDefault::outputTransformer) > 0.5f);

        b.vintage = load (p.mode, ParamDefault::mode) > 0.5f;
        b.vintageAmount = onOff (b.vintage);

        b.limiterMode = juce::jlimit (0, 2, (int) load (p.safeLimiterMode, ParamDefault::safeLimiterMode));

        b.push = clamp01 (load (p.evenSaturation, ParamDefault::evenSaturation) / 100.0f);
        b.glowUnmapped = clamp01 (load (p.oddSaturation, ParamDefault::oddSaturation) / 100.0f);
        b.glow = glowCurve (b.glowUnmapped);

        return b;
    }

    BlockTuning readBlockTuning (const DevTuning& t)
    {
        BlockTuning b;
        b.attackCurve = t.getForEngine (DevTuning::DevAttackCurve);
        b.attackHoldMs = t.getForEngine (DevTuning::DevAttackHoldMs);
        b.attackOvershoot = t.getForEngine (DevTuning::DevAttackOvershoot);
        b.attackBlend = t.getForEngine (DevTuning::DevAttackBlend);
        b.attackRippleDamp = t.getForEngine (DevTuning::DevAttackRippleDamp);
        b.attackAsym = t.getForEngine (DevTuning::DevAttackAsym);
        b.peakRmsBlend = t.getForEngine (DevTuning::DevPeakRmsBlend);
        b.detectorSpeed = t.getForEngine (DevTuning::DevDetectorSpeed);
        b.detectorShape = t.getForEngine (DevTuning::DevDetectorShape);
        b.detectorSaturation = t.getForEngine (DevTuning::DevDetectorSaturation);
        b.detectorAsym = t.getForEngine (DevTuning::DevDetectorAsym);
        b.detectorMemory = t.getForEngine (DevTuning::DevDetectorMemory);
        b.thresholdSplit1 = t.getForEngine (DevTuning::DevThresholdSplit1);
        b.thresholdSplit2 = t.getForEngine (DevTuning::DevThresholdSplit2);
        b.compressionEven = t.getForEngine (DevTuning::DevCompressionEven);
        b.compressionOdd = t.getForEngine (DevTuning::DevCompressionOdd);
        b.kneeCurvature = t.getForEngine (DevTuning::DevKneeCurvature);
        b.kneeWidth = t.getForEngine (DevTuning::DevKneeWidth);
        b.releaseHangMs = t.getForEngine (DevTuning::DevReleaseHangMs);
        b.releaseFloorDrag = t.getForEngine (DevTuning::DevReleaseFloorDrag);
        b.releaseBounce = t.getForEngine (DevTuning::DevReleaseBounce);
        b.attackReleaseCoupling = t.getForEngine (DevTuning::DevAttackReleaseCoupling);
        b.grDepthCoupling = t.getForEngine (DevTuning::DevGrDepthCoupling);
        b.hitDensityMemory = t.getForEngine (DevTuning::DevHitDensityMemory);
        b.stereoLinkBehavior = t.getForEngine (DevTuning::DevStereoLinkBehavior);
        b.tailStart = t.getForEngine (DevTuning::DevTailStart);
        b.tailStretch = t.getForEngine (DevTuning::DevTailStretch);
        b.tailCurvature = t.getForEngine (DevTuning::DevTailCurvature);
        b.tailFloor = t.getForEngine (DevTuning::DevTailFloor);
        b.tailBloom = t.getForEngine (DevTuning::DevTailBloom);
        b.tailMemory = t.getForEngine (DevTuning::DevTailMemory);
        b.tailAsym = t.getForEngine (DevTuning::DevTailAsym);
        b.tailDrag = t.getForEngine (DevTuning::DevTailDrag);
        b.tailReset = t.getForEngine (DevTuning::DevTailReset);
        b.shapeMatchMod = t.isOn (DevTuning::DevShapeMatchMod);
        b.wetDrift = t.isOn (DevTuning::DevV3);
        return b;
    }
}
