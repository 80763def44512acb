#pragma once

namespace tolo::X11ErrorIsolation
{
    /** Keeps X errors raised on the plug-in's own X connection away from the host's error handler.

        JUCE talks to the X server over a connection of its own and, inside a plug-in, leaves the
        process's X error handler to the host. A GTK host's handler aborts on any error it did not
        trap, and JUCE meets windows the host has just destroyed whenever a window closes quickly
        (a focus message asks for the tree of a window that is gone), so the host dies with
        "BadWindow". Once installed, errors on JUCE's connection are ignored, as JUCE ignores them
        in an application of its own; every other error goes on to the handler installed before.

        Call on the message thread once a window is about to open; later calls do nothing. The
        module stays loaded from then on, since the process keeps a pointer to its handler. Does
        nothing in the Standalone, where JUCE installs its own handler. */
    void install();
}
