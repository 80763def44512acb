/*
 * Accumulates peak and sum of squares over finite samples only, counting NaN and infinity apart,
 * and turns both into dBFS when asked.
 */
#include "LevelStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolo::lv2host
{
    namespace
    {
        double toDb (double gain)
        {
            return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
        }
    }

    void LevelStats::add (const float* samples, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const double sample = samples[i];

            if (! std::isfinite (sample))
            {
                ++nonFiniteSamples;
                continue;
            }

            peak = std::max (peak, std::abs (sample));
            sumOfSquares += sample * sample;
            ++finiteSamples;
        }
    }

    double LevelStats::peakDb() const
    {
        return toDb (peak);
    }

    double LevelStats::rmsDb() const
    {
        // With no finite samples the mean is undefined, so the level falls back to toDb (0.0),
        // which is minus infinity.
        return finiteSamples > 0 ? toDb (std::sqrt (sumOfSquares / (double) finiteSamples)) : toDb (0.0);
    }
}
