#pragma once

#include "engine/DynamicsConstants.h"
#include "engine/FollowerState.h"

namespace tolo
{
    /** A path's level detector over a stretch of samples: an asymmetric rectifier, a blend of
        peak and RMS, a shaping curve, a gentle saturation and a memory that jumps up at once and
        decays. magnitudes are the levels to measure (>= 0), signedSamples decide the polarity.
        Writes each sample's linear level (0..64) to levels and the RMS as it stood at that
        sample to rmsLevels; every intermediate that goes non-finite is replaced, so one bad
        sample never sticks in the path's states.

        Only the two memories (the mean square and the decaying peak) carry from one sample to
        the next; they run in short loops of their own, and everything between them runs as
        loops the compiler vectorises. */
    void detectLevels (FollowerState& path, const DynamicsConstants& block, const BlockTuning& tuning,
                       const float* magnitudes, const float* signedSamples, int numSamples,
                       float* levels, float* rmsLevels) noexcept;

    /** The detector for one sample: its level. */
    inline float detectLevel (FollowerState& path, const DynamicsConstants& block, const BlockTuning& tuning,
                              float magnitude, float signedSample) noexcept
    {
        float level, rms;
        detectLevels (path, block, tuning, &magnitude, &signedSample, 1, &level, &rms);
        return level;
    }

    /** The level the linked detector measures from the two channels' magnitudes: their mean at
        behaviour 0, the louder one at 1, beyond the louder one up to 3. */
    inline float linkMagnitude (float left, float right, float behaviour) noexcept
    {
        const auto mean = (left + right) / 2.0f;
        return mean + behaviour * ((left > right ? left : right) - mean);
    }
}
