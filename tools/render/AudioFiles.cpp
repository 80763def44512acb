#include "AudioFiles.h"
#include "state/FileReplacement.h"

namespace tolo::render
{
    namespace
    {
        bool isAiffName (const juce::File& file)
        {
            return file.hasFileExtension ("aif;aiff");
        }

        /** Puts the bytes in the file's place; an error message, or empty once they are there. */
        juce::String replaceWith (const juce::File& file, const juce::MemoryBlock& data)
        {
            const auto result = replaceFileContents (file, data);
            const auto path = file.getFullPathName();
            const auto reason = result.detail.isNotEmpty() ? ": " + result.detail : juce::String();

            switch (result.outcome)
            {
                case FileReplacement::Outcome::replaced: return {};
                case FileReplacement::Outcome::cannotOpenTemporaryFile: return "cannot write " + path + reason;
                case FileReplacement::Outcome::writeFailed: return "writing " + path + " failed" + reason;
                case FileReplacement::Outcome::cannotMoveOverTarget: return "cannot replace " + path;
            }

            return "cannot write " + path;
        }
    }

    juce::String checkWritableTarget (const juce::File& file)
    {
        if (file.isDirectory())
            return "cannot write " + file.getFullPathName() + ": it is a folder";

        if (! file.getParentDirectory().isDirectory())
            return "cannot write " + file.getFullPathName() + ": the folder does not exist";

        return {};
    }

    LoadedAudio readAudioFile (const juce::File& file)
    {
        LoadedAudio result;

        if (! file.existsAsFile())
        {
            result.error = "cannot read " + file.getFullPathName() + ": no such file";
            return result;
        }

        juce::AudioFormatManager formats;
        formats.registerFormat (new juce::WavAudioFormat(), true);
        formats.registerFormat (new juce::AiffAudioFormat(), false);

        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
        {
            result.error = "cannot read " + file.getFullPathName() + ": not a WAV or AIFF file, or unreadable";
            return result;
        }

        const auto numChannels = (int) reader->numChannels;

        if (numChannels < 1 || numChannels > 2)
        {
            result.error = file.getFileName() + " has " + juce::String (numChannels)
                           + " channels: Tolo takes mono or stereo";
            return result;
        }

        if (reader->lengthInSamples > std::numeric_limits<int>::max())
        {
            result.error = file.getFileName() + " is too long";
            return result;
        }

        const auto length = (int) reader->lengthInSamples;
        result.samples.setSize (numChannels, length);

        if (! reader->read (&result.samples, 0, length, 0, true, numChannels > 1))
        {
            result.error = "cannot read the audio data of " + file.getFullPathName();
            return result;
        }

        result.sampleRate = reader->sampleRate;
        return result;
    }

    juce::String writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples,
                                 double sampleRate, int bitsPerSample)
    {
        if (auto error = checkWritableTarget (file); error.isNotEmpty())
            return error;

        // Encoded in memory first: the writer goes back to fill in the header once the length
        // is known, and only the finished file goes to disk.
        juce::MemoryBlock encoded;

        {
            auto stream = std::make_unique<juce::MemoryOutputStream> (encoded, false);
            std::unique_ptr<juce::AudioFormat> format;

            if (isAiffName (file))
                format = std::make_unique<juce::AiffAudioFormat>();
            else
                format = std::make_unique<juce::WavAudioFormat>();

            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                                      (unsigned int) samples.getNumChannels(),
                                                                                      bitsPerSample, {}, 0));
            if (writer == nullptr)
                return "cannot write " + juce::String (bitsPerSample) + "-bit " + format->getFormatName()
                       + " at " + juce::String (sampleRate) + " Hz";

            stream.release(); // the writer owns it now

            if (! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()))
                return "writing " + file.getFullPathName() + " failed";
        }

        return replaceWith (file, encoded);
    }

    juce::String writeFileAtomically (const juce::File& file, const juce::MemoryBlock& data)
    {
        if (auto error = checkWritableTarget (file); error.isNotEmpty())
            return error;

        return replaceWith (file, data);
    }
}
