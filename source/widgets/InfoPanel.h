#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A fold-out panel: paints a raised panel over its whole area and holds a group of controls.
    It swallows every click on its empty parts, so nothing behind an open panel reacts. */
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
