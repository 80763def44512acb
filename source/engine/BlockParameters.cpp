/*
 * Converts the parameter tree's raw atomic values into engine units for one block, and copies the
 * developer tuning values the engine reads once per block. readBlockParameters loads each
 * parameter exactly once through load, so a missing pointer or a non-finite value becomes that
 * parameter's default. It then clamps indices, turns decibels into linear gain, knob times into
 * time constants and percentages into 0..1. glowCurve shapes the GLOW amount for that step.
 * readBlockTuning only copies values out of DevTuning.
 */
#include "engine/BlockParameters.h"
#include "core/ParameterDefaults.h"
#include "core/SidechainHpfCoding.h"
#include "engine/EngineMath.h"

namespace tolo
{
    namespace
    {
        /** A parameter's value, or its default when it is missing or not a finite number:
            whatever writes the parameter, a NaN or an infinity never reaches the sound. */
        float load (const std::atomic<float>* value, float fallback) noexcept
        {
            // Relaxed ordering is enough here, because each value is read on its own and no other
            // memory depends on it.
            return value != nullptr ? finiteOr (value->load (std::memory_order_relaxed), fallback) : fallback;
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

        // Both branches give 0.3 at u = 0.5, so the curve is continuous. An input of 0.25 gives
        // about 0.083, and 1 gives 1.
        return 0.3f + 0.7f * std::pow (2.0f * (u - 0.5f), 0.7f);
    }

    BlockParameters readBlockParameters (const ParameterPointers& pointers)
    {
        BlockParameters b;

        b.bypass = load (pointers.bypass, ParamDefault::bypass) > 0.5f;
        b.inputGain = decibelsToGainOrZero (load (pointers.inputGain, ParamDefault::inputGain));
        b.outputGain = decibelsToGainOrZero (load (pointers.outputGain, ParamDefault::outputGain));

        const auto attackMs = load (pointers.attack, ParamDefault::attack);
        // The knob time is floored at 0.01 ms before the division. For example, 10 ms gives 0.01 /
        // 3.8897202 ≈ 0.00257 s.
        b.attackSeconds = juce::jmax (juce::jmax (0.001f * attackMs, 0.00001f) / attackTimeDivisor, 0.000001f);

        const auto releaseMs = load (pointers.release, ParamDefault::release);
        // Release is floored at 1 ms instead. For example, 100 ms gives about 0.01506 s.
        b.releaseSeconds = juce::jmax (juce::jmax (0.001f * releaseMs, 0.001f) / releaseTimeDivisor, 0.000001f);
        // For example, 275 ms gives (275 - 50) / 450 = 0.5.
        b.releasePosition = clamp01 ((releaseMs - 50.0f) / 450.0f);

        b.releaseShape = clamp01 (load (pointers.releaseShape, ParamDefault::releaseShape));
        b.mix = b.bypass ? 0.0f : clamp01 (load (pointers.mix, ParamDefault::mix));

        b.thresholdDb = load (pointers.threshold, ParamDefault::threshold);
        // The floor keeps the linear threshold positive even when decibelsToGainOrZero returns 0.
        b.thresholdLin = juce::jmax (decibelsToGainOrZero (b.thresholdDb), 1e-12f);

        // The cast truncates towards zero, so a stored 2.7 selects index 2.
        const auto ratioIndex = (int) load (pointers.ratio, ParamDefault::ratio);
        b.ratioIndex = juce::jlimit (0, RatioTable::numChoices - 1, ratioIndex);
        b.ratio = RatioTable::values[(size_t) b.ratioIndex];
        // smashAmount is tested on the unclamped index, so any index at or past smashIndex counts
        // as SMASH, while the lookup above uses the clamped one.
        b.smashAmount = onOff (ratioIndex >= RatioTable::smashIndex);

        b.softKnee = load (pointers.kneeType, ParamDefault::kneeType) > 0.5f;
        b.dualMono = load (pointers.dualMono, ParamDefault::dualMono) > 0.5f;

        // Ties go to the even index, as the host's own rounding of a stored value would.
        const auto hpfIndex = (int) std::nearbyint (load (pointers.sidechainHpf, ParamDefault::sidechainHpf));
        // An index outside 0..maxIndex is pulled back in range, and only index 0 leaves
        // sidechainHpfOn at 0.
        b.sidechainHpfIndex = juce::jlimit (0, SidechainHpfCoding::maxIndex, hpfIndex);
        b.sidechainHpfOn = onOff (b.sidechainHpfIndex >= 1);

        b.sidechainLpfOn = onOff (load (pointers.sidechainLpf, ParamDefault::sidechainLpf) > 0.5f);
        b.inputTransformer = onOff (load (pointers.inputTransformer, ParamDefault::inputTransformer) > 0.5f);
        b.outputTransformer = onOff (load (pointers.outputTransformer, ParamDefault::outputTransformer) > 0.5f);

        b.vintage = load (pointers.mode, ParamDefault::mode) > 0.5f;
        b.vintageAmount = onOff (b.vintage);

        // The mode is truncated, then limited to the three modes 0, 1 and 2.
        b.limiterMode = juce::jlimit (0, 2, (int) load (pointers.safeLimiterMode, ParamDefault::safeLimiterMode));

        // Converts percent to 0..1: 42 gives 0.42, and anything past 100 gives 1.
        b.push = clamp01 (load (pointers.evenSaturation, ParamDefault::evenSaturation) / 100.0f);
        b.glowUnmapped = clamp01 (load (pointers.oddSaturation, ParamDefault::oddSaturation) / 100.0f);
        // A GLOW setting of 50 gives glowUnmapped 0.5 and glow 0.3.
        b.glow = glowCurve (b.glowUnmapped);

        return b;
    }

