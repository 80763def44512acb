#pragma once

#include "core/DevTuning.h"
#include "core/RatioTable.h"
#include <atomic>

namespace tolo
{
    /** The parameter tree's raw values, looked up once when the processor is built so the audio
        thread reads each parameter with one atomic load. A parameter that could not be found is
        null and reads as its default. */
    struct ParameterPointers
    {
        std::atomic<float>* bypass = nullptr;
        std::atomic<float>* inputGain = nullptr;
        std::atomic<float>* outputGain = nullptr;
        std::atomic<float>* attack = nullptr;
        std::atomic<float>* release = nullptr;
        std::atomic<float>* releaseShape = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* threshold = nullptr;
        std::atomic<float>* ratio = nullptr;
        std::atomic<float>* kneeType = nullptr;
        std::atomic<float>* dualMono = nullptr;
        std::atomic<float>* sidechainHpf = nullptr;
        std::atomic<float>* sidechainLpf = nullptr;
        std::atomic<float>* inputTransformer = nullptr;
        std::atomic<float>* outputTransformer = nullptr;
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* safeLimiterMode = nullptr;
        std::atomic<float>* evenSaturation = nullptr;
        std::atomic<float>* oddSaturation = nullptr;
    };

    /** The host parameters of one block, read once and turned into engine units. */
    struct BlockParameters
    {
        bool bypass = false;
        float inputGain = 1.0f; // linear
        float outputGain = 1.0f; // linear
        float attackSeconds = 0.0f; // time constant
        float releaseSeconds = 0.0f; // time constant
        float releasePosition = 0.0f; // 0 at 50 ms and below, 1 at 500 ms and above
        float releaseShape = 0.0f;
        float mix = 1.0f; // already forced to 0 while bypassed
        float thresholdDb = 0.0f;
        float thresholdLin = 1.0f;
        int ratioIndex = 2;
        float ratio = 4.0f;
        float smashAmount = 0.0f;
        bool softKnee = true;
        bool dualMono = false;
        int sidechainHpfIndex = 0;
        float sidechainHpfOn = 0.0f;
        float sidechainLpfOn = 0.0f;
        float inputTransformer = 1.0f;
        float outputTransformer = 1.0f;
        bool vintage = false;
        float vintageAmount = 0.0f;
        int limiterMode = 1;
        float push = 0.0f; // PUSH amount 0..1
        float glowUnmapped = 0.0f; // GLOW control 0..1
        float glow = 0.0f; // GLOW amount after its response curve
    };

    BlockParameters readBlockParameters (const ParameterPointers& pointers);

    /** The GLOW response: gentle over the first half of the control, steep through the middle. */
    float glowCurve (float control) noexcept;

    /** The tuning values that are constant over a block, clamped to the ranges the engine
        accepts; the smoothed ones are taken in by EngineSmoothers. */
    struct BlockTuning
    {
        float attackCurve, attackHoldMs, attackOvershoot, attackBlend, attackRippleDamp, attackAsym;
        float peakRmsBlend, detectorSpeed, detectorShape, detectorSaturation, detectorAsym, detectorMemory;
        float thresholdSplit1, thresholdSplit2, compressionEven, compressionOdd, kneeCurvature, kneeWidth;
        float releaseHangMs, releaseFloorDrag, releaseBounce;
        float attackReleaseCoupling, grDepthCoupling, hitDensityMemory, stereoLinkBehavior;
        float tailStart, tailStretch, tailCurvature, tailFloor, tailBloom, tailMemory, tailAsym, tailDrag, tailReset;
        bool shapeMatchMod, wetDrift;
    };

    BlockTuning readBlockTuning (const DevTuning& tuning);
}
