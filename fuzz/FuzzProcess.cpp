/*
 * One FuzzProcess lives for the whole run, built on the first call to get from a function-local
 * static. Members are built in declaration order, so makeTemporaryHome points HOME at a fresh
 * folder before the JUCE runtime and the processor exist; the processor is then prepared once at
 * 48 kHz with 256-sample blocks. Targets call requireSoundState after each input, and require
 * aborts at the first broken expectation.
 */
#include "FuzzProcess.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tolo::fuzz
{
    namespace
    {
        // Runs before any member is built: the processor installs its presets under $HOME.
        juce::File makeTemporaryHome()
        {
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("tolo-fuzz-XXXXXX")
                               .getFullPathName()
                               .toStdString();

            // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern then holds
            // the real path; without a home the processor cannot install its presets, so the run
            // stops.
            if (::mkdtemp (pattern.data()) == nullptr)
            {
                std::perror ("tolo-fuzz: cannot make a temporary home");
                std::abort();
            }

            ::setenv ("HOME", pattern.c_str(), 1);
            return juce::File (juce::String (pattern));
        }
    }

    FuzzProcess& FuzzProcess::get()
    {
        static FuzzProcess process;
        return process;
    }

    FuzzProcess::FuzzProcess()
        : home (makeTemporaryHome()),
          runtime (std::make_unique<juce::ScopedJuceInitialiser_GUI>()),
          block (2, blockSize)
    {
        processor.prepareToPlay (sampleRate, blockSize);
    }

    FuzzProcess::~FuzzProcess()
    {
        processor.releaseResources();
        home.deleteRecursively();
    }

    void FuzzProcess::require (bool condition, const char* what)
    {
        if (condition)
            return;

        std::fprintf (stderr, "tolo-fuzz: %s\n", what);
        std::abort();
    }

    void FuzzProcess::requireSoundState()
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto value = parameter->getValue();
            require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a parameter left its range");
        }

        // A full-scale square wave with a hot transient: the loudest an ordinary session gets.
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, (i / 16) % 2 == 0 ? 1.0f : -1.0f);

        // One transient of 8.0, about 18 dB over full scale, on the left channel, on top of a
        // square wave with a period of 32 samples, which is 1500 Hz at 48 kHz.
        block.setSample (0, 0, 8.0f);
        processor.processBlock (block, midi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                require (std::isfinite (block.getSample (channel, i)), "the output is not finite");
    }
}
