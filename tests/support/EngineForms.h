#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>
#include <utility>
#include <vector>

/** The engine in both forms of its maths, side by side in one binary: the plug-in's form with
    the inlined approximation, and the exact form with the library's functions. The exact form
    is the engine's sources compiled a second time with TOLO_EXACT_MATHS and with the namespace
    tolo renamed (see tests/support/CMakeLists.txt), so the two forms share no type; they meet
    here, in terms of JUCE and the standard library only. */
namespace engineForms
{
    enum class Maths
    {
        fast,
        exact
    };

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

    /** An engine with the given maths, host parameters (by ID, in their own units) and developer
        tuning values, prepared for the channels, rate and largest block, its colour stages
        oversampled by the given factor. */
    template<Maths form>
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
