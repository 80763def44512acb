#pragma once

#include "LevelTrace.h"
#include "plugin/ToloAudioProcessor.h"
#include <functional>

namespace tolo::render
{
    struct RenderSummary
    {
        float inputPeakDb = -100.0f;
        float outputPeakDb = -100.0f;
        float deepestGainReductionDb = 0.0f; // the lowest value the gain-reduction meters showed
        float averageGainReductionDb = 0.0f; // their mean over time
        LevelTrace trace;
        double secondsOfAudio = 0.0;
        double secondsTaken = 0.0;

        double realtimeFactor() const { return secondsTaken > 0.0 ? secondsOfAudio / secondsTaken : 0.0; }
    };

    /** Largest absolute sample in decibels, -100 for silence. */
    float peakDecibels (const juce::AudioBuffer<float>& audio);

    /** Asks the processor for a mono or stereo main bus pair; false when it refuses. */
    bool setChannelLayout (juce::AudioProcessor& processor, int numChannels);

    /** Plays audio through the processor in place, the way a host does: one prepareToPlay,
        processBlock in host-sized blocks, releaseResources at the end. progress gets the
        fraction done after every block. */
    RenderSummary renderOffline (ToloAudioProcessor& processor, juce::AudioBuffer<float>& audio, double sampleRate,
                                 int blockSize, const std::function<void (double)>& progress = {});
}
