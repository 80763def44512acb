#pragma once

#include "engine/BlockParameters.h"
#include "engine/DerivedValues.h"
#include "engine/EngineSmoothers.h"

namespace tolo
{
    /** The release variants: each has its own stage split and stage speeds. */
    enum class ReleaseVariant
    {
        vintageLinked,
        classicLinked,
        vintageChannel,
        classicChannel
    };

    /** Which detector path a follower step works on: the linked one or a channel's own. */
    enum class PathKind
    {
        linked,
        channel
    };

    /** Everything the detector, the followers, the release engine and the gain computer derive
        from the controls once per block. */
    struct DynamicsConstants
    {
        float sampleRate = 48000.0f;
        float secondsPerSample = 1.0f / 48000.0f;

        float thresholdDb = -10.0f, thresholdLin = 0.316227766f;
        float attackSeconds = 0.0f, releaseSeconds = 0.0f, releasePosition = 0.0f;
        bool vintage = false;

        // Level detector.
        float detectorCoefficient = 0.0f, memoryCoefficient = 0.0f;
        float peakWeight = 0.0f, rmsWeight = 0.0f, weightNorm = 1.0f;

        // Envelope follower.
        float hitCoefficient = 0.0f, peakHoldCoefficient = 0.0f, bounceCoefficient = 0.0f;
        float attackFastCoefficient = 0.0f, attackSlowCoefficient = 0.0f, releaseCoefficient = 0.0f;
        int holdSamples = 0;

        // Release engine.
        float fastFloorCoefficient = 0.0f, slowFloorCoefficient = 0.0f;

        // Gain computer.
        float gainAttackCoefficient = 0.0f, gainReleaseCoefficient = 0.0f;
        float kneeWidth = 6.0f, ratio = 4.0f, kneeExponent = 1.0f;
        float split1Db = -28.0f, split2Db = -16.0f;

        /** A level safely below the start of the knee: the curve gives no reduction there, so
            the gain computer can skip its logarithm. */
        float belowKneeLevel = 0.0f;
    };

    DynamicsConstants makeDynamicsConstants (const BlockParameters& block, const BlockTuning& tuning, float sampleRate) noexcept;

    /** What one sample of the dynamics stages reads: the block constants, the block tuning and
        the smoothed and derived values of the current sample. */
    struct DynamicsInputs
    {
        const DynamicsConstants& block;
        const BlockTuning& tuning;
        const EngineSmoothers::SmoothedValues& smoothed;
        const DerivedValues& derived;

        float get (EngineSmoothers::Smoothed s) const noexcept { return smoothed[(size_t) s]; }
    };
}
