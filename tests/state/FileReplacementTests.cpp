#include "support/ScopedTestHome.h"
#include "state/FileReplacement.h"
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using tolo::FileReplacement;
using tolo::FileReplacementOptions;
using Outcome = tolo::FileReplacement::Outcome;

namespace
{
    class FileReplacementTest : public ::testing::Test
    {
    protected:
        juce::File folder = tolo::test::makeTemporaryFolder ("tolo-replace");
        juce::File target = folder.getChildFile ("take.bin");

        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        /** Every name in the folder, hidden ones included. */
        juce::StringArray namesInFolder() const
        {
            juce::StringArray names;

            for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (file.getFileName());

            names.sort (false);
            return names;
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

        const auto data = bytes (40000, 'x'); // larger than the write buffer
        const auto result = tolo::replaceFileContents (target, data, FileReplacementOptions { hidden, 8192 });
        EXPECT_TRUE (result.wasOk());
        EXPECT_EQ (result.detail, juce::String());

        juce::MemoryBlock written;
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_TRUE (written == data);
        EXPECT_EQ (namesInFolder(), juce::StringArray ("take.bin"));
    }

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
        Outcome outcome;
        bool expectDetail;
    };

    const auto data = bytes (1000, 'n');

    const Row rows[] {
        { "the folder is gone", [&]
          { folder.deleteRecursively(); },
          std::nullopt, Outcome::cannotOpenTemporaryFile, true },
        { "no room for a single byte", [&]
          { target.replaceWithText ("previous take"); },
          rlim_t (0), Outcome::writeFailed, true },
        { "room for only part of the bytes", [&]
          { target.replaceWithText ("previous take"); },
          rlim_t (100), Outcome::writeFailed, true },
        { "a folder with contents stands where the file goes",
          [&]
          { target.deleteFile(); target.getChildFile ("inside").create(); },
          std::nullopt, Outcome::cannotMoveOverTarget, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);
        folder.createDirectory();
        row.arrange();

        const auto namesBefore = folder.isDirectory() ? namesInFolder() : juce::StringArray();
        const auto contentBefore = target.existsAsFile() ? std::optional<juce::String> (target.loadFileAsString()) : std::nullopt;

        const auto result = [&]
        {
            std::optional<tolo::test::ScopedFileSizeLimit> limit;

            if (row.fileSizeLimit)
                limit.emplace (*row.fileSizeLimit);

            return tolo::replaceFileContents (target, data);
        }();

        EXPECT_EQ (result.outcome, row.outcome);
        EXPECT_FALSE (result.wasOk());
        EXPECT_EQ (result.detail.isNotEmpty(), row.expectDetail) << result.detail;

        if (contentBefore)
        {
            EXPECT_EQ (target.loadFileAsString(), *contentBefore) << "the previous file is untouched";
        }

        EXPECT_EQ (folder.isDirectory() ? namesInFolder() : juce::StringArray(), namesBefore) << "no temporary file left behind";

        target.deleteRecursively();
    }
}
