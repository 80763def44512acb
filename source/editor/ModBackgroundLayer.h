#pragma once

#include "TimedRamp.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The vintage background, laid over the normal one and cross-faded in and out with a
    smoothstep curve when the compressor mode changes. */
class ModBackgroundLayer : public juce::Component,
                           private juce::Timer
{
public:
    ModBackgroundLayer();
    ~ModBackgroundLayer() override;

    void setImage (const juce::Image& newImage);

    /** Jumps to an opacity without a fade (clamped to 0..1). */
    void setAlphaNow (float newAlpha);

    /** Starts a 150 ms cross-fade towards fully shown (on) or hidden (off). */
    void fadeTo (bool on);

    float getCurrentAlpha() const noexcept    { return fade.getValue(); }
    juce::int64 getFadeStartMs() const noexcept { return (juce::int64) fade.getStartMs(); }
    bool isFading() const noexcept            { return isTimerRunning(); }

    /** Brings the fade to the given millisecond-counter time. */
    void updateFade (juce::int64 nowMs);

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::Image image;
    TimedRamp fade { TimedRamp::Shape::smoothstep };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModBackgroundLayer)
};
