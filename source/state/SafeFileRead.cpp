/*
 * Reads a file's bytes only after checking, in order, that it exists, that stat (following links)
 * calls it a regular file, and that its size is within maxBytes; every refusal returns no data and
 * a message that names the path and the reason.
 */
#include "state/SafeFileRead.h"
#include <sys/stat.h>

namespace tolo
{
    bool isRegularFile (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    FileReadResult readRegularFile (const juce::File& file, juce::int64 maxBytes)
    {
        const auto& path = file.getFullPathName();

        if (! file.exists())
            return { std::nullopt, path + " does not exist" };

        if (! isRegularFile (file))
            return { std::nullopt, path + " is not a regular file" };

        const auto size = file.getSize();

        // A size equal to the limit passes: with maxBytes 1024, a 1024-byte file is read, while a
        // 1025-byte one is refused with both numbers in the message.
        if (size > maxBytes)
            return { std::nullopt, path + " is too large (" + juce::String (size) + " bytes; at most "
                                       + juce::String (maxBytes) + " are expected)" };

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return { std::nullopt, "cannot read " + path + ": " + in.getStatus().getErrorMessage() };

        // Read no more than was measured, whatever the file does meanwhile.
        juce::MemoryBlock data;
        in.readIntoMemoryBlock (data, (ssize_t) size);
        return { std::move (data), {} };
    }
}
