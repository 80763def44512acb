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
        int latencySamples = 0; // the plug-in's delay, compensated in the output
        double secondsOfAudio = 0.0;
        double secondsTaken = 0.0;
        juce::String error; // why the render stopped before the end; empty when it went through
        bool interrupted = false; // stopped because keepGoing said so

        double realtimeFactor() const { return secondsTaken > 0.0 ? secondsOfAudio / secondsTaken : 0.0; }
    };

    /** Where a render takes its audio from and where it puts it, one host block at a time. Each
        function gets a buffer of exactly the block's length and returns an error message, or
        empty to go on. */
    struct RenderStreams
    {
        std::function<juce::String (juce::AudioBuffer<float>& block)> readInput; // fills the block
        std::function<juce::String (const juce::AudioBuffer<float>& block)> writeDry; // optional: the block as it was read
        std::function<juce::String (const juce::AudioBuffer<float>& block)> writeOutput; // the processed block
        std::function<bool (double fractionDone)> keepGoing; // optional: called after every block; false stops the render
    };

    /** Largest absolute sample in decibels, -100 for silence. */
    float peakDecibels (const juce::AudioBuffer<float>& audio);

    /** Asks the processor for a mono or stereo main bus pair; false when it refuses. */
    bool setChannelLayout (juce::AudioProcessor& processor, int numChannels);

    /** Plays numFrames frames through the processor the way a host does: one prepareToPlay,
        processBlock in host-sized blocks, releaseResources at the end. The output is written
        aligned with the input and as long as it, the plug-in's reported delay compensated as a
        host does. Only one block of audio is held at a time, so memory does not grow with the
        length. */
    RenderSummary renderOffline (ToloAudioProcessor& processor, int numChannels, juce::int64 numFrames, double sampleRate,
                                 int blockSize, const RenderStreams& streams);
}
