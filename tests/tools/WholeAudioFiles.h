#pragma once

#include "AudioFiles.h"

/** Whole short files read and written through the renderer's own streaming reader and writer,
    so a test checks audio as the renderer reads it. */
namespace tolo::test::audiofile
{
    struct LoadedAudio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        juce::String error; // empty when the file was read
    };

    inline LoadedAudio readAudioFile (const juce::File& file)
    {
        LoadedAudio result;
        auto opened = render::AudioFileReader::open (file);

        if (opened.reader == nullptr)
        {
            result.error = opened.error;
            return result;
        }

        const auto& format = opened.reader->getFormat();

        if (format.numFrames > std::numeric_limits<int>::max())
        {
            result.error = file.getFileName() + " is too long to be read whole";
            return result;
        }

        result.samples.setSize (format.numChannels, (int) format.numFrames);
        result.sampleRate = format.sampleRate;
        result.error = opened.reader->read (result.samples);
        return result;
    }

    /** Returns an error message, or empty. */
    inline juce::String writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                                        int bitsPerSample)
    {
        render::AudioFileWriter writer (file, samples.getNumChannels(), sampleRate, bitsPerSample);

        if (writer.getError().isNotEmpty())
            return writer.getError();

        if (auto problem = writer.write (samples); problem.isNotEmpty())
            return problem;

        return writer.commit();
    }
}
