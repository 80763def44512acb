#pragma once

#include "engine/DynamicsConstants.h"
#include "engine/FollowerState.h"

namespace tolo
{
    /** What a path's level detector works on over a stretch: the path, the levels to measure
        (magnitudes, >= 0) and the samples whose polarity matters, and where it writes each
        sample's linear level (0..64) and the RMS as it stood at that sample. */
    struct DetectorRun
    {
        FollowerState& path;
        const float* magnitudes;
        const float* signedSamples;
        float* levels;
        float* rmsLevels;
    };

    /** A path's level detector over a stretch of samples: an asymmetric rectifier, a blend of
        peak and RMS, a shaping curve, a gentle saturation and a memory that jumps up at once and
        decays. Every intermediate that goes non-finite is replaced, so one bad sample never
        sticks in the path's states.

        Only the two memories (the mean square and the decaying peak) carry from one sample to
        the next; they run in short loops of their own, and everything between them runs as
        loops the compiler vectorises. Maths: FastMaths or ExactMaths. */
    template<typename Maths>
    void detectLevels (const DetectorRun& run, const DynamicsConstants& constants, const BlockTuning& tuning,
                       int numSamples) noexcept;

    /** Two paths' detectors over stretches of the same length, each measuring exactly what it
        measures alone; their memories step in one loop, so that the two chains from one sample
        to the next run side by side. */
    template<typename Maths>
    void detectLevels (const DetectorRun& first, const DetectorRun& second, const DynamicsConstants& constants,
                       const BlockTuning& tuning, int numSamples) noexcept;

    /** The detector for one sample: its level. */
    template<typename Maths>
    inline float detectLevel (FollowerState& path, const DynamicsConstants& constants, const BlockTuning& tuning,
                              float magnitude, float signedSample) noexcept
    {
        float level, rms;
        detectLevels<Maths> ({ path, &magnitude, &signedSample, &level, &rms }, constants, tuning, 1);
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
