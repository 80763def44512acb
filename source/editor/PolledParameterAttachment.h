#pragma once

#include "editor/ParameterPoll.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>

/** Binds a control to a parameter as juce::ParameterAttachment does - the control's writes go
    to the parameter, inside gestures where asked, and the parameter's changes reach the control
    on the message thread - except that a change made on another thread only raises a flag,
    which the shared poll picks up on the next frame. JUCE's own attachment posts a message from
    that thread instead, which the audio thread must never do. Changes made on the message
    thread are applied at once. */
class PolledParameterAttachment : private juce::AudioProcessorParameter::Listener,
                                  private ParameterPoll::Client
{
public:
    /** parameterChanged receives the parameter's value in its own range (not normalised). */
    PolledParameterAttachment (juce::RangedAudioParameter& parameterToBind, std::function<void (float)> parameterChanged);
    ~PolledParameterAttachment() override;

    /** Hands the control the parameter's current value. */
    void sendInitialUpdate();

    void setValueAsCompleteGesture (float newValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newValue);
    void endGesture();

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void takePendingChanges() override;
    void setIfChanged (float newValue);
    void apply (float normalisedValue);

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> setControl;
    std::atomic<bool> changedElsewhere { false };

    JUCE_DECLARE_NON_COPYABLE (PolledParameterAttachment)
};
