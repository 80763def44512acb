// Kept apart: JUCE's X window system class needs the X11 headers, whose macros (Bool, None,
// Status) break other headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/X11ErrorIsolation.h"
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
    #include <atomic>
    #include <dlfcn.h>
#endif

namespace tolo::X11ErrorIsolation
{
#if JUCE_LINUX || JUCE_BSD
    namespace
    {
        std::atomic<XErrorHandler> hostHandler { nullptr };

        bool isJuceConnection (::Display* display)
        {
            const auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
            return windowSystem != nullptr && windowSystem->getDisplay() == display;
        }

        int routeError (::Display* display, XErrorEvent* error)
        {
            if (isJuceConnection (display))
                return 0;

            if (auto* handler = hostHandler.load())
                return handler (display, error);

            return 0;
        }

        // The process will call routeError for as long as it runs, so the module that holds it
        // must never be unloaded.
        void keepModuleLoaded()
        {
            Dl_info info {};

            if (::dladdr (reinterpret_cast<void*> (&routeError), &info) != 0 && info.dli_fname != nullptr)
                ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }

    void install()
    {
        JUCE_ASSERT_MESSAGE_THREAD

        static bool installed = false;

        if (installed || juce::JUCEApplicationBase::isStandaloneApp())
            return;

        installed = true;
        keepModuleLoaded();
        hostHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (routeError);
    }
#else
    void install()
    {
    }
#endif
}
