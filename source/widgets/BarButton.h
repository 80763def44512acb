#pragma once

#include "widgets/AnimatedValue.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>

/** The push button of the whole interface: header, panels, dialogs and menus. Its colours
    follow a few style rules chosen by component properties ("role", "modeIndex",
    "isDialogButton", "isPresetDisplay", "qorStateMenuButton", "menuHoverLock"), its highlight
    ramps linearly over 150 ms, a right-button press goes to onRightClick instead of clicking,
    and it never consumes a key, so shortcuts reach the editor whatever has focus. */
class BarButton : public juce::Button
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& buttonFont);
    ~BarButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;

    /** Lights the text of a plain button, as the live A/B slot's. */
    void setActive (bool on);

    void setForceLightText (bool on) { forceLightText = on; }
    void setFilledStyle (bool on) { filledStyle = on; }
    void setTextJustification (juce::Justification j) { textJustification = j; }
    void setTextIndent (int px) { textIndent = px; }
    void setFont (const juce::Font& newFont) { font = newFont; }
    const juce::Font& getFont() const noexcept { return font; }

    void setCornerRadius (float r);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);
    const std::array<float, 4>& getCornerRadii() const noexcept { return cornerRadii; }

    /** Ramps the hover highlight from where it is to target (0..1) over 150 ms. */
    void animateHoverTo (float target);
    float getHoverAmount() const noexcept { return hoverHighlight.getValue(); }

    struct Look
    {
        juce::Colour background, text;
    };

    /** The background and text colours the button paints with in its present state. */
    Look currentLook() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool isShownDisabled() const;

    juce::Font font;
    bool active = false;
    bool rightClickPending = false;
    bool forceLightText = false;
    std::array<float, 4> cornerRadii { EditorMetrics::cornerRadius, EditorMetrics::cornerRadius,
                                       EditorMetrics::cornerRadius, EditorMetrics::cornerRadius };
    bool filledStyle = false;
    AnimatedValue hoverHighlight { TimedRamp::Shape::linear, [this]
                                   { repaint(); } };
    juce::Justification textJustification = juce::Justification::centred;
    int textIndent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
