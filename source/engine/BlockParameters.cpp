#include "BlockParameters.h"
#include "EngineMath.h"

namespace tolo
{
    namespace
    {
        float load (const std::atomic<float>* value, float fallback) noexcept
        {
            return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
        }

        float onOff (bool on) noexcept   { return on ? 1.0f : 0.0f; }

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

        b.bypass = load (p.bypass, 0.0f) > 0.5f;
        b.inputGain = decibelsToGainOrZero (load (p.inputGain, 0.0f));
        b.outputGain = decibelsToGainOrZero (load (p.outputGain, 0.0f));

        const auto attackMs = load (p.attack, 25.0f);
        b.attackSeconds = juce::jmax (juce::jmax (0.001f * attackMs, 0.00001f) / attackTimeDivisor, 0.000001f);

        const auto releaseMs = load (p.release, 100.0f);
        b.releaseSeconds = juce::jmax (juce::jmax (0.001f * releaseMs, 0.001f) / releaseTimeDivisor, 0.000001f);
        b.releasePosition = clamp01 ((releaseMs - 50.0f) / 450.0f);

        b.releaseShape = clamp01 (load (p.releaseShape, 0.0f));
        b.mix = b.bypass ? 0.0f : clamp01 (load (p.mix, 1.0f));

        b.thresholdDb = load (p.threshold, -10.0f);
        b.thresholdLin = juce::jmax (decibelsToGainOrZero (b.thresholdDb), 1e-12f);

        const auto ratioIndex = (int) load (p.ratio, 2.0f);
        b.ratioIndex = juce::jlimit (0, numRatios - 1, ratioIndex);
        b.ratio = ratioValues[b.ratioIndex];
        b.smashAmount = onOff (ratioIndex >= smashRatioIndex);

        b.softKnee = load (p.kneeType, 1.0f) > 0.5f;
        b.dualMono = load (p.dualMono, 0.0f) > 0.5f;

        // Ties go to the even index, as the host's own rounding of a stored value would.
        const auto hpfIndex = (int) std::nearbyint (load (p.sidechainHpf, 0.0f));
        b.sidechainHpfIndex = juce::jlimit (0, 241, hpfIndex);
        b.sidechainHpfOn = onOff (b.sidechainHpfIndex >= 1);
        b.sidechainHpfHz = (float) (b.sidechainHpfIndex + 9);

        b.sidechainLpfOn = onOff (load (p.sidechainLpf, 0.0f) > 0.5f);
        b.inputTransformer = onOff (load (p.inputTransformer, 1.0f) > 0.5f);
        b.outputTransformer = onOff (load (p.outputTransformer, 1.0f) > 0.5f);

        b.vintage = load (p.mode, 0.0f) > 0.5f;
        b.vintageAmount = onOff (b.vintage);

        b.limiterMode = juce::jlimit (0, 2, (int) load (p.safeLimiterMode, 1.0f));

        b.push = clamp01 (load (p.evenSaturation, 0.0f) / 100.0f);
        b.glowUnmapped = clamp01 (load (p.oddSaturation, 0.0f) / 100.0f);
        b.glow = glowCurve (b.glowUnmapped);

        return b;
    }

    BlockTuning readBlockTuning (const DevTuning& t)
    {
        const auto get = [&t] (DevTuning::Id id, float lo, float hi) { return juce::jlimit (lo, hi, t.get (id)); };

        BlockTuning b;
        b.attackCurve = get (DevTuning::DevAttackCurve, 0.1f, 5.0f);
        b.attackHoldMs = get (DevTuning::DevAttackHoldMs, 0.0f, 20.0f);
        b.attackOvershoot = get (DevTuning::DevAttackOvershoot, 0.0f, 0.8f);
        b.attackBlend = get (DevTuning::DevAttackBlend, 0.0f, 1.0f);
        b.attackRippleDamp = get (DevTuning::DevAttackRippleDamp, 0.0f, 1.0f);
        b.attackAsym = get (DevTuning::DevAttackAsym, 0.0f, 0.25f);
        b.peakRmsBlend = get (DevTuning::DevPeakRmsBlend, 0.0f, 1.0f);
        b.detectorSpeed = get (DevTuning::DevDetectorSpeed, 0.1f, 5.0f);
        b.detectorShape = get (DevTuning::DevDetectorShape, 0.05f, 8.0f);
        b.detectorSaturation = get (DevTuning::DevDetectorSaturation, 0.0f, 0.5f);
        b.detectorAsym = get (DevTuning::DevDetectorAsym, 0.0f, 1.0f);
        b.detectorMemory = get (DevTuning::DevDetectorMemory, 0.0f, 1.0f);
        b.thresholdSplit1 = t.get (DevTuning::DevThresholdSplit1);
        b.thresholdSplit2 = t.get (DevTuning::DevThresholdSplit2);
        b.compressionEven = get (DevTuning::DevCompressionEven, 0.0f, 6.0f);
        b.compressionOdd = get (DevTuning::DevCompressionOdd, 0.0f, 6.0f);
        b.kneeCurvature = get (DevTuning::DevKneeCurvature, 0.05f, 8.0f);
        b.kneeWidth = get (DevTuning::DevKneeWidth, 0.1f, 18.0f);
        b.releaseHangMs = get (DevTuning::DevReleaseHangMs, 0.0f, 80.0f);
        b.releaseFloorDrag = get (DevTuning::DevReleaseFloorDrag, 0.0f, 0.25f);
        b.releaseBounce = get (DevTuning::DevReleaseBounce, 0.0f, 0.2f);
        b.attackReleaseCoupling = get (DevTuning::DevAttackReleaseCoupling, 0.0f, 3.0f);
        b.grDepthCoupling = get (DevTuning::DevGrDepthCoupling, 0.0f, 4.0f);
        b.hitDensityMemory = get (DevTuning::DevHitDensityMemory, 0.0f, 3.0f);
        b.stereoLinkBehavior = get (DevTuning::DevStereoLinkBehavior, 0.0f, 3.0f);
        b.tailStart = get (DevTuning::DevTailStart, 0.0f, 1.0f);
        b.tailStretch = get (DevTuning::DevTailStretch, 0.1f, 12.0f);
        b.tailCurvature = get (DevTuning::DevTailCurvature, 0.05f, 8.0f);
        b.tailFloor = get (DevTuning::DevTailFloor, 0.0f, 1.0f);
        b.tailBloom = get (DevTuning::DevTailBloom, 0.0f, 1.0f);
        b.tailMemory = get (DevTuning::DevTailMemory, 0.0f, 3.0f);
        b.tailAsym = get (DevTuning::DevTailAsym, 0.0f, 1.0f);
        b.tailDrag = get (DevTuning::DevTailDrag, 0.0f, 1.0f);
        b.tailReset = get (DevTuning::DevTailReset, 0.0f, 1.0f);
        b.shapeMatchMod = t.isOn (DevTuning::DevShapeMatchMod);
        b.wetDrift = t.isOn (DevTuning::DevV3);
        return b;
    }
}
