// JUCE's X window system class needs the X11 headers, whose macros (None, Bool) break the
// product's and GoogleTest's headers: this file includes neither.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "X11ErrorProbe.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace tolo::test::X11ErrorProbe
{
    namespace
    {
        ::Display* hostDisplay = nullptr;
        ::Display* askedDisplay = nullptr;
        // Shared by the handler and badRequestOver, and reset before each probe, so its counts
        // cover only the request just sent.
        Heard heard;

        // Xlib calls this one process-wide handler for errors on every connection, JUCE's
        // included, so it counts them all and separately notes those from the connection being
        // probed.
        int countingHostHandler (::Display* display, XErrorEvent*)
        {
            ++heard.errors;

            if (display == askedDisplay)
                ++heard.fromThatConnection;

            return 0;
        }

        /** The id of a window that no longer exists: created and destroyed over the host's connection. */
        ::Window destroyedWindow()
        {
            auto* x = juce::X11Symbols::getInstance();
            const auto window = x->xCreateWindow (hostDisplay, x->xDefaultRootWindow (hostDisplay), 0, 0, 1, 1, 0,
                                                  CopyFromParent, InputOutput, nullptr, 0, nullptr);
            x->xDestroyWindow (hostDisplay, window);
            // The sync makes the server process the destroy before the id is used, so the later
            // query meets a window that is already gone.
            x->xSync (hostDisplay, False);
            return window;
        }

        Heard badRequestOver (::Display* display)
        {
            auto* x = juce::X11Symbols::getInstance();
            const auto gone = destroyedWindow();
            heard = {};
            askedDisplay = display;

            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int numChildren = 0;

            // Querying a destroyed window draws an error and a zero return, so the children list
            // is freed only if the query unexpectedly succeeds.
            if (x->xQueryTree (display, gone, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
                x->xFree (children);

            // Syncing waits until the server has answered, so any error has already reached the
            // handler when the counts are returned.
            x->xSync (display, False);
            return heard;
        }
    }

    bool installHostHandler()
    {
        auto* x = juce::X11Symbols::getInstance();

        if (! x->loadAllSymbols())
            return false;

        hostDisplay = x->xOpenDisplay (nullptr);

        if (hostDisplay == nullptr)
            return false;

        x->xSetErrorHandler (countingHostHandler);
        return true;
    }

    Heard badRequestOverPluginConnection()
    {
        return badRequestOver (juce::XWindowSystem::getInstance()->getDisplay());
    }

    Heard badRequestOverHostConnection()
    {
        return badRequestOver (hostDisplay);
    }
}
