#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace tolo
{
    /** What reading a file from outside gave: its bytes, or why they were not read. */
    struct FileReadResult
    {
        std::optional<juce::MemoryBlock> data;
        juce::String problem;
    };

    /** Reads a file only when it is a regular file of at most maxBytes: a FIFO, a device
        (/dev/zero), a folder or an oversized file is refused before a byte is read, so nothing
        can make a read block for ever or fill the memory. */
    FileReadResult readRegularFile (const juce::File& file, juce::int64 maxBytes);

    /** True when the path names a regular file (links followed), not a FIFO, device or folder. */
    bool isRegularFile (const juce::File& file);
}
