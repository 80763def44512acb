#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace tolo
{
    /** How an attempt to give a file new contents ended. */
    struct FileReplacement
    {
        enum class Outcome
        {
            replaced, // the target now holds exactly the new bytes (for finish(): they are complete and checked)
            cannotOpenTemporaryFile, // no temporary file could be opened beside the target
            writeFailed, // writing or flushing failed, or fewer bytes reached the disk than were given
            cannotMoveOverTarget // the complete temporary file could not take the target's place
        };

        Outcome outcome = Outcome::replaced;
        juce::String detail; // the system's reason, or what went short; empty when there is nothing to add

        bool wasOk() const noexcept { return outcome == Outcome::replaced; }
    };

    struct FileReplacementOptions
    {
        bool hiddenTemporaryFile = false; // a dot-name, so a folder listing never shows it
        size_t writeBufferSize = 16384;
    };

    /** Gives a file new contents that are written as a stream, all or nothing: the bytes go to a
        temporary file beside the target, and only commit() puts that file in the target's place,
        after flushing it, checking that the stream reported no error, that every write was
        accepted and that the file on disk is as long as everything written. Destroyed without a
        successful commit, it deletes the temporary file and leaves the target as it was.

        Writers that go back to fill in a header once the length is known (audio files) may move
        the stream's position within what they have written. The target's folder must exist. */
    class FileReplacementStream
    {
    public:
        explicit FileReplacementStream (const juce::File& targetFile, const FileReplacementOptions& options = {});
        ~FileReplacementStream();

        /** False when no temporary file could be opened; finish() and commit() then say why. */
        bool openedOk() const noexcept;

        /** Where the new contents go. Writes after finish() are refused. */
        juce::OutputStream& getStream() noexcept;

        const juce::File& getTarget() const noexcept { return target; }

        /** Flushes and closes the temporary file and checks it, leaving the target alone, so that
            several files can all be checked before any of them takes its target's place. Later
            calls give the first answer. */
        FileReplacement finish();

        /** finish(), then moves the complete temporary file over the target. Later calls give the
            first answer. */
        FileReplacement commit();

    private:
        class CheckedStream;

        const juce::File target;
        juce::TemporaryFile temporary; // deletes the temporary file when this goes, unless it was moved
        std::unique_ptr<CheckedStream> stream;
        std::optional<FileReplacement> finished, committed;

        JUCE_DECLARE_NON_COPYABLE (FileReplacementStream)
    };

    /** Writes the bytes to a temporary file beside the target, flushes it, checks that the
        stream reported no error and that the file holds every byte, and only then moves it over
        the target. Any failure leaves a previous target untouched and no temporary file behind.
        The target's folder must already exist. */
    FileReplacement replaceFileContents (const juce::File& target, const void* data, size_t numBytes,
                                         const FileReplacementOptions& options = {});

    FileReplacement replaceFileContents (const juce::File& target, const juce::MemoryBlock& data,
                                         const FileReplacementOptions& options = {});
}
