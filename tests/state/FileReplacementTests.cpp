/*
 * These tests cover replaceFileContents and FileReplacementStream, which write new contents to a
 * temporary file beside the target and move it over the target only when every step succeeds. A
 * stream is written first, then finished, which checks the file, and then committed, which moves
 * it. Each test gets its own folder from the fixture. replaceFailing arranges one failure,
 * optionally under a file size limit, runs the replacement, and checks that the previous file and
 * the folder listing are unchanged. Failure tables list the outcome expected for each situation.
 */
#include "support/ScopedTestHome.h"
#include "state/FileReplacement.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <optional>

using tolo::FileReplacement;
using tolo::FileReplacementOptions;
using ReplacementOutcome = tolo::FileReplacement::Outcome;

namespace
{
    class FileReplacementTest : public ::testing::Test
    {
    protected:
        // Each test instance gets a new temporary folder, and TearDown removes it with all its
        // contents.
        juce::File folder = tolo::test::makeTemporaryFolder ("tolo-replace");
        juce::File target = folder.getChildFile ("take.bin");

        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        juce::StringArray namesInFolder() const { return tolo::test::namesIn (folder); }

        /** Arranges a failure, replaces the target through replace (under a file size limit when
            given) and checks that the failure changed nothing: the previous file, if any, is as
            it was and no temporary file is left. Returns what replace reported. */
        FileReplacement replaceFailing (const std::function<void()>& arrange, std::optional<rlim_t> fileSizeLimit,
                                        const std::function<FileReplacement()>& replace)
        {
            // A previous row may have deleted the folder, so it is created again before the next
            // failure is arranged.
            folder.createDirectory();
            arrange();

            // After arranging, the folder may be gone; an empty list then stands for it, so the
            // later comparison needs no special case.
            const auto namesBefore = folder.isDirectory() ? namesInFolder() : juce::StringArray();
            const auto contentBefore = target.existsAsFile() ? std::optional<juce::String> (target.loadFileAsString()) : std::nullopt;

            const auto result = [&]
            {
                // The limit lives only inside this lambda, so it is lifted before the checks below
                // read the file and delete it.
                std::optional<tolo::test::ScopedFileSizeLimit> limit;

                if (fileSizeLimit)
                    limit.emplace (*fileSizeLimit);

                return replace();
            }();

            if (contentBefore)
            {
                EXPECT_EQ (target.loadFileAsString(), *contentBefore) << "the previous file is untouched";
            }

            EXPECT_EQ (folder.isDirectory() ? namesInFolder() : juce::StringArray(), namesBefore) << "no temporary file left behind";
            // The target is deleted recursively because one arrangement leaves a folder there;
            // this gives the next row a clean start.
            target.deleteRecursively();
            return result;
        }
    };

    juce::MemoryBlock bytes (size_t size, char fill)
    {
        juce::MemoryBlock block (size);
        block.fillWith ((juce::uint8) fill);
        return block;
    }
}

TEST_F (FileReplacementTest, ReplacesTheTargetWithExactlyTheNewBytesAndLeavesNothingElse)
{
    for (const auto hidden : { false, true })
    {
        SCOPED_TRACE (hidden ? "hidden temporary file" : "visible temporary file");
        target.replaceWithText ("previous take");

        // 40000 bytes against an 8192-byte buffer gives four full flushes and a last part of 7232
        // bytes.
        const auto data = bytes (40000, 'x'); // larger than the write buffer
        const auto result = tolo::replaceFileContents (target, data, FileReplacementOptions { hidden, 8192 });
        EXPECT_TRUE (result.wasOk());
        EXPECT_EQ (result.detail, juce::String());

        juce::MemoryBlock written;
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_TRUE (written == data);
        // Only the target remains, so the temporary file was moved over it rather than left beside
        // it.
        EXPECT_EQ (namesInFolder(), juce::StringArray ("take.bin"));
    }

    // A null pointer with size zero is accepted and leaves an empty file.
    EXPECT_TRUE (tolo::replaceFileContents (target, nullptr, 0).wasOk());
    EXPECT_EQ (target.getSize(), 0) << "an empty content is a content too";
}

TEST_F (FileReplacementTest, EachFailureIsReportedApartAndKeepsThePreviousFile)
{
    struct Row
    {
        const char* situation;
        std::function<void()> arrange;
        std::optional<rlim_t> fileSizeLimit;
        ReplacementOutcome outcome;
        bool expectDetail;
    };

    const auto data = bytes (1000, 'n');

    // With a 1000-byte payload, a limit of 0 fails on the first byte and a limit of 100 fails
    // partway through. The last row turns the target path into a non-empty folder, so only the
    // final move can fail, and that outcome carries no detail.
    const Row rows[] {
        { "the folder is gone", [&]
          { folder.deleteRecursively(); },
          std::nullopt, ReplacementOutcome::cannotOpenTemporaryFile, true },
        { "no room for a single byte", [&]
          { target.replaceWithText ("previous take"); },
          rlim_t (0), ReplacementOutcome::writeFailed, true },
        { "room for only part of the bytes", [&]
          { target.replaceWithText ("previous take"); },
          rlim_t (100), ReplacementOutcome::writeFailed, true },
        { "a folder with contents stands where the file goes",
          [&]
          { target.deleteFile(); target.getChildFile ("inside").create(); },
          std::nullopt, ReplacementOutcome::cannotMoveOverTarget, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);
        const auto result = replaceFailing (row.arrange, row.fileSizeLimit, [&]
                                            { return tolo::replaceFileContents (target, data); });

        EXPECT_EQ (result.outcome, row.outcome);
        EXPECT_FALSE (result.wasOk());
        EXPECT_EQ (result.detail.isNotEmpty(), row.expectDetail) << result.detail;
    }
}

