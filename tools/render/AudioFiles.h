#pragma once

#include "state/FileReplacement.h"
#include <juce_audio_formats/juce_audio_formats.h>

namespace tolo::render
{
    /** The sample rates the renderer takes, in Hz. */
    inline constexpr double minSampleRate = 8000.0;
    inline constexpr double maxSampleRate = 384000.0;

    /** What a WAV or AIFF file holds, as its header says it and the file's size confirms it. */
    struct AudioFileFormat
    {
        enum class Container
        {
            wav, // RIFF, RF64 or BW64
            aiff // AIFF or AIFF-C
        };

        enum class Encoding
        {
            unsignedInteger, // 8-bit WAV
            signedInteger,
            floatingPoint
        };

        Container container = Container::wav;
        Encoding encoding = Encoding::signedInteger;
        int numChannels = 0;
        double sampleRate = 0.0;
        int bytesPerSample = 0; // as stored: 1 to 4
        bool littleEndian = true;
        juce::int64 dataOffset = 0; // where the first frame starts in the file
        juce::int64 numFrames = 0; // never more than the file holds

        int bytesPerFrame() const noexcept { return numChannels * bytesPerSample; }
    };

    /** Reads a WAV or AIFF file's audio a block at a time, so a file of any length needs only one
        block of memory. Only a regular file is opened, without waiting (a FIFO or a device is
        refused at once), and its header is checked against the file before anything is read:
        a length the file cannot hold, a channel count or sample rate out of range, an encoding
        that is not plain integer or 32-bit float are refused with a one-line reason. */
    class AudioFileReader
    {
    public:
        struct Opened
        {
            std::unique_ptr<AudioFileReader> reader; // null when the file was refused
            juce::String error; // why it was refused
            juce::String note; // something worth telling that did not stop the reading
        };

        static Opened open (const juce::File& file);
        ~AudioFileReader();

        const AudioFileFormat& getFormat() const noexcept { return format; }
        juce::int64 getFramesLeft() const noexcept { return format.numFrames - nextFrame; }

        /** Reads the next destination.getNumSamples() frames into the destination's first
            channels; an error message, or empty. Reading past the end, a file that became shorter
            meanwhile and a floating-point sample that is not a finite number are errors. */
        juce::String read (juce::AudioBuffer<float>& destination);

        /** The opened file; only AudioFiles.cpp knows it. */
        struct Source;

    private:
        AudioFileReader (std::unique_ptr<Source> source, const AudioFileFormat& format);

        std::unique_ptr<Source> source;
        const AudioFileFormat format;
        juce::int64 nextFrame = 0;
        juce::HeapBlock<juce::uint8> bytes; // one chunk of stored frames
    };

    /** Writes audio a block at a time as WAV, or AIFF for an .aif/.aiff name, into a temporary
        file beside the target, which takes the target's place only on commit(): a failed run
        leaves no partial file and any previous file untouched. 32 bits means floating point
        (WAV only). */
    class AudioFileWriter
    {
    public:
        AudioFileWriter (const juce::File& target, int numChannels, double sampleRate, int bitsPerSample);
        ~AudioFileWriter();

        /** Why the file could not be opened for writing, or empty. */
        const juce::String& getError() const noexcept { return error; }

        /** Appends every sample of the block; an error message, or empty. */
        juce::String write (const juce::AudioBuffer<float>& block);

        /** Completes the header, then flushes and checks the temporary file; the target is not
            touched yet. An error message, or empty. */
        juce::String finish();

        /** finish(), then moves the file over the target. An error message, or empty. */
        juce::String commit();

    private:
        const juce::File target;
        std::unique_ptr<FileReplacementStream> file; // made once the target has passed its checks
        std::unique_ptr<juce::AudioFormatWriter> encoder; // writes into file's stream
        juce::String error;
    };

    /** The sample format an output gets when --bits is not given: 32-bit float WAV, 24-bit AIFF. */
    int defaultBitsFor (const juce::File& output);

    /** Why an audio output cannot be written with that name and sample format (an extension
        other than .wav, .aif or .aiff; 32-bit AIFF), or empty. */
    juce::String checkAudioOutput (const juce::File& output, int bitsPerSample);

    /** Why numFrames frames of this format cannot go into the output (an AIFF file holds less
        than 4 GB of audio; WAV turns into RF64 and has no such limit), or empty. */
    juce::String checkAudioOutputLength (const juce::File& output, int numChannels, int bitsPerSample, juce::int64 numFrames);

    /** Why a file could not be written there (a folder or something other than a regular file
        in its place, no parent folder, a folder this user cannot write in), or empty. */
    juce::String checkWritableTarget (const juce::File& file);

    /** True when both name the same file: the same path, or one file reached through links. */
    bool isSameFile (const juce::File& a, const juce::File& b);

    /** One line saying how a replacement failed, naming the file; empty when it succeeded. */
    juce::String describeWriteProblem (const FileReplacement& result, const juce::File& file);
}
