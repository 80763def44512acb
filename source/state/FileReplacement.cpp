#include "state/FileReplacement.h"

namespace tolo
{
    namespace
    {
        FileReplacement failure (FileReplacement::Outcome outcome, const juce::String& detail)
        {
            return { outcome, detail };
        }
    }

    FileReplacement replaceFileContents (const juce::File& target, const void* data, size_t numBytes,
                                         const FileReplacementOptions& options)
    {
        using Outcome = FileReplacement::Outcome;

        // Deletes the temporary file on every way out; the target changes only in the last step.
        const juce::TemporaryFile temporary (target, options.hiddenTemporaryFile ? juce::TemporaryFile::useHiddenFile : 0);

        auto streamAcceptedEverything = true;

        {
            juce::FileOutputStream out (temporary.getFile(), options.writeBufferSize);

            if (! out.openedOk())
                return failure (Outcome::cannotOpenTemporaryFile, out.getStatus().getErrorMessage());

            streamAcceptedEverything = numBytes == 0 || out.write (data, numBytes);
            out.flush();

            if (out.getStatus().failed())
                return failure (Outcome::writeFailed, out.getStatus().getErrorMessage());
        }

        // A short write (a full disk, a file size limit) is not always reported as an error by
        // the stream; moving it over the target would replace a good file with a truncated one.
        const auto sizeOnDisk = temporary.getFile().getSize();

        if (sizeOnDisk != (juce::int64) numBytes)
            return failure (Outcome::writeFailed, juce::String (sizeOnDisk) + " of " + juce::String ((juce::int64) numBytes)
                                                      + " bytes reached the disk");

        if (! streamAcceptedEverything)
            return failure (Outcome::writeFailed, {});

        if (! temporary.overwriteTargetFileWithTemporary())
            return failure (Outcome::cannotMoveOverTarget, {});

        return {};
    }

    FileReplacement replaceFileContents (const juce::File& target, const juce::MemoryBlock& data,
                                         const FileReplacementOptions& options)
    {
        return replaceFileContents (target, data.getData(), data.getSize(), options);
    }
}
