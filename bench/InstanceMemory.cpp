// tolo_instance_memory: the resident memory each further instance of Tolo adds, measured as the
// growth of this process's resident set while instances are created, prepared and run for a
// block (the way a host gets one ready), averaged over many instances.
//
//   tolo_instance_memory [COUNT]     COUNT instances (default 32)

#include "ResidentMemory.h"
#include "plugin/ToloAudioProcessor.h"
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
}

int main (int argc, char** argv)
{
    const auto count = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 32;

    // The processor installs factory presets: keep them out of the user's own folder.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tolo-instance-memory-home", "");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        std::vector<std::unique_ptr<ToloAudioProcessor>> processors;
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;

        const auto makeOne = [&]
        {
            processors.push_back (std::make_unique<ToloAudioProcessor>());
            processors.back()->prepareToPlay (sampleRate, blockSize);
            audio.clear();
            processors.back()->processBlock (audio, midi);
        };

        // The first instance also brings in what all instances share (fonts, tables, JUCE's
        // singletons), so it is not counted.
        makeOne();
        const auto before = tolo::residentBytes();

        for (int i = 0; i < count; ++i)
            makeOne();

        const auto perInstance = (double) (tolo::residentBytes() - before) / count;
        std::cout << "instances: " << count << "\n"
                  << "resident bytes per processor: " << juce::roundToInt (perInstance) << "\n"
                  << "resident KiB per processor: " << juce::String (perInstance / 1024.0, 1) << "\n";
    }

    home.deleteRecursively();
    return 0;
}
