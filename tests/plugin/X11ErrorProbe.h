#pragma once

namespace tolo::test::X11ErrorProbe
{
    /** Installs an X error handler that counts the errors it hears, as a host's would, and opens
        the host's own connection to the display. False without a display. */
    bool installHostHandler();

    /** Sends a request about a window that no longer exists and waits for the reply: over JUCE's
        connection (the plug-in's) or the host's. Returns how many errors reached the host's
        handler, and of those, how many came from the connection asked. */
    struct Heard
    {
        int errors = 0;
        int fromThatConnection = 0;
    };

    Heard badRequestOverPluginConnection();
    Heard badRequestOverHostConnection();
}
