#pragma once

#include "engine/DynamicsConstants.h"

namespace tolo
{
    /** The deepest gain reduction the engine applies: -55 dB. */
    inline constexpr float minimumGain = 0.00177827943f;

    /** A follower level in decibels, -100..60; a non-finite level reads as the threshold. */
    float levelToDb (float level, const DynamicsConstants& constants) noexcept;

    /** The static curve: threshold, ratio and knee, deepened above two level splits (the second
        only on negative half-waves of polaritySample). Returns the target gain, linear 0..1. */
    float computeGain (float levelDb, float polaritySample, const DynamicsConstants& constants,
                       float compressionEven, float compressionOdd) noexcept;

    /** The target gain for a follower level: the static curve, or straight away no reduction
        for a level below the knee. */
    inline float targetGain (float level, float polaritySample, const DynamicsConstants& constants,
                             float compressionEven, float compressionOdd) noexcept
    {
        if (level < constants.belowKneeLevel)
            return 1.0f;

        return computeGain (levelToDb (level, constants), polaritySample, constants, compressionEven, compressionOdd);
    }

    /** One step of the gain smoother: attack toward more reduction, release toward less. */
    float smoothGain (float previous, float target, const DynamicsConstants& constants) noexcept;
}
