#pragma once

#include "plugin/ToloAudioProcessor.h"

namespace tolo::fuzz
{
    /** What every fuzz target shares for the life of its process: a home folder of its own (a
        processor installs presets there), the JUCE runtime, and one prepared processor that each
        input is fed to, as a host feeds one instance a project after another. */
    class FuzzProcess
    {
    public:
        static FuzzProcess& get();

        ToloAudioProcessor& getProcessor() noexcept { return processor; }
        const juce::File& getScratchFolder() const noexcept { return home; }

        /** Stops the run, so libFuzzer keeps the input, unless the condition holds. */
        static void require (bool condition, const char* what);

        /** Every parameter finite and inside its range, and a loud block rendered to finite output. */
        void requireSoundState();

    private:
        FuzzProcess();
        ~FuzzProcess();

        juce::File home;
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
        ToloAudioProcessor processor;
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 256;
    };
}