//==============================================================================
TEST_F (FileReplacementTest, AStreamReplacesTheTargetOnlyOnCommitEvenWhenTheWriterGoesBackToAHeader)
{
    target.replaceWithText ("previous take");

    // A 4096-byte buffer, with a body of 100000 bytes, forces flushes before the writer seeks back
    // to the header.
    tolo::FileReplacementStream replacement (target, FileReplacementOptions { false, 4096 });
    ASSERT_TRUE (replacement.openedOk());

    // The way an audio writer works: a placeholder header, the data, then the real header.
    auto& out = replacement.getStream();
    EXPECT_TRUE (out.write ("HEADER??", 8));
    const auto body = bytes (100000, 'd');
    EXPECT_TRUE (out.write (body.getData(), body.getSize()));
    EXPECT_TRUE (out.setPosition (0));
    EXPECT_TRUE (out.write ("HEADER!!", 8));

    EXPECT_EQ (target.loadFileAsString(), "previous take") << "nothing changes before the commit";
    // Two names: the untouched target and the temporary file being written.
    EXPECT_EQ (namesInFolder().size(), 2) << "the temporary file lies beside the target";

    EXPECT_TRUE (replacement.finish().wasOk());
    EXPECT_EQ (target.loadFileAsString(), "previous take") << "finishing checks the file but leaves the target alone";

    EXPECT_TRUE (replacement.commit().wasOk());
    // commit answers the same way on a second call instead of trying the move again.
    EXPECT_TRUE (replacement.commit().wasOk()) << "a second commit gives the first answer";

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    // 8 + 100000 = 100008 bytes, so the second header overwrote the placeholder rather than being
    // appended.
    ASSERT_EQ (written.getSize(), 100008u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (written.getData()), 8), "HEADER!!");
    EXPECT_EQ (std::memcmp (written.begin() + 8, body.getData(), body.getSize()), 0);
    EXPECT_EQ (namesInFolder(), juce::StringArray ("take.bin"));
}

TEST_F (FileReplacementTest, AStreamDroppedWithoutCommitLeavesTheTargetAndNoTemporaryFile)
{
    target.replaceWithText ("previous take");

    // Both cases run against the same target, which must survive each stream being destroyed with
    // or without finish.
    for (const auto finishFirst : { false, true })
    {
        SCOPED_TRACE (finishFirst ? "finished, not committed" : "neither finished nor committed");

        {
            tolo::FileReplacementStream replacement (target);
            ASSERT_TRUE (replacement.openedOk());
            const auto data = bytes (50000, 'x');
            replacement.getStream().write (data.getData(), data.getSize());

            if (finishFirst)
            {
                EXPECT_TRUE (replacement.finish().wasOk());
            }
        }

        EXPECT_EQ (target.loadFileAsString(), "previous take");
        EXPECT_EQ (namesInFolder(), juce::StringArray ("take.bin"));
    }
}

TEST_F (FileReplacementTest, AStreamReportsEachFailureAndKeepsThePreviousFile)
{
    struct Row
    {
        const char* situation;
        std::function<void()> arrange;
        std::optional<rlim_t> fileSizeLimit;
        ReplacementOutcome outcome;
    };

    // With a 30000-byte limit, 16 pieces of 4096 bytes (65536 in all) fit only in part, so writing
    // fails partway through the stream.
    const Row rows[] {
        { "the folder is gone", [&]
          { folder.deleteRecursively(); },
          std::nullopt, ReplacementOutcome::cannotOpenTemporaryFile },
        { "the disk fills in the middle of the stream", [&]
          { target.replaceWithText ("previous take"); },
          rlim_t (30000), ReplacementOutcome::writeFailed },
        { "a folder with contents stands where the file goes", [&]
          { target.deleteFile(); target.getChildFile ("inside").create(); },
          std::nullopt, ReplacementOutcome::cannotMoveOverTarget },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);
        const auto result = replaceFailing (row.arrange, row.fileSizeLimit, [&]
                                            {
            tolo::FileReplacementStream replacement (target, FileReplacementOptions { false, 1024 });
            // Only the missing folder stops the stream from opening; the writes below still run,
            // and commit must report the first failure.
            EXPECT_EQ (replacement.openedOk(), row.outcome != ReplacementOutcome::cannotOpenTemporaryFile);

            // Written in pieces, as a renderer writes blocks.
            const auto piece = bytes (4096, 'p');

            for (int i = 0; i < 16; ++i)
                replacement.getStream().write (piece.getData(), piece.getSize());

            return replacement.commit(); });

        EXPECT_EQ (result.outcome, row.outcome);
    }
}

TEST_F (FileReplacementTest, AFinishedStreamRefusesFurtherWrites)
{
    tolo::FileReplacementStream replacement (target);
    ASSERT_TRUE (replacement.openedOk());
    EXPECT_TRUE (replacement.getStream().write ("abc", 3));
    EXPECT_TRUE (replacement.finish().wasOk());

    // After finish, writes are refused, so commit moves exactly the bytes that finish checked.
    EXPECT_FALSE (replacement.getStream().write ("def", 3));
    EXPECT_TRUE (replacement.commit().wasOk()) << "the checked contents are committed as they were";
    EXPECT_EQ (target.loadFileAsString(), "abc");
}
