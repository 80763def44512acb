#pragma once

#include <array>
#include <vector>

namespace tolo
{
    /** A ten-second stereo groove of synthesised drums and bass, made to exercise a compressor:
        punchy transients, sustained low end, quiet and loud passages. Deterministic: the same
        call always returns the same samples.

        Five bars at 120 BPM: drums alone and quieter in bar 1, the full groove in bars 2-4 with
        a half-bar break of bass and hats only, then the loudest bar, fading out over the last
        0.2 s. The mix is normalised so the louder channel peaks at exactly -1 dBFS.
    */
    struct DemoSignal
    {
        static constexpr double defaultSampleRate = 48000.0;
        static constexpr double lengthSeconds = 10.0;

        /** Returns {left, right}, each lengthSeconds * sampleRate samples long (rounded).
            A non-positive sample rate gives two empty channels. */
        static std::array<std::vector<float>, 2> render (double sampleRate = defaultSampleRate);
    };
}
