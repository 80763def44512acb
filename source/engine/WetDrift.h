#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolo
{
    /** A very slow, slightly different saturation wander on each channel of the processed signal:
        two table-driven curves whose periods (about 137 s and 108 s at 48 kHz) never line up.
        The phases only move while the effect is on and are kept across preparation. */
    class WetDrift
    {
    public:
        float process (int channel, float x) noexcept;

        /** A run of one channel's samples in place. */
        void process (int channel, float* samples, int numSamples) noexcept;

        std::uint32_t getPhase (int channel) const noexcept { return phases[(std::size_t) channel]; }

        /** The modulation value (-1..1) the table gives at a phase. */
        static float tableValue (int channel, std::uint32_t phase) noexcept;

    private:
        std::array<std::uint32_t, 2> phases { 0x87654321u, 0x12345678u };
    };
}
