#pragma once

#include "DemoSignal.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace tolo::test
{
    /** The demo groove at 48 kHz as a stereo buffer, rendered once per process. */
    inline const juce::AudioBuffer<float>& demoGroove()
    {
        static const auto groove = []
        {
            const auto channels = DemoSignal::render (48000.0);
            juce::AudioBuffer<float> buffer (2, (int) channels[0].size());

            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, channels[(size_t) channel].data(), buffer.getNumSamples());

            return buffer;
        }();

        return groove;
    }
}
