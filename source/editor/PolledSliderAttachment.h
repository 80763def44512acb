#pragma once

#include "editor/PolledParameterAttachment.h"

/** Binds a slider to a parameter as juce::SliderParameterAttachment does (the parameter's range,
    texts and default; a drag is one gesture), through a PolledParameterAttachment, so host
    automation reaches the slider without the audio thread posting a message. Declare it after
    the slider it binds. */
class PolledSliderAttachment : private juce::Slider::Listener
{
public:
    PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider);
    ~PolledSliderAttachment() override;

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (PolledSliderAttachment)
};
