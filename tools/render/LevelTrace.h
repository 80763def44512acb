#pragma once

#include <vector>

namespace tolo::render
{
    /** Levels over the course of a render, one point per host block: what went in, what came
        out, and the gain reduction the plug-in's meters showed. */
    struct LevelTrace
    {
        double secondsPerPoint = 0.0;
        std::vector<float> inputPeakDb;
        std::vector<float> outputPeakDb;
        std::vector<float> gainReductionDb; // 0 or below

        void add (float inputDb, float outputDb, float reductionDb)
        {
            inputPeakDb.push_back (inputDb);
            outputPeakDb.push_back (outputDb);
            gainReductionDb.push_back (reductionDb);
        }

        bool isEmpty() const noexcept { return gainReductionDb.empty(); }
    };
}
