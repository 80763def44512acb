#include "AudioFiles.h"
#include "FuzzProcess.h"
#include <cmath>

// The renderer runs over folders nobody checked. Whatever a file claims in its header, opening
// and reading it must not crash, hang or allocate what the file cannot hold, and every sample
// read must be a finite number.

using tolo::fuzz::FuzzProcess;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = FuzzProcess::get().getScratchFolder().getChildFile ("fuzzed.wav");
    FuzzProcess::require (file.replaceWithData (data, size), "cannot write the scratch file");

    auto opened = tolo::render::AudioFileReader::open (file);

    if (opened.reader == nullptr)
    {
        FuzzProcess::require (opened.error.isNotEmpty(), "a refused file gave no reason");
        return 0;
    }

    const auto& format = opened.reader->getFormat();
    FuzzProcess::require (format.numFrames >= 0 && format.numFrames * format.bytesPerFrame() <= (juce::int64) size,
                          "the header promised more frames than the file holds");

    juce::AudioBuffer<float> block (format.numChannels, 512);

    while (opened.reader->getFramesLeft() > 0)
    {
        block.setSize (format.numChannels, (int) juce::jmin ((juce::int64) 512, opened.reader->getFramesLeft()), false, false, true);

        if (opened.reader->read (block).isNotEmpty())
            break;

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                FuzzProcess::require (std::isfinite (block.getSample (channel, i)), "a sample read is not finite");
    }

    return 0;
}
