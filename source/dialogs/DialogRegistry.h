#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QorDialog
{
    /** A parent that keeps track of the dialogs shown over it. When a dialog's parent is one of
        these, the dialog host registers itself as soon as it is on screen and unregisters as it
        closes, so the parent can keep the newest dialog in front and know whether any is open. */
    class DialogRegistry
    {
    public:
        virtual ~DialogRegistry() = default;

        virtual void registerDialog (juce::Component& host) = 0;
        virtual void unregisterDialog (juce::Component& host) = 0;
    };
}
