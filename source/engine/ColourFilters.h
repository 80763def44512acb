#pragma once

#include "engine/Biquad.h"
#include <juce_dsp/juce_dsp.h>

namespace tolo
{
    /** The fixed tone filters of the colour stages, one instance per channel for each row;
        the two channels of a row share one set of coefficients. */
    class ColourFilters
    {
    public:
        enum Row
        {
            inputLowShelf60,
            inputHighShelf10k,
            vintageLowPass4500,
            pushPeak1500,
            glowHighShelf9000,
            glowLowShelf150,
            glowPeak750,
            glowPeak60,
            outputPeak150,
            outputPeak750,
            outputHighShelf1500,
            dcHighPass15,
            numRows
        };

        /** Designs every row for this rate and clears every filter. */
        void prepare (double sampleRate);

        float process (Row row, int channel, float x) noexcept
        {
            return states[(size_t) row][(size_t) channel].process (coefficients[(size_t) row], x);
        }

    private:
        std::array<BiquadCoefficients, numRows> coefficients;
        std::array<std::array<Biquad, 2>, numRows> states;
    };

    /** A design frequency kept safely below Nyquist, so that low sample rates still get stable
        filters; at usual rates every frequency stays what it is. */
    inline float belowNyquist (float frequency, double sampleRate) noexcept
    {
        return juce::jmin (frequency, 0.45f * (float) sampleRate);
    }
}
