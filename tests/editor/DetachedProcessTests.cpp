#include "editor/DetachedProcess.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
    /** Children of this process that have finished and were never waited for. */
    int defunctChildren()
    {
        int count = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();

            // "pid (name) state ppid ...": the name may hold spaces and brackets.
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

            if (fields.size() > 1 && fields[0] == "Z" && fields[1].getIntValue() == (int) ::getpid())
                ++count;
        }

        return count;
    }

    bool waitFor (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i, juce::Thread::sleep (10))
            if (condition())
                return true;

        return false;
    }
}

// A browser opened from the window runs on after the click; the host must not be left with a
// finished child it never waits for, whether the program ran or could not start at all.
TEST (DetachedProcess, RunsTheProgramAndLeavesNoFinishedChildBehind)
{
    const auto marker = juce::File::createTempFile ("detached");
    const struct
    {
        const char* what;
        juce::StringArray arguments;
        bool leavesMarker;
    } cases[] {
        { "a program that runs", { "/bin/sh", "-c", "echo ran > \"$1\"", "sh", marker.getFullPathName() }, true },
        { "a program that does not exist", { "/nonexistent/program" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        marker.deleteFile();
        EXPECT_TRUE (DetachedProcess::start (c.arguments));

        if (c.leavesMarker)
        {
            EXPECT_TRUE (waitFor ([&]
                                  { return marker.loadFileAsString().trim() == "ran"; }));
        }

        EXPECT_EQ (defunctChildren(), 0);
    }

    marker.deleteFile();
    EXPECT_FALSE (DetachedProcess::start ({}));
}
