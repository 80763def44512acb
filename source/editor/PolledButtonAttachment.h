#pragma once

#include "editor/PolledParameterAttachment.h"

/** Binds a toggle button to a parameter as juce::ButtonParameterAttachment does (a click is one
    gesture), through a PolledParameterAttachment, so host automation reaches the button without
    the audio thread posting a message. Declare it after the button it binds. */
class PolledButtonAttachment : private juce::Button::Listener
{
public:
    PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& buttonToBind);
    ~PolledButtonAttachment() override;

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (PolledButtonAttachment)
};
