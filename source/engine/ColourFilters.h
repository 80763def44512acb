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

        /** Designs every row for factor × baseRate, with the response each has at baseRate, and
            clears every filter: the colour stages sound the same oversampled. */
        void prepareOversampled (double baseRate, int factor);

        /** Clears every filter. */
        void reset() noexcept;

        /** Both channels through some rows in turn, over a run of samples. Between the rows the
            signal stays in double precision, as in one higher-order filter. The rows'
            coefficients and states are copied in when the run begins, so the compiler keeps
            them in registers through the loop rather than storing and reloading each state
            every sample; the states are written back when the run ends. */
        template<Row... rows>
        class Run
        {
        public:
            explicit Run (ColourFilters& filtersToRun) noexcept
                : filters (filtersToRun),
                  runCoefficients { filtersToRun.coefficients[(size_t) rows]... },
                  runStates { filtersToRun.states[(size_t) rows]... }
            {
            }

            ~Run()
            {
                size_t i = 0;
                ((filters.states[(size_t) rows] = runStates[i++]), ...);
            }

            Run (const Run&) = delete;
            Run& operator= (const Run&) = delete;

            /** The run's next sample. */
            StereoSample process (StereoSample x) noexcept
            {
                auto lanes = StereoBiquad::toLanes (x);

                for (size_t i = 0; i < sizeof...(rows); ++i)
                    lanes = runStates[i].process (runCoefficients[i], lanes);

                return StereoBiquad::toSample (lanes);
            }

        private:
            ColourFilters& filters;
            std::array<BiquadCoefficients, sizeof...(rows)> runCoefficients;
            std::array<StereoBiquad, sizeof...(rows)> runStates;
        };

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
