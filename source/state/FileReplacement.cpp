/*
 * Writes new file contents through a temporary file beside the target and moves it over the target
 * only once the write is proven complete. CheckedStream wraps the file stream and tracks the
 * furthest byte written and whether any write was refused. finish closes and checks the temporary
 * file once and caches the answer. commit runs finish and then does the move, caching its own
 * answer, so both can be called again safely. replaceFileContents wraps the whole sequence for a
 * block of bytes.
 */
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

    /** Passes everything on to the temporary file and remembers what the file must hold in the
        end: the furthest byte any write reached, and whether every write was accepted. */
    class FileReplacementStream::CheckedStream : public juce::OutputStream
    {
    public:
        // The open status and flag are kept before a failed stream is dropped, so finish can still
        // report why. With no stream, every write is refused and marked as failed.
        CheckedStream (const juce::File& file, size_t bufferSize)
            : out (std::make_unique<juce::FileOutputStream> (file, bufferSize)),
              openStatus (out->getStatus()),
              opened (out->openedOk())
        {
            if (! out->openedOk())
                out.reset();
        }

        bool openedOk() const noexcept { return opened; }
        const juce::Result& getOpenStatus() const noexcept { return openStatus; }
        juce::int64 getFurthestByte() const noexcept { return furthestByte; }
        bool acceptedEveryWrite() const noexcept { return everyWriteAccepted; }

        /** Flushes and closes the file; the stream's status just before it closed. */
        juce::Result close()
        {
            // A stream that never opened, or is already closed, returns ok here. finish has
            // already checked openedOk by then.
            if (out == nullptr)
                return juce::Result::ok();

            out->flush();
            const auto status = out->getStatus();
            // Dropping the stream closes the file, so its size on disk can be read, and makes
            // later writes fail.
            out.reset();
            return status;
        }

        void flush() override
        {
            if (out != nullptr)
                out->flush();
        }

        bool setPosition (juce::int64 newPosition) override
        {
            return out != nullptr && out->setPosition (newPosition);
        }

        juce::int64 getPosition() override
        {
            return out != nullptr ? out->getPosition() : 0;
        }

        bool write (const void* data, size_t numBytes) override
        {
            if (out == nullptr)
            {
                everyWriteAccepted = false;
                return false;
            }

            // An empty write succeeds without changing the furthest byte.
            if (numBytes == 0)
                return true;

            // The furthest byte only grows. If a writer puts down 1000 bytes, seeks to byte 4 and
            // patches 4 bytes, the expected size stays 1000. It is updated even if the write then
            // fails, but that failure is recorded as well.
            furthestByte = juce::jmax (furthestByte, out->getPosition() + (juce::int64) numBytes);

            if (out->write (data, numBytes))
                return true;

            everyWriteAccepted = false;
            return false;
        }

    private:
        std::unique_ptr<juce::FileOutputStream> out;
        const juce::Result openStatus;
        const bool opened;
        juce::int64 furthestByte = 0;
        bool everyWriteAccepted = true;
    };

    FileReplacementStream::FileReplacementStream (const juce::File& targetFile, const FileReplacementOptions& options)
        : target (targetFile),
          temporary (targetFile, options.hiddenTemporaryFile ? juce::TemporaryFile::useHiddenFile : 0),
          stream (std::make_unique<CheckedStream> (temporary.getFile(), options.writeBufferSize))
    {
    }

    FileReplacementStream::~FileReplacementStream()
    {
        // Closed before the temporary file is deleted.
        stream.reset();
    }

    bool FileReplacementStream::openedOk() const noexcept
    {
        return stream->openedOk();
    }

    juce::OutputStream& FileReplacementStream::getStream() noexcept
    {
        return *stream;
    }

    FileReplacement FileReplacementStream::finish()
    {
        using Outcome = FileReplacement::Outcome;

        if (finished)
            return *finished;

        // The lambda runs once, and its result is cached so later calls to finish and commit reuse
        // it.
        finished = [this]
        {
            if (! stream->openedOk())
                return failure (Outcome::cannotOpenTemporaryFile, stream->getOpenStatus().getErrorMessage());

            // The status is taken after the flush and before the close, so a failed flush of
            // buffered bytes is reported here.
            if (const auto status = stream->close(); status.failed())
                return failure (Outcome::writeFailed, status.getErrorMessage());

            // A short write (a full disk, a file size limit) is not always reported as an error by
            // the stream; moving it over the target would replace a good file with a truncated one.
            const auto sizeOnDisk = temporary.getFile().getSize();
            const auto expected = stream->getFurthestByte();

            // For example, 1000 bytes given but 900 on disk gives the detail "900 of 1000 bytes
            // reached the disk".
            if (sizeOnDisk != expected)
                return failure (Outcome::writeFailed, juce::String (sizeOnDisk) + " of " + juce::String (expected)
                                                          + " bytes reached the disk");

            // A refused write that the size check did not catch still fails, with no detail.
            if (! stream->acceptedEveryWrite())
                return failure (Outcome::writeFailed, {});

            return FileReplacement {};
        }();

        return *finished;
    }

    FileReplacement FileReplacementStream::commit()
    {
        if (committed)
            return *committed;

        committed = finish();

        // The move is tried only after a successful finish. If it fails, that failure replaces the
        // cached result.
        if (committed->wasOk() && ! temporary.overwriteTargetFileWithTemporary())
            committed = failure (FileReplacement::Outcome::cannotMoveOverTarget, {});

        return *committed;
    }

    FileReplacement replaceFileContents (const juce::File& target, const void* data, size_t numBytes,
                                         const FileReplacementOptions& options)
    {
        FileReplacementStream replacement (target, options);

        // With zero bytes nothing is written, so the furthest byte and the size on disk are both
        // 0, and commit replaces the target with an empty file.
        if (replacement.openedOk() && numBytes > 0)
            replacement.getStream().write (data, numBytes);

        return replacement.commit();
    }

    FileReplacement replaceFileContents (const juce::File& target, const juce::MemoryBlock& data,
                                         const FileReplacementOptions& options)
    {
        // For an empty block, getData may be null, but numBytes is 0, so it is never written.
        return replaceFileContents (target, data.getData(), data.getSize(), options);
    }
}
