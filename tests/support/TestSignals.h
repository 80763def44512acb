#pragma once

#include "plugin/ToloAudioProcessor.h"

namespace tolo::test
{
    /** A sine of the given level (linear peak) and frequency, the same on every channel. */
    juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate,
                                       float frequency = 440.0f, float peak = 0.5f);

    /** Deterministic noise, different on every channel. */
    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak = 0.5f, juce::int64 seed = 1);

    /** Sets a parameter in its own units through the host path. */
    void setParameter (ToloAudioProcessor& processor, const juce::String& id, float value);

    /** A processor with a mono or stereo layout, prepared and with a fixed drift seed. */
    std::unique_ptr<ToloAudioProcessor> makePreparedProcessor (int numChannels, double sampleRate = 48000.0,
                                                               int blockSize = 512);

    /** A prepared stereo processor without the transformers' colour, at the given threshold:
        what it does to a signal can be read off the pad and the static curve. */
    std::unique_ptr<ToloAudioProcessor> makeUncolouredProcessor (float thresholdDb, double sampleRate = 48000.0,
                                                                 int blockSize = 512);

    /** Processes a whole buffer in place in blocks of blockSize. */
    void processInBlocks (ToloAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize);

    /** Largest absolute difference between two buffers over their common channels and samples. */
    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                         int startSample = 0);
}
