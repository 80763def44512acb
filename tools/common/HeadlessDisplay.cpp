/*
 * Opens one X connection on the first call, creates the window-manager atoms on it and keeps it
 * open for the life of the process. Later calls reuse the static and do nothing more.
 */
#include "HeadlessDisplay.h"
#include <X11/Xlib.h>
#include <initializer_list>

namespace tolo
{
    void prepareDisplayWithoutWindowManager()
    {
        static Display* const keptOpen = []
        {
            auto* display = XOpenDisplay (nullptr);

            if (display != nullptr)
            {
                for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                          "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                          "_NET_WM_STATE_HIDDEN" })
                    XInternAtom (display, name, False);

                // The round trip makes sure the server has created every atom before the first
                // call returns.
                XSync (display, False);
            }

            return display;
        }();

        (void) keptOpen;
    }
}
