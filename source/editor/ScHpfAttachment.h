#pragma once

#include "editor/PolledParameterAttachment.h"
#include "editor/ScHpfControl.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** Binds an ScHpfControl to the sidechain high-pass parameter "HPF_SC", as JUCE's slider and
    button attachments bind theirs: the control's writes go to the parameter inside change
    gestures, and every change of the parameter from elsewhere (automation, presets, A/B)
    reaches the control on the message thread, without the audio thread posting a message. Declare it after the control it binds. */
class ScHpfAttachment
{
public:
    ScHpfAttachment (ScHpfControl& controlToBind, juce::RangedAudioParameter& parameterToBind);
    ~ScHpfAttachment();

private:
    ScHpfControl& control;
    juce::RangedAudioParameter& parameter;
    PolledParameterAttachment attachment;
    bool inGesture = false;

    JUCE_DECLARE_NON_COPYABLE (ScHpfAttachment)
};
