#pragma once

#include <cstddef>

namespace tolo::lv2host
{
    /** Peak and RMS of a stream of samples, with non-finite samples counted and left out. */
    struct LevelStats
    {
        double peak = 0.0, sumOfSquares = 0.0;
        size_t finiteSamples = 0, nonFiniteSamples = 0;

        void add (const float* samples, size_t count);

        double peakDb() const; // dBFS; -inf when nothing but silence was seen
        double rmsDb() const;
    };
}
