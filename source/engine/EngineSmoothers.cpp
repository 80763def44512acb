#include "EngineSmoothers.h"
#include "EngineMath.h"

namespace tolo
{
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
            return s.getCurrentValue() <= offEpsilon && s.getTargetValue() <= offEpsilon && ! s.isSmoothing();
        }

        struct TuningSlot
        {
            EngineSmoothers::Smoothed slot;
            DevTuning::Id id;
            float min, max;
        };

        // The engine's accepted range of each gliding tuning value; a few are narrower than the
        // developer panel's, where the far end of the panel range makes the envelopes unstable.
        constexpr TuningSlot smoothedTuning[] {
            { EngineSmoothers::concavity,             DevTuning::DevConcavity,             0.05f, 8.0f },
            { EngineSmoothers::stageSplit,            DevTuning::DevStageSplit,            0.0f,  1.0f },
            { EngineSmoothers::tailWeight,            DevTuning::DevTailWeight,            0.05f, 20.0f },
            { EngineSmoothers::ripple,                DevTuning::DevRipple,                0.0f,  1.0f },
            { EngineSmoothers::massAmount,            DevTuning::DevMassAmount,            0.0f,  0.35f },
            { EngineSmoothers::massTauMs,             DevTuning::DevMassTauMs,             5.0f,  500.0f },
            { EngineSmoothers::massDepth,             DevTuning::DevMassDepth,             0.0f,  4.0f },
            { EngineSmoothers::asymSkew,              DevTuning::DevAsymSkew,              0.0f,  0.35f },
            { EngineSmoothers::releaseActivation,     DevTuning::DevReleaseActivation,     0.0f,  2.0f },
            { EngineSmoothers::stageWidth,            DevTuning::DevStageWidth,            0.01f, 6.0f },
            { EngineSmoothers::detectorBlend,         DevTuning::DevDetectorBlend,         0.0f,  3.0f },
            { EngineSmoothers::attackShoulder,        DevTuning::DevAttackShoulder,        0.05f, 12.0f },
            { EngineSmoothers::attackShoulderLength,  DevTuning::DevAttackShoulderLength,  0.0f,  1.0f },
            { EngineSmoothers::releaseShoulder,       DevTuning::DevReleaseShoulder,       0.05f, 12.0f },
            { EngineSmoothers::releaseShoulderLength, DevTuning::DevReleaseShoulderLength, 0.0f,  1.0f },
            { EngineSmoothers::lateTailRoundness,     DevTuning::DevLateTailRoundness,     0.05f, 16.0f },
            { EngineSmoothers::lateTailStart,         DevTuning::DevLateTailStart,         0.05f, 0.95f },
        };
    }

    void EngineSmoothers::readSmoothedTuning (const DevTuning& tuning, SmoothedValues& values)
    {
        for (const auto& t : smoothedTuning)
            values[(size_t) t.slot] = juce::jlimit (t.min, t.max, tuning.get (t.id));
    }

    void EngineSmoothers::prepare (double sampleRate, const SmoothedValues& smoothed, const RampValues& rampValues, float mix)
    {
        for (size_t i = 0; i < smoothers.size(); ++i)
        {
            smoothers[i].reset (sampleRate, rampSeconds);
            smoothers[i].setCurrentAndTargetValue (smoothed[i]);
        }

        for (size_t i = 0; i < ramps.size(); ++i)
        {
            ramps[i].reset (sampleRate, i == limiterCoefficient ? limiterCoefficientRampSeconds : rampSeconds);
            ramps[i].setCurrentAndTargetValue (rampValues[i]);
        }

        mixSmoother.reset (sampleRate, rampSeconds);
        mixSmoother.setCurrentAndTargetValue (mix);

        current = smoothed;
        numRampingNow = 0;
    }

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

        for (size_t i = 0; i < smoothers.size(); ++i)
        {
            if (smoothers[i].isSmoothing())
                rampingNow[(size_t) numRampingNow++] = (int) i;
            else
                current[i] = smoothers[i].getCurrentValue();
        }

        for (size_t i = 0; i < ramps.size(); ++i)
            segments[i] = lineariseBlock (ramps[i], numSamples);

        mixSegment = lineariseBlock (mixSmoother, numSamples);
    }

    bool EngineSmoothers::advanceSample() noexcept
    {
        for (int k = 0; k < numRampingNow; ++k)
        {
            const auto i = (size_t) rampingNow[(size_t) k];
            current[i] = smoothers[i].getNextValue();
        }

        return numRampingNow > 0;
    }

    void EngineSmoothers::skip (int numSamples) noexcept
    {
        for (auto& s : smoothers)
            s.skip (numSamples);

        for (auto& r : ramps)
            r.skip (numSamples);

        mixSmoother.skip (numSamples);

        for (size_t i = 0; i < smoothers.size(); ++i)
            current[i] = smoothers[i].getCurrentValue();

        segments = {};
        mixSegment = {};
    }
}
