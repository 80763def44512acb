#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small dark label that names the control under a resting mouse and gives its value, in
    the editor's own style (no window of its own). It never takes the mouse. */
class HoverTip : public juce::Component
{
public:
    HoverTip();

    /** Shows name and value next to control (above it, or below when there is no room), kept
        inside area; all three rectangles are in the parent's coordinates. */
    void showFor (const juce::String& name, const juce::String& value, juce::Rectangle<int> control, juce::Rectangle<int> area);

    /** Changes the value shown, keeping the tip where it is. */
    void setValue (const juce::String& value);

    juce::String getName() const noexcept { return tipName; }
    juce::String getValue() const noexcept { return tipValue; }

    void paint (juce::Graphics& g) override;

private:
    /** As wide as the name and value with the padding around them. */
    int tipWidth() const;

    juce::String tipName, tipValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverTip)
};
