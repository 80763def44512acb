#pragma once

#include "TimedRamp.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible button over the logo that opens the about panel. Its only look is a soft
    highlight that eases in and out (smoothstep, 150 ms), drawn by QorDSPHitboxLNF. */
class PanelToggleHitboxButton : public juce::TextButton,
                                private juce::Timer
{
public:
    PanelToggleHitboxButton();
    ~PanelToggleHitboxButton() override;

    float getHoverAmount() const noexcept       { return hover.getValue(); }
    juce::uint32 getHoverStartMs() const noexcept { return hover.getStartMs(); }

    void setHoverTarget (float target);

    /** Brings the hover ease to the given millisecond-counter time. */
    void updateHover (juce::uint32 nowMs);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    TimedRamp hover { TimedRamp::Shape::smoothstep };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelToggleHitboxButton)
};
