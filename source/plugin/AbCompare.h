#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;
class PresetAndSlotWindow;
class PresetBar;
class ToloAudioProcessor;

/** The editor's side of the A/B comparison: the A and B buttons switch the live slot, the
    shortcut toggles it, C copies the live slot onto the other, and a right click on A or B
    opens the slot's menu (copy to the other slot, copy and paste through the clipboard all
    instances share, reset). A slot that a copy, paste or reset changed blinks red twice.
    The slots themselves are the state's business; this is the window's part. */
class AbCompare : private juce::ComponentListener
{
public:
    AbCompare (PresetAndSlotWindow& windowToServe, ToloAudioProcessor& p, PresetBar& presets);
    ~AbCompare() override;

    void switchToSlot (int slot);
    void toggleSlot();
    void copyActiveSlot();

    /** After the slots changed underneath (an undo or redo): the live slot's button lit, and
        both slots' preset names and changed marks as the slots now hold them. */
    void showSlotsAsTheyAre();

    void openStateMenu (int slot, BarButton& anchor);
    void closeStateMenu();
    juce::CallOutBox* getStateMenu() const noexcept { return stateMenu.getComponent(); }

private:
    void refreshSlot (int slot);
    void flashSlot (int slot);
    bool copyStateToClipboard (int slot);
    bool pasteStateFromClipboard (int slot);
    static bool clipboardCanPaste();
    void componentBeingDeleted (juce::Component& component) override;
    void showSlotActive (int slot);
    BarButton& buttonFor (int slot);
    void blink (int slot);

    PresetAndSlotWindow& window;
    ToloAudioProcessor& processor;
    PresetBar& presetBar;
    juce::Component::SafePointer<juce::CallOutBox> stateMenu;

    JUCE_DECLARE_NON_COPYABLE (AbCompare)
};
