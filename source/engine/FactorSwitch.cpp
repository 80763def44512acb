/*
 * Runs the fade-out, switch and fade-in cycle one block at a time: factorForBlock starts a
 * fade-out when a new factor is requested and takes that factor up once the gain has reached zero.
 * applyFade then ramps the shared gain per sample, so a fade may span several blocks.
 */
#include "engine/FactorSwitch.h"
#include <algorithm>

namespace tolo
{
    void FactorSwitch::prepare (double sampleRate, int factor) noexcept
    {
        active = requested = factor;
        phase = Phase::steady;
        gain = 1.0f;
        // At 48 kHz the fade lasts 240 samples, a step of 1/240; the max keeps the step at most 1
        // at very low rates.
        step = 1.0f / (float) std::max (1.0, fadeSeconds * sampleRate);
    }

    void FactorSwitch::jumpTo (int factor) noexcept
    {
        active = requested = factor;
        phase = Phase::steady;
        gain = 1.0f;
    }

    int FactorSwitch::factorForBlock (bool& switched) noexcept
    {
        switched = false;

        if (phase == Phase::fadingOut && gain <= 0.0f)
        {
            switched = active != requested;
            active = requested;
            phase = Phase::fadingIn;
        }
        else if (requested != active)
        {
            phase = Phase::fadingOut;
        }

        return active;
    }

    void FactorSwitch::applyFade (float* const* channels, int numChannels, int numSamples) noexcept
    {
        if (phase == Phase::steady)
            return;

        for (int n = 0; n < numSamples; ++n)
        {
            gain = phase == Phase::fadingOut ? std::max (0.0f, gain - step) : std::min (1.0f, gain + step);

            for (int i = 0; i < numChannels; ++i)
                channels[i][n] *= gain;
        }

        if (phase == Phase::fadingIn && gain >= 1.0f)
            phase = Phase::steady;
    }
}
