#pragma once

#include "engine/Biquad.h"
#include <juce_dsp/juce_dsp.h>

namespace tolo
{
    /** The fixed tone filters of the colour stages, both channels of a row stepped together;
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

        /** Both channels through the given rows in turn. Between the rows the signal stays in
            double precision, as in one higher-order filter. */
        template<typename... Rows>
        StereoSample process (StereoSample x, Rows... rows) noexcept
        {
            auto lanes = StereoBiquad::toLanes (x);
            ((lanes = states[(size_t) rows].process (coefficients[(size_t) rows], lanes)), ...);
            return StereoBiquad::toSample (lanes);
        }

    private:
        std::array<BiquadCoefficients, numRows> coefficients;
        std::array<StereoBiquad, numRows> states;
    };

    /** A design frequency kept safely below Nyquist, so that low sample rates still get stable
        filters; at usual rates every frequency stays what it is. */
    inline float belowNyquist (float frequency, double sampleRate) noexcept
    {
        return juce::jmin (frequency, 0.45f * (float) sampleRate);
    }
}
