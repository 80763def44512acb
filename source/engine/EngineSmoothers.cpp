/*
 * Moves the engine's smoothed values through each block. The per-sample smoothers advance sample
 * by sample, while the block ramps and the mix are reduced to straight RampSegments. The calls run
 * in this order: prepare at a sample rate, setTargets whenever the controls change, then
 * beginBlock at each block's start followed by one advanceSample per sample; skip replaces all of
 * this for a block that is not processed. The array current holds what the stages read. beginBlock
 * freezes the values that are not moving and lists the ones that are, so advanceSample touches
 * only those.
 */
#include "engine/EngineSmoothers.h"
#include "engine/EngineMath.h"

namespace tolo
{
    // Reads the first sample with getNextValue, skips the remaining numSamples − 1, and takes the
    // end from where the smoother then stands. For a smoother stepping 0.1 per sample from 0 over
    // 4 samples, start is 0.1, end is 0.4 and step is 0.3 / 3 = 0.1. With one sample the segment
    // is flat and lastSample is 0, so at(0) returns end.
    RampSegment lineariseBlock (LinearSmoother& smoother, int numSamples) noexcept
    {
        RampSegment segment;
        segment.start = smoother.getNextValue();
        smoother.skip (numSamples - 1);
        segment.lastSample = numSamples - 1;

        if (numSamples > 1)
        {
            segment.end = smoother.getCurrentValue();
            segment.step = (segment.end - segment.start) / (float) segment.lastSample;
        }
        else
        {
            segment.end = segment.start;
        }

        return segment;
    }

    namespace
    {
        constexpr double rampSeconds = 0.02;

        /** The limiter's release coefficient glides a little longer than everything else. */
        constexpr double limiterCoefficientRampSeconds = 0.023;

        bool isOff (const LinearSmoother& s) noexcept
        {
            // A value fading toward 0 only counts as off once it has landed and stopped; until
            // then, the stages keep running.
            return s.getCurrentValue() <= offEpsilon && s.getTargetValue() <= offEpsilon && ! s.isSmoothing();
        }

        struct GlidingTuningValue
        {
            EngineSmoothers::Smoothed smoothed;
            DevTuning::Id id;
        };

        // The tuning values that glide rather than jump when the developer panel moves them.
        constexpr GlidingTuningValue smoothedTuning[] {
            { EngineSmoothers::concavity, DevTuning::DevConcavity },
            { EngineSmoothers::stageSplit, DevTuning::DevStageSplit },
            { EngineSmoothers::tailWeight, DevTuning::DevTailWeight },
            { EngineSmoothers::ripple, DevTuning::DevRipple },
            { EngineSmoothers::massAmount, DevTuning::DevMassAmount },
            { EngineSmoothers::massTauMs, DevTuning::DevMassTauMs },
            { EngineSmoothers::massDepth, DevTuning::DevMassDepth },
            { EngineSmoothers::asymSkew, DevTuning::DevAsymSkew },
            { EngineSmoothers::releaseActivation, DevTuning::DevReleaseActivation },
            { EngineSmoothers::stageWidth, DevTuning::DevStageWidth },
            { EngineSmoothers::detectorBlend, DevTuning::DevDetectorBlend },
            { EngineSmoothers::attackShoulder, DevTuning::DevAttackShoulder },
            { EngineSmoothers::attackShoulderLength, DevTuning::DevAttackShoulderLength },
            { EngineSmoothers::releaseShoulder, DevTuning::DevReleaseShoulder },
            { EngineSmoothers::releaseShoulderLength, DevTuning::DevReleaseShoulderLength },
            { EngineSmoothers::lateTailRoundness, DevTuning::DevLateTailRoundness },
            { EngineSmoothers::lateTailStart, DevTuning::DevLateTailStart },
        };
    }

    void EngineSmoothers::readSmoothedTuning (const DevTuning& tuning, SmoothedValues& values)
    {
        // Only the slots listed in smoothedTuning are written; the others in values keep what the
        // caller put there.
        for (const auto& t : smoothedTuning)
            values[(size_t) t.smoothed] = tuning.getForEngine (t.id);
    }

    // Both resets happen here, so the first block starts at the given values with no glide from
    // earlier state.
    void EngineSmoothers::prepare (double sampleRate, const SmoothedValues& smoothed, const RampValues& rampValues, float mix)
    {
        for (size_t i = 0; i < smoothers.size(); ++i)
        {
            smoothers[i].reset (sampleRate, rampSeconds);
            smoothers[i].setCurrentAndTargetValue (smoothed[i]);
        }

        for (size_t i = 0; i < ramps.size(); ++i)
        {
            // Only the limiter's coefficient takes the longer 23 ms ramp; every other ramp takes
            // 20 ms.
            ramps[i].reset (sampleRate, i == limiterCoefficient ? limiterCoefficientRampSeconds : rampSeconds);
            ramps[i].setCurrentAndTargetValue (rampValues[i]);
        }

        mixSmoother.reset (sampleRate, rampSeconds);
        mixSmoother.setCurrentAndTargetValue (mix);

        current = smoothed;
        numRampingNow = 0;
    }

    // Each new target starts a fresh glide from the value the smoother holds now, over the length
    // that prepare set.
    void EngineSmoothers::setTargets (const SmoothedValues& smoothed, const RampValues& rampValues, float mix) noexcept
    {
        for (size_t i = 0; i < smoothers.size(); ++i)
            smoothers[i].setTargetValue (smoothed[i]);

        for (size_t i = 0; i < ramps.size(); ++i)
            ramps[i].setTargetValue (rampValues[i]);

        mixSmoother.setTargetValue (mix);
    }

    bool EngineSmoothers::isMixSilent() const noexcept
    {
        return isOff (mixSmoother);
    }

    bool EngineSmoothers::isRampOff (Ramp r) const noexcept
    {
        return isOff (ramps[(size_t) r]);
    }

    void EngineSmoothers::beginBlock (int numSamples) noexcept
    {
        numRampingNow = 0;

        // A smoother that is still at the block's start is read once here and stays fixed for the
        // whole block; the moving ones are listed for advanceSample.
        for (size_t i = 0; i < smoothers.size(); ++i)
        {
            if (smoothers[i].isSmoothing())
                rampingNow[(size_t) numRampingNow++] = (int) i;
            else
                current[i] = smoothers[i].getCurrentValue();
        }

        // The ramps and the mix move a whole block forward here, so the stages read them only
        // through their segments.
        for (size_t i = 0; i < ramps.size(); ++i)
            segments[i] = lineariseBlock (ramps[i], numSamples);

        mixSegment = lineariseBlock (mixSmoother, numSamples);
    }

    // The list is fixed at beginBlock; a smoother that lands mid-block stays in it and keeps
    // returning its target.
    bool EngineSmoothers::advanceSample() noexcept
    {
        for (int k = 0; k < numRampingNow; ++k)
        {
            const auto i = (size_t) rampingNow[(size_t) k];
            current[i] = smoothers[i].getNextValue();
        }

        return numRampingNow > 0;
    }

    // current is refreshed after the skip, so the next read sees values from the end of the
    // skipped block.
    void EngineSmoothers::skip (int numSamples) noexcept
    {
        for (auto& s : smoothers)
            s.skip (numSamples);

        for (auto& r : ramps)
            r.skip (numSamples);

        mixSmoother.skip (numSamples);

        for (size_t i = 0; i < smoothers.size(); ++i)
            current[i] = smoothers[i].getCurrentValue();

        // Cleared segments have a zero start, step and end, so a stage reading them in a skipped
        // block gets 0.
        segments = {};
        mixSegment = {};
    }
}
