#pragma once

#include "engine/ColourFilters.h"
#include "engine/StereoOversampling.h"

namespace tolo
{
    /** What the colour stages need to run at one oversampling factor: their filters designed for
        the higher rate, the chains that take the signal (and the dry signal beside it) up and
        down around the input stages and around the output stages, and room for a stretch's
        per-sample values at the higher rate. */
    struct OversampledColour
    {
        OversampledColour (int oversamplingFactor, int maxStretch);

        /** Designs the filters for factor × sampleRate and clears every state. */
        void prepare (double sampleRate);

        /** Clears every state, as for a new stream, without redesigning. */
        void reset() noexcept;

        /** The delay the processed and the dry signal gain, in whole samples: the two chains'
            delays, rounded up by the output chain. */
        int getLatency() const noexcept { return latency; }

        const int factor;
        ColourFilters filters;
        StereoOversampling inputStages, outputStages;

        std::vector<float> amounts; // a ramped stage's amount at each oversampled sample
        std::vector<float> driven; // both channels of each oversampled sample, side by side

    private:
        int latency = 0;
    };
}
