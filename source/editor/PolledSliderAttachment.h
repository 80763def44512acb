#pragma once

#include "editor/PolledParameterAttachment.h"

/** Binds a slider to a parameter as juce::SliderParameterAttachment does (the parameter's range,
    texts and default; a drag is one gesture), through a PolledParameterAttachment, so host
    automation reaches the slider without the audio thread posting a message. Declare it after
    the slider it binds. A change outside a drag (a typed value) is a gesture of its own, so
    hosts and the undo history see it as one step. */
class PolledSliderAttachment : private juce::Slider::Listener
{
public:
    PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& sliderToBind);
    ~PolledSliderAttachment() override;

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false, dragging = false;

    JUCE_DECLARE_NON_COPYABLE (PolledSliderAttachment)
};
