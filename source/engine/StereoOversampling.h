#pragma once

#include "engine/Biquad.h"
#include "engine/HalfBandStep.h"
#include <vector>

namespace tolo
{
    /** Two channels taken up to 2, 4 or 8 times the sample rate and back down, a stretch of
        samples at a time, through a chain of half-band steps; beside them, the two channels of
        the dry signal take the same way untouched, so that they keep in step and in phase with
        the processed ones (the filters are not linear in phase, so a plain delay would not).

        Between up() and down() the stretch is a run of stereo samples at the higher rate, both
        channels side by side, as the colour stages take them. */
    class StereoOversampling
    {
    public:
        /** oversamplingFactor: 2, 4 or 8; longestStretch: the most samples up() is given at
            once. Allocates everything the processing needs. */
        StereoOversampling (int oversamplingFactor, int longestStretch);

        int getFactor() const noexcept { return factor; }

        /** The delay of up() then down() at low frequencies, in samples at the host's rate:
            a fraction, which the caller rounds up to whole samples with setRoundingDelay(). */
        double getLatency() const noexcept { return latency; }

        /** A further delay of less than two samples, at the end of down(), on the processed and
            the dry signal alike: a first-order all-pass (Thiran) delay, flat in level. */
        void setRoundingDelay (double samples) noexcept;

        /** Clears the filters, as for a new stream. */
        void reset() noexcept;

        /** Takes numSamples (at most maxStretch) samples of the processed and of the dry signal
            up; returns the factor × numSamples samples of the processed run, which the caller
            may change in place before down(). */
        StereoSample* up (const StereoSample* input, const StereoSample* dry, int numSamples) noexcept;

        /** Brings both runs back down into numSamples samples each. */
        void down (StereoSample* output, StereoSample* dry, int numSamples) noexcept;

        /** The filter settings of each step, from the host's rate up: the first keeps the
            audible band flat to 18 kHz at 44.1 kHz and stops its harmonics from folding back;
            the later ones only need to clear what lies above the first step's band. */
        struct StepDesign
        {
            float transitionWidth, stopbandDb;
        };

        static constexpr StepDesign firstStep { 0.06f, -90.0f };
        static constexpr StepDesign laterSteps { 0.1f, -90.0f };

    private:
        using Lanes = HalfBandStep::Lanes;

        const int factor, maxStretch;
        std::vector<HalfBandStep> steps;
        std::vector<std::vector<Lanes>> rates; // the stretch at the host's rate, then after each step up
        std::vector<StereoSample> run;
        double latency = 0.0;

        bool rounds = false;
        float roundingCoefficient = 0.0f;
        Lanes roundingInput = Lanes::expand (0.0f), roundingOutput = Lanes::expand (0.0f);
    };
}
