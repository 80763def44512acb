#pragma once

#include "engine/MathsForms.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>
#include <utility>
#include <vector>

/** The engine in either form of its maths behind one interface, for the tests and benchmarks
    that render the same settings through both: the plug-in's form with the inlined
    approximations, and the exact form with the library's functions. */
namespace engineForms
{
    /** Host parameter values or developer tuning values, each by its ID. */
    using Settings = std::vector<std::pair<juce::String, float>>;

    /** One engine, prepared, with its input drift on a fixed seed. */
    class Engine
    {
    public:
        virtual ~Engine() = default;

        /** Processes the buffer as one host block. */
        virtual void process (juce::AudioBuffer<float>& block) noexcept = 0;
    };

    /** An engine with the given maths (tolo::FastMaths or tolo::ExactMaths), host parameters (by ID, in their own units) and developer
        tuning values, prepared for the channels, rate and largest block, its colour stages
        oversampled by the given factor. */
    template<typename Maths>
    std::unique_ptr<Engine> makeEngine (const Settings& parameters, const Settings& tuning,
                                        int numChannels, double sampleRate, int maximumBlockSize,
                                        int oversamplingFactor = 1);

    /** The input through the engine in host blocks of blockSize samples (the last may be shorter). */
    inline juce::AudioBuffer<float> render (Engine& engine, const juce::AudioBuffer<float>& input, int blockSize)
    {
        auto audio = input;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                            juce::jmin (blockSize, audio.getNumSamples() - start));
            engine.process (block);
        }

        return audio;
    }
}
