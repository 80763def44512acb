#pragma once

#include "engine/BlockParameters.h"
#include "engine/ColourStages.h"
#include "engine/EngineSmoothers.h"
#include "engine/NearOnePower.h"

namespace tolo
{
    /** The release's shape as the smoothed tuning sets it: the steepness of the crossfade between
        the release's two stages, the two shoulders at the start of a release and the rounded
        late tail. */
    struct ReleaseShaping
    {
        float stageSteepness = 0.0f;
        float attackShoulderStrength = 0.0f, attackShoulderExponent = 1.0f, attackShoulderSeconds = 0.0f;
        float releaseShoulderStrength = 0.0f, releaseShoulderExponent = 1.0f, releaseShoulderSeconds = 0.0f;
        float roundnessStrength = 0.0f, roundnessExponent = 1.0f, lateTailStart = 0.5f;
        float tailWeightScale = 1.0f; // the late tail's window per second of release

        // Reciprocals of the shoulders' lengths and of the late tail's share of its window,
        // which the release divides by every sample.
        float inverseAttackShoulderSeconds = 0.0f, inverseReleaseShoulderSeconds = 0.0f, inverseLateTailSpan = 2.0f;
    };

    /** Values the stages need every sample, computed from the smoothed controls. */
    struct DerivedValues
    {
        float releaseActivation = 1.0f;
        float compressionEven = 1.0f;
        float compressionOdd = 1.0f;
        // The attack coefficient's power: positive half-waves attack a little faster than
        // negative ones. Index 0 for a sample at or above zero, 1 below it.
        std::array<NearOnePower, 2> attackPowers { NearOnePower (1.2f), NearOnePower (0.8f) };
        float massCoefficient = 0.0f;
        float pushTrim = 1.0f; // -10 dB at full PUSH
        float glowTrim = 1.0f; // -12 dB at full GLOW
        float vintageTrim = 1.0f; // -3 dB at full vintage amount
        float smashTrim = 1.0f; // -3 dB at full SMASH
        ColourStages::PushDrive pushDrive;
        ColourStages::GlowDrive glowDrive;
        ReleaseShaping releaseShaping;
    };

    DerivedValues computeDerivedValues (const EngineSmoothers::SmoothedValues& smoothed, float vintageAmount,
                                        const BlockTuning& tuning, float sampleRate) noexcept;
}
