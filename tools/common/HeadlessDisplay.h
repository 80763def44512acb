#pragma once

namespace tolo
{
    /** Makes a bare virtual X display (Xvfb, no window manager) usable by JUCE's windows in
        programs that are not JUCE applications (tests and tools).

        JUCE looks the window-manager atoms up only if they already exist, and on a display
        that no window manager ever touched they do not. A JUCE application ignores the X
        error that follows, but any other program has Xlib's default handler, which ends the
        process. This creates the atoms, and keeps one connection open for the life of the
        process so the server does not reset and forget them. Does nothing without a display. */
    void prepareDisplayWithoutWindowManager();
}
