#include "X11ErrorProbe.h"
#include "plugin/ToloAudioProcessor.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

// A GTK host aborts on any X error it did not trap. JUCE's own connection to the X server meets
// windows the host has just destroyed whenever a window closes quickly; those errors must never
// reach the host's handler, while the host's own errors still must.

namespace
{
    enum Outcome
    {
        isolated,
        pluginErrorReachedHost,
        hostErrorLost,
        noDisplay
    };

    /** As a host runs: its handler in place, then Tolo's window. */
    Outcome provokeErrorsWithAWindowOpenUnderAHostsHandler()
    {
        namespace probe = tolo::test::X11ErrorProbe;

        if (! probe::installHostHandler())
            return noDisplay;

        ToloAudioProcessor processor;
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->addToDesktop (0);

        if (probe::badRequestOverPluginConnection().errors != 0)
            return pluginErrorReachedHost;

        const auto host = probe::badRequestOverHostConnection();
        return host.errors == 1 && host.fromThatConnection == 1 ? isolated : hostErrorLost;
    }
}

TEST (X11ErrorIsolation, PluginConnectionErrorsNeverReachTheHostsHandler)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Error handlers stay for the life of a process, so this runs in a child of its own, which
    // reports the outcome as its exit status once the window and the processor are gone.
    EXPECT_EXIT (std::_Exit (provokeErrorsWithAWindowOpenUnderAHostsHandler()), ::testing::ExitedWithCode (isolated), "")
        << "exit " << pluginErrorReachedHost << ": an error on the plug-in's connection reached the host's handler; "
        << "exit " << hostErrorLost << ": the host's own error did not; exit " << noDisplay << ": no display";
}
