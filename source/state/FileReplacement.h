#pragma once

#include <juce_core/juce_core.h>

namespace tolo
{
    /** How an attempt to give a file new contents ended. */
    struct FileReplacement
    {
        enum class Outcome
        {
            replaced, // the target now holds exactly the new bytes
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

    /** Writes the bytes to a temporary file beside the target, flushes it, checks that the
        stream reported no error and that the file holds every byte, and only then moves it over
        the target. Any failure leaves a previous target untouched and no temporary file behind.
        The target's folder must already exist. */
    FileReplacement replaceFileContents (const juce::File& target, const void* data, size_t numBytes,
                                         const FileReplacementOptions& options = {});

    FileReplacement replaceFileContents (const juce::File& target, const juce::MemoryBlock& data,
                                         const FileReplacementOptions& options = {});
}
