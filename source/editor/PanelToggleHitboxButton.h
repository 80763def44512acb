#pragma once

#include "widgets/AnimatedValue.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible button over the logo that opens the about panel. Its only look is a soft
    highlight that eases in and out (smoothstep, 150 ms), drawn by QorDSPHitboxLNF. */
class PanelToggleHitboxButton : public juce::TextButton
{
public:
    PanelToggleHitboxButton();

    float getHoverAmount() const noexcept { return hover.getValue(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    AnimatedValue hover { TimedRamp::Shape::smoothstep, [this]
                          { repaint(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelToggleHitboxButton)
};
