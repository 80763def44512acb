#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keys with one component inside a window of its own (the Standalone's). When the
    window is activated, JUCE hands the keys to the first part of it that takes them - the
    window's Options button, not the editor - and the shortcuts stay dead until a click; so
    whenever the keys land on another part of the same window, the keeper takes them. Keys
    that go to other windows, or to the keeper's own children, are left where they are. */
class KeyboardFocusKeeper : private juce::FocusChangeListener
{
public:
    explicit KeyboardFocusKeeper (juce::Component& componentToKeepTheKeys);
    ~KeyboardFocusKeeper() override;

private:
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& keeper;

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocusKeeper)
};
