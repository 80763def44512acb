#include "state/UserSettings.h"
#include "support/ChildProcessOutput.h"
#include "support/ScopedTestHome.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

// The Standalone application as a user starts it: on a display without a window manager, on a
// machine without a sound card, and on one whose audio runs through JACK.

extern char** environ;

namespace
{
    using tolo::test::outputOf;

    /** Whether the display lists a top-level window with this title. */
    bool windowIsShown (const juce::String& title)
    {
        return outputOf ({ "xwininfo", "-root", "-tree" }).contains ("\"" + title + "\"");
    }

    /** The width of the top-level window with this title, as the display lists it; 0 when none. */
    int windowWidth (const juce::String& title)
    {
        for (const auto& line : juce::StringArray::fromLines (outputOf ({ "xwininfo", "-root", "-tree" })))
            if (line.contains ("\"" + title + "\": ("))
                return line.fromLastOccurrenceOf (")", false, false).trim().upToFirstOccurrenceOf ("x", false, false).getIntValue();

        return 0;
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

    pid_t spawn (const juce::StringArray& command)
    {
        std::vector<std::string> texts;
        std::vector<char*> arguments;

        for (const auto& word : command)
            texts.push_back (word.toStdString());

        for (auto& text : texts)
            arguments.push_back (text.data());

        arguments.push_back (nullptr);
        pid_t pid = 0;
        return ::posix_spawnp (&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0 ? pid : 0;
    }

    void stop (pid_t pid, int signal)
    {
        if (pid <= 0)
            return;

        ::kill (pid, signal);

        if (waitForExit (pid, 15000) < 0)
        {
            ::kill (pid, SIGKILL);
            waitForExit (pid, 5000);
        }
    }

    /** Ctrl+C in a terminal: the application should close its window and quit with success.
        Returns its exit status; one that does not quit in time is killed (status -1). */
    int quitWithCtrlC (pid_t pid)
    {
        ::kill (pid, SIGINT);
        const auto status = waitForExit (pid, 15000);

        if (status < 0)
            stop (pid, SIGKILL);

        return status;
    }

    bool jackListsPort (const juce::String& port)
    {
        return juce::StringArray::fromLines (outputOf ({ "jack_lsp" })).contains (port);
    }

    bool waitFor (const std::function<bool()>& condition, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 100)
        {
            if (condition())
                return true;

            juce::Thread::sleep (100);
        }

        return condition();
    }

    /** A JACK server of its own (dummy driver, no sound card) that every JACK client started
        meanwhile talks to, by name, so parallel tests and a user's own server stay apart. */
    class ScopedDummyJackServer
    {
    public:
        ScopedDummyJackServer()
        {
            ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
            pid = spawn ({ "jackd", "-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" });
        }

        ~ScopedDummyJackServer()
        {
            stop (pid, SIGTERM);
            ::unsetenv ("JACK_DEFAULT_SERVER");
        }

        bool isRunning() const
        {
            return pid > 0 && waitFor ([]
                                       { return jackListsPort ("system:playback_1"); },
                                       10000);
        }

    private:
        const juce::String name = "tolo-test-" + juce::String (::getpid());
        pid_t pid = 0;
    };
}

TEST (Standalone, StartsWithoutASoundCardShowsItsWindowAndQuitsCleanly)
{
    const auto pid = spawn ({ TOLO_STANDALONE_EXECUTABLE });
    ASSERT_GT (pid, 0);

    EXPECT_TRUE (waitFor ([]
                          { return windowIsShown ("Tolo"); },
                          15000))
        << "no window titled Tolo appeared";

    EXPECT_EQ (quitWithCtrlC (pid), 0);
}

// The window opens at the size the user chose last (the Standalone adds only its frame).
TEST (Standalone, OpensAtTheUsersWindowSize)
{
    tolo::UserSettings settings (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("qorDSP/Tolo"));

    for (const auto& [percent, editorWidth] : { std::pair { 150, 1248 }, std::pair { 100, 832 } })
    {
        settings.setDefaultWindowScale (percent);
        const auto pid = spawn ({ TOLO_STANDALONE_EXECUTABLE });
        ASSERT_GT (pid, 0);

        // The window shows small at first and takes its size once the editor is in it.
        const auto fitsTheEditor = [editorWidth = editorWidth]
        {
            const auto width = windowWidth ("Tolo");
            return width >= editorWidth && width <= editorWidth + 16;
        };
        EXPECT_TRUE (waitFor (fitsTheEditor, 15000)) << percent << ": " << windowWidth ("Tolo");
        EXPECT_EQ (quitWithCtrlC (pid), 0);
    }
}

TEST (Standalone, RunsOnJackAndPassesAudioThroughThePlugIn)
{
    if (! juce::File ("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "needs jackd (Debian package jackd2)";

    // The audio settings a user chose in the Standalone's options: JACK, input not muted.
    const tolo::test::ScopedHomeFolder home;
    const auto settings = home.getFolder().getChildFile (".config/Tolo.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
)"));

    const ScopedDummyJackServer server;
    ASSERT_TRUE (server.isRunning()) << "the dummy JACK server did not start";

    const auto standalone = spawn ({ TOLO_STANDALONE_EXECUTABLE });
    ASSERT_GT (standalone, 0);
    const auto opened = waitFor ([]
                                 { return jackListsPort ("Tolo:out_2"); },
                                 15000);
    EXPECT_TRUE (opened) << "the Standalone opened no JACK device: " << outputOf ({ "jack_lsp" });

    if (opened)
    {
        const auto report = tolo::test::reportOf ({ TOLO_JACK_PROBE_EXECUTABLE, "Tolo", "2" });

        // A 0.5-peak sine in, processed audio out: neither silence nor a clipped signal.
        for (const auto* channel : { "received.peak.1", "received.peak.2" })
        {
            EXPECT_GT (report[channel].getFloatValue(), 0.1f) << channel << "\n"
                                                              << report.getDescription();
            EXPECT_LT (report[channel].getFloatValue(), 0.9f) << channel;
        }
    }

    EXPECT_EQ (quitWithCtrlC (standalone), 0);
}
