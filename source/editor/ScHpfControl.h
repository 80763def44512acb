#pragma once

#include "core/SidechainHpfCoding.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The sidechain high-pass control: a pill reading "SC HPF: OFF" or the frequency, set by
    dragging (right or up raises it, Shift for fine steps), by the wheel in 1 Hz steps, and
    switched off by a double-click. Small arrows at its ends and a sideways pointer say that it
    is dragged, not clicked. It holds no parameter: four callbacks connect it to its
    owner, who calls frequencyChanged when the frequency moves elsewhere (automation, presets,
    A/B). Colour and text cross-fade (smoothstep, 150 ms) whenever they change; its frame timer
    runs only during a cross-fade, so an idle control costs nothing. */
class ScHpfControl : public juce::Component,
                     private juce::Timer
{
public:
    ScHpfControl();
    ~ScHpfControl() override;

    void setCallbacks (std::function<float()> newGetHz, std::function<void (float)> newSetHz,
                       std::function<void()> newBeginGesture, std::function<void()> newEndGesture);

    /** The frequency moved without the control: cross-fade to its new text and colour. */
    void frequencyChanged();

    static constexpr float minHz = tolo::SidechainHpfCoding::minHz;
    static constexpr float maxHz = tolo::SidechainHpfCoding::maxHz;

    /** The frequency a requested value is stored as: 0 (off) below 10 Hz, else whole Hz in 10..250. */
    static float quantise (float hz);

    /** The unquantised frequency a drag asks for, dx and dy being whole-pixel offsets from the
        press: 0.4 Hz per pixel (0.2 with Shift), starting from 10 Hz when the drag began off. */
    static float dragTarget (float startHz, int dx, int dy, bool fine);

    /** The unquantised frequency one wheel step asks for: 1 Hz up or down from at least 10 Hz. */
    static float wheelTarget (float hz, float wheelDeltaY);

    static juce::String textFor (float hz);
    static juce::Colour colourFor (bool on, bool hovered);

    juce::Colour getDisplayedColour() const noexcept { return displayedColour; }
    const juce::String& getCurrentText() const noexcept { return currentText; }
    const juce::String& getPreviousText() const noexcept { return previousText; }
    float getTextProgress() const noexcept { return textProgress; }
    bool isDragging() const noexcept { return dragging; }
    bool isCrossFading() const noexcept { return colourFading || textFading; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

protected:
    /** Whether the pointer is over the control or dragging it. */
    virtual bool isHovered() const { return isMouseOverOrDragging(); }

private:
    void timerCallback() override;
    float currentHz() const;
    bool isOn() const;
    void setFrequency (float hz);
    void advance();
    void refresh();
    void begin();
    void end();

    std::function<float()> getHz;
    std::function<void (float)> setHz;
    std::function<void()> beginGesture, endGesture;

    bool dragging = false;
    float dragStartHz = 0.0f;
    juce::Colour displayedColour, fromColour, targetColour;
    juce::String previousText, currentText { "SC HPF: OFF" };
    double colourFadeStartMs = 0.0, textFadeStartMs = 0.0;
    float textProgress = 1.0f;
    bool colourFading = false, textFading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScHpfControl)
};
