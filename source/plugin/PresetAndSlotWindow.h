#pragma once

#include "editor/ParameterBurst.h"
#include <juce_gui_basics/juce_gui_basics.h>

class EphemeralOverlay;
class HeaderBar;

/** What the preset bar and the A/B comparison need of the window they work in, and no more:
    the parts of the header they drive, the slot flash, and the few things they ask the window
    to do. The editor implements it, so neither of them includes the editor. */
class PresetAndSlotWindow
{
public:
    virtual ~PresetAndSlotWindow() = default;

    /** The window itself: where dialogs and call-outs open, and what is repainted. */
    virtual juce::Component& getWindowComponent() noexcept = 0;

    /** True from the moment the window starts closing: nothing new is opened or started. */
    virtual bool isClosing() const noexcept = 0;

    virtual HeaderBar& getHeader() noexcept = 0;
    virtual EphemeralOverlay& getSlotFlash() noexcept = 0;

    /** Holds every parameter change until the returned burst ends as one step for the host. */
    virtual ParameterBurst startParameterBurst() = 0;

    /** Brings the controls that follow the parameters up to date after a preset load. */
    virtual void refreshControlsAfterLoad (bool modeChanged) = 0;

    /** The blink over the preset display that acknowledges a load. */
    virtual void flashPresetDisplay() = 0;

    /** The dirty flag of a slot as the header last showed it. */
    virtual void setDirtyCache (int slot, bool dirty) = 0;

    /** Asks for the preset display to be refreshed on the next update. */
    virtual void requestPresetDisplayRefresh() = 0;

    virtual void closeStateMenu() = 0;

    /** Restores the window's stacking order. */
    virtual void restack() = 0;
};
