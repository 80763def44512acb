#pragma once

#include "engine/EngineSmoothers.h"
#include <optional>

namespace tolo
{
    /** A very slow random wander of the input gain (±0.5 %), as an analogue unit's input stage
        drifts. Every 50 ms a new gain is drawn per channel and glided to over 23 ms; linked
        channels share the same draw so the stereo image stays put. */
    class InputDrift
    {
    public:
        /** Reseeds the generator (randomly unless a fixed seed was asked for) and centres the drift. */
        void prepare (double sampleRate);

        /** A fixed seed makes two renders of the same input identical; nullopt seeds randomly. */
        void setFixedSeed (std::optional<juce::int64> seed) noexcept { fixedSeed = seed; }

        /** Glides both channels back to unity and restarts the period: used while bypassed. */
        void freeze() noexcept;

        /** One sample of the draw schedule. Inline, as it mostly only counts down, once per
            sample. */
        void update (bool linked) noexcept
        {
            if (countdown > 0)
            {
                --countdown;
                return;
            }

            drawTargets (linked);
        }

        float nextGain (int channel) noexcept { return smoothers[(size_t) channel].getNextValue(); }

        /** Moves the glides numSamples on without drawing. */
        void skip (int numSamples) noexcept;

    private:
        float draw() noexcept;

        /** New gains to glide to, and the next period's count. */
        void drawTargets (bool linked) noexcept;

        juce::Random random;
        std::optional<juce::int64> fixedSeed;
        std::array<LinearSmoother, 2> smoothers;
        int period = 1;
        int countdown = 1;
    };
}
