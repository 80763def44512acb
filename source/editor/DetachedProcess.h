#pragma once

#include <juce_core/juce_core.h>

/** Starts a program that outlives its start and is never waited for - a browser opened from
    the window. It runs as the child of a short-lived intermediate process that is reaped here
    at once, so the program belongs to the system's init from then on and no finished child is
    left behind in the host until it quits (JUCE's own browser launch leaves one). */
namespace DetachedProcess
{
    /** Runs arguments[0] (a full path) with the rest as its arguments; false when no process
        could be made for it. */
    bool start (const juce::StringArray& arguments);

    /** Opens a web address in the desktop's browser. */
    bool openInBrowser (const juce::String& address);
}
