#pragma once

#include "engine/BlockParameters.h"
#include "engine/DerivedValues.h"
#include "engine/EngineSmoothers.h"
#include "engine/MathsForms.h"
#include "engine/ReleaseShapeTable.h"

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

        // Divisors the followers use every sample, as reciprocals: a multiply costs a fraction of
        // a division. The threshold is never below -50 dB, so the guards against a zero
        // threshold never act.
        float inverseThreshold = 1.0f / 0.316227766f; // over the threshold
        float inverseDepthSpan = 0.5f / 0.316227766f; // over twice the threshold
        float attackSeconds = 0.0f, releaseSeconds = 0.0f, releasePosition = 0.0f;
        bool vintage = false;

        // Level detector.
        float detectorCoefficient = 0.0f, memoryCoefficient = 0.0f;
        float peakWeight = 0.0f, rmsWeight = 0.0f, weightNorm = 1.0f;

        // Envelope follower.
        float hitCoefficient = 0.0f, peakHoldCoefficient = 0.0f, bounceCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;

        // The attack coefficient as its distance below 1: the fast coefficient's, and how far a
        // full jump moves it toward the blend of the fast and the slow one. Kept as distances,
        // so that each sample needs one multiply-add to place its coefficient between them.
        float attackFastDistance = 1.0f, attackJumpDistance = 0.0f;
        int holdSamples = 0;

        // Release engine.
        float fastFloorCoefficient = 0.0f, slowFloorCoefficient = 0.0f;
        float inverseTailSpan = 1.0f; // over the part of the release the tail takes

        // Gain computer.
        float gainAttackCoefficient = 0.0f, gainReleaseCoefficient = 0.0f;
        float kneeWidth = 6.0f, ratio = 4.0f, kneeExponent = 1.0f;
        float split1Db = -28.0f, split2Db = -16.0f;

        /** A level safely below the start of the knee: the curve gives no reduction there, so
            the gain computer can skip its logarithm. */
        float belowKneeLevel = 0.0f;
    };

    /** The block's constants, worked out with Maths (FastMaths or ExactMaths). */
    template<typename Maths>
    DynamicsConstants makeDynamicsConstants (const BlockParameters& block, const BlockTuning& tuning, float sampleRate) noexcept;

    /** What one sample of the dynamics stages reads: the block constants, the block tuning and
        the smoothed and derived values of the current sample. */
    struct DynamicsInputs
    {
        const DynamicsConstants& constants;
        const BlockTuning& tuning;
        const EngineSmoothers::SmoothedValues& smoothed;
        const DerivedValues& derived;
        const ReleaseShapeTable& releaseShapeTable;

        float get (EngineSmoothers::Smoothed s) const noexcept { return smoothed[(size_t) s]; }
    };
}
