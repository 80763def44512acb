#pragma once

#include "engine/Biquad.h"
#include "engine/EngineSmoothers.h"

namespace tolo
{
    /** The detector's switchable filters: a 10..250 Hz high-pass that keeps low end from
        pumping the compressor and a fixed 3 kHz low-pass, for each channel of both detector
        paths (linked and dual mono), so crossfading between the paths never disturbs either.
        The four high-passes share one set of coefficients, as do the four low-passes; a new
        high-pass frequency rewrites those coefficients in place, so the audio thread never
        allocates and running filters keep their state. */
    class SidechainFilters
    {
    public:
        enum Path
        {
            linkedPath,
            dualPath
        };

        /** Clears every filter and designs both filters for this rate; hpfIndex 0 designs 10 Hz. */
        void prepare (float newSampleRate, int hpfIndex);

        /** Redesigns the high-pass when a new index asks for a frequency 0.25 Hz or more away. */
        void followIndex (int hpfIndex) noexcept;

        /** Sets the on/off ramps of the block that is about to run. */
        void setSwitches (const RampSegment& hpfOn, const RampSegment& lpfOn) noexcept;

        /** A run of a channel of a path in place, from sample startSample of the block. A filter
            whose switch is off and not moving is not run at all, so its state waits for it to
            come back on. */
        void process (Path path, int channel, float* samples, int startSample, int numSamples) noexcept;

        /** One sample of a channel of a path, at sample n of the block. */
        float process (Path path, int channel, float x, int n) noexcept
        {
            process (path, channel, &x, n, 1);
            return x;
        }

        /** Whether either filter runs in this block; if not, process gives back every sample as it is. */
        bool isFiltering() const noexcept { return highPassActive || lowPassActive; }

        float getHighPassFrequency() const noexcept { return highPassFrequency; }

    private:
        void designHighPass (float frequency) noexcept;

        float sampleRate = 48000.0f;
        float highPassFrequency = 0.0f;
        BiquadCoefficients highPassCoefficients, lowPassCoefficients;
        Biquad highPass[2][2], lowPass[2][2];
        RampSegment highPassOn, lowPassOn;
        bool highPassActive = false, lowPassActive = false;
    };
}
