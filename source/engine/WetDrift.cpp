/*
 * Gives each of the two channels a slowly wandering saturation. Every sample, process advances
 * that channel's 32-bit phase by a fixed step. tableValue turns the phase into a linearly
 * interpolated reading of the channel's table, and that reading sets two of the arguments passed
 * to biasedSaturate. The phases are the only state, and they move only when process is called.
 */
#include "engine/WetDrift.h"
#include "engine/EngineMath.h"
#include "engine/WetDriftTables.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        // Coprime phase steps keep the two channels' cycles from ever lining up.
        constexpr std::uint32_t phaseSteps[2] { 653u, 827u };
        // The top 32 - 21 = 11 bits of a phase pick the table entry and the low 21 bits the
        // position between it and the next. A full cycle is 2^32 / 653 ≈ 6.58 million samples on
        // channel 0, about 137 s at 48 kHz.
        constexpr int fractionBits = 21;
        constexpr std::uint32_t fractionMask = (1u << fractionBits) - 1u;
        constexpr float fractionScale = 1.0f / (float) (1u << fractionBits);
    }

    float WetDrift::tableValue (int channel, std::uint32_t phase) noexcept
    {
        const auto& table = wetDriftTable[channel];
        const auto k = (int) (phase >> fractionBits);
        // The fraction lies in 0..1: a low part of 2^20 gives 0.5.
        const auto f = (float) (phase & fractionMask) * fractionScale;
        const auto a = table[k];
        // The last entry interpolates toward the first, so the curve stays continuous where the
        // phase wraps.
        const auto b = table[(k + 1) % wetDriftTableSize];
        return a + (b - a) * f;
    }

    float WetDrift::process (int channel, float x) noexcept
    {
        auto& phase = phases[(size_t) channel];
        // Unsigned overflow wraps modulo 2^32, which is what closes each cycle.
        phase += phaseSteps[channel];

        const auto v = tableValue (channel, phase);
        // For v in -1..1, the second argument runs from 1.004 to 1.012 and the third from -0.0012
        // to 0.0012, while the last stays 0.01.
        return biasedSaturate (x, 1.008f + 0.004f * v, 0.0012f * v, 0.01f);
    }

    TOLO_TARGET_CLONES void WetDrift::process (int channel, float* samples, int numSamples) noexcept
    {
        // channel must be 0 or 1, since both the phases and the steps have two entries.
        for (int n = 0; n < numSamples; ++n)
            samples[n] = process (channel, samples[n]);
    }
}
