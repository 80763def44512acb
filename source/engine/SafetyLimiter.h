#pragma once

#include "engine/EngineSmoothers.h"
#include <array>

namespace tolo
{
    /** Keeps every output sample just under full scale: instant attack, a one-pole release of
        150 ms ("Safe") or 10 ms ("Aggro"), then a hard ceiling. Switched off, it fades out over
        20 ms and only then stops; the mode it runs in stays latched until that fade ends. */
    class SafetyLimiter
    {
    public:
        enum Mode
        {
            off = 0,
            safe = 1,
            aggro = 2
        };

        static constexpr float threshold = 0.998849392f; // -0.01 dBFS
        static constexpr float ceiling = 0.999654591f; // -0.003 dBFS

        /** Latches the mode the host asks for, even "Off", and clears the gains. */
        void prepare (double sampleRate, int mode) noexcept;

        /** Block start: follows the host's mode unless it is "Off", then recomputes the release
            coefficient if the mode or the rate changed. */
        void latch (int mode, double sampleRate) noexcept;

        bool isRunning() const noexcept { return latchedMode != off; }
        int getLatchedMode() const noexcept { return latchedMode; }
        float getReleaseCoefficient() const noexcept { return releaseCoefficient; }
        float getGain (int channel) const noexcept { return gains[(size_t) channel]; }

        /** The ramps of the block about to run: how far the limiter is switched on, and its
            release coefficient gliding between modes. */
        void setRamps (const RampSegment& on, const RampSegment& coefficient) noexcept;

        /** One sample of a channel, at sample n of the block. */
        float process (int channel, float y, int n) noexcept;

        /** The channels' samples startSample to startSample + numSamples of the block, in place;
            each channel's gain stays in a register through the run. */
        void process (float* const* channels, int numChannels, int startSample, int numSamples) noexcept;

        /** End of a block: once "Off" was asked for and the fade-out is over, the limiter stops. */
        void endLatchIfFadedOut (int blockMode, bool fadeOutOver) noexcept;

        void resetGains() noexcept { gains = { 1.0f, 1.0f }; }

    private:
        void computeCoefficient (double sampleRate) noexcept;

        /** One sample through a channel whose gain is gain, with the ramps' values at it: the
            release coefficient and how far the limiter is switched on. */
        float limitSample (float& gain, float y, float release, float on) const noexcept;

        /** The channels of a run, in place; rampsAt (n) gives the release coefficient and how
            far the limiter is switched on at sample n. */
        template<int numChannels, typename Ramps>
        void limitRun (float* const* channels, int startSample, int numSamples, Ramps&& rampsAt) noexcept;

        int latchedMode = safe;
        int coefficientMode = safe;
        double coefficientRate = 0.0;
        float releaseCoefficient = 0.0f;
        std::array<float, 2> gains { 1.0f, 1.0f };
        RampSegment onRamp, coefficientRamp;
    };
}
