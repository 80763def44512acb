#pragma once

#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/** A translucent shape over a control that blinks once (fade in, fade out) to acknowledge an
    action, or fades to a level and stays there (the bypass dimmer). It never takes the mouse.
    Time advances by a fixed 1/60 s per timer tick, so a blink always takes the same number of
    frames whatever the timer's real interval. */
class EphemeralOverlay : public juce::Component,
                         private juce::Timer
{
public:
    EphemeralOverlay();
    ~EphemeralOverlay() override;

    void setOverlayColour (juce::Colour colour);

    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);
    const std::array<float, 4>& getCornerRadii() const noexcept { return cornerRadii; }

    /** Blinks once from alpha 0: up to peakAlpha in fadeInMs, then down to nothing in
        fadeOutMs, after which the overlay hides itself. */
    void flash (int newFadeInMs, int newFadeOutMs, float newPeakAlpha);

    /** Fades from fromAlpha to peakAlpha in fadeInMs and stays there. */
    void fadeToAndHold (float fromAlpha, float newPeakAlpha, int newFadeInMs);

    /** Fades from fromAlpha to nothing in fadeOutMs, then hides. */
    void fadeOutFrom (float fromAlpha, int newFadeOutMs);

    /** Stops any blink or fade and hides the overlay at once, fully transparent. */
    void hideNow();

    /** True while a blink or fade is running. */
    bool isAnimating() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics& g) override;

private:
    /** One frame of the blink. */
    void timerCallback() override;

    void start (int firstPhase);
    void applyAlpha (float alpha);

    bool holdAtPeak = false;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;
    float startAlpha = 0.0f;
    float elapsed = 0.0f;
    int phase = 0;
    std::array<float, 4> cornerRadii { EditorMetrics::cornerRadius, EditorMetrics::cornerRadius,
                                       EditorMetrics::cornerRadius, EditorMetrics::cornerRadius };
    juce::Colour overlayColour = Palette::overlayDefault;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