    BlockTuning readBlockTuning (const DevTuning& tuning)
    {
        BlockTuning b;
        // Each value is taken through getForEngine and copied field by field, so a new BlockTuning
        // field also needs a line here.
        b.attackCurve = tuning.getForEngine (DevTuning::DevAttackCurve);
        b.attackHoldMs = tuning.getForEngine (DevTuning::DevAttackHoldMs);
        b.attackOvershoot = tuning.getForEngine (DevTuning::DevAttackOvershoot);
        b.attackBlend = tuning.getForEngine (DevTuning::DevAttackBlend);
        b.attackRippleDamp = tuning.getForEngine (DevTuning::DevAttackRippleDamp);
        b.attackAsym = tuning.getForEngine (DevTuning::DevAttackAsym);
        b.peakRmsBlend = tuning.getForEngine (DevTuning::DevPeakRmsBlend);
        b.detectorSpeed = tuning.getForEngine (DevTuning::DevDetectorSpeed);
        b.detectorShape = tuning.getForEngine (DevTuning::DevDetectorShape);
        b.detectorSaturation = tuning.getForEngine (DevTuning::DevDetectorSaturation);
        b.detectorAsym = tuning.getForEngine (DevTuning::DevDetectorAsym);
        b.detectorMemory = tuning.getForEngine (DevTuning::DevDetectorMemory);
        b.thresholdSplit1 = tuning.getForEngine (DevTuning::DevThresholdSplit1);
        b.thresholdSplit2 = tuning.getForEngine (DevTuning::DevThresholdSplit2);
        b.compressionEven = tuning.getForEngine (DevTuning::DevCompressionEven);
        b.compressionOdd = tuning.getForEngine (DevTuning::DevCompressionOdd);
        b.kneeCurvature = tuning.getForEngine (DevTuning::DevKneeCurvature);
        b.kneeWidth = tuning.getForEngine (DevTuning::DevKneeWidth);
        b.releaseHangMs = tuning.getForEngine (DevTuning::DevReleaseHangMs);
        b.releaseFloorDrag = tuning.getForEngine (DevTuning::DevReleaseFloorDrag);
        b.releaseBounce = tuning.getForEngine (DevTuning::DevReleaseBounce);
        b.attackReleaseCoupling = tuning.getForEngine (DevTuning::DevAttackReleaseCoupling);
        b.grDepthCoupling = tuning.getForEngine (DevTuning::DevGrDepthCoupling);
        b.hitDensityMemory = tuning.getForEngine (DevTuning::DevHitDensityMemory);
        b.stereoLinkBehavior = tuning.getForEngine (DevTuning::DevStereoLinkBehavior);
        b.tailStart = tuning.getForEngine (DevTuning::DevTailStart);
        b.tailStretch = tuning.getForEngine (DevTuning::DevTailStretch);
        b.tailCurvature = tuning.getForEngine (DevTuning::DevTailCurvature);
        b.tailFloor = tuning.getForEngine (DevTuning::DevTailFloor);
        b.tailBloom = tuning.getForEngine (DevTuning::DevTailBloom);
        b.tailMemory = tuning.getForEngine (DevTuning::DevTailMemory);
        b.tailAsym = tuning.getForEngine (DevTuning::DevTailAsym);
        b.tailDrag = tuning.getForEngine (DevTuning::DevTailDrag);
        b.tailReset = tuning.getForEngine (DevTuning::DevTailReset);
        // The two switches are read with isOn rather than as numbers.
        b.shapeMatchMod = tuning.isOn (DevTuning::DevShapeMatchMod);
        b.wetDrift = tuning.isOn (DevTuning::DevV3);
        return b;
    }
}
