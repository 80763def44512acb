#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

// The Standalone application as a user starts it: on a display without a window manager and
// on a machine without a sound card.

extern char** environ;

namespace
{
    /** Whether the display lists a top-level window with this title. */
    bool windowIsShown (const juce::String& title)
    {
        juce::ChildProcess xwininfo;

        if (! xwininfo.start ("xwininfo -root -tree"))
            return false;

        return xwininfo.readAllProcessOutput().contains ("\"" + title + "\"");
    }

    /** Waits up to timeoutMs for the child to end; its exit status, or -1 while it runs. */
    int waitForExit (pid_t pid, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 50)
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
                return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

            juce::Thread::sleep (50);
        }

        return -1;
    }
}

TEST (Standalone, StartsWithoutASoundCardShowsItsWindowAndQuitsCleanly)
{
    char* const arguments[] { const_cast<char*> (TOLO_STANDALONE_EXECUTABLE), nullptr };
    pid_t pid = 0;
    ASSERT_EQ (::posix_spawn (&pid, TOLO_STANDALONE_EXECUTABLE, nullptr, nullptr, arguments, environ), 0);

    auto shown = false;

    for (int waited = 0; waited < 15000 && ! shown; waited += 100)
    {
        shown = windowIsShown ("Tolo");

        if (! shown)
            juce::Thread::sleep (100);
    }

    EXPECT_TRUE (shown) << "no window titled Tolo appeared";

    // Ctrl+C in a terminal: the application closes its window and quits with success.
    ::kill (pid, SIGINT);
    const auto status = waitForExit (pid, 15000);

    if (status < 0)
        ::kill (pid, SIGKILL);

    EXPECT_EQ (status, 0);
}
