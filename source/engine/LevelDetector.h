#pragma once

#include "engine/DynamicsConstants.h"
#include "engine/FollowerState.h"

namespace tolo
{
    /** One step of a path's level detector: an asymmetric rectifier, a blend of peak and RMS,
        a shaping curve, a gentle saturation and a memory that jumps up at once and decays.
        magnitude is the level to measure (>= 0), signedSample decides the polarity. Returns a
        linear level within 0..64; every intermediate that goes non-finite is replaced, so one
        bad sample never sticks in the path's states. */
    float detectLevel (FollowerState& path, const DynamicsConstants& block, const BlockTuning& tuning,
                       float magnitude, float signedSample) noexcept;

    /** The level the linked detector measures from the two channels' magnitudes: their mean at
        behaviour 0, the louder one at 1, beyond the louder one up to 3. */
    inline float linkMagnitude (float left, float right, float behaviour) noexcept
    {
        const auto mean = (left + right) / 2.0f;
        return mean + behaviour * ((left > right ? left : right) - mean);
    }
}
