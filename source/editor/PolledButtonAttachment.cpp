/*
 * Keeps a toggle button and a parameter in step: parameter values reach the button through the
 * polled attachment, and each click goes back to the parameter as one complete gesture, with a
 * flag stopping the button's own echo.
 */
#include "editor/PolledButtonAttachment.h"

PolledButtonAttachment::PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& buttonToBind)
    : button (buttonToBind),
      attachment (parameter, [this] (float value)
                  { setValue (value); })
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

PolledButtonAttachment::~PolledButtonAttachment()
{
    button.removeListener (this);
}

void PolledButtonAttachment::setValue (float newValue)
{
    // setToggleState with a notification calls buttonClicked before it returns, so the flag must
    // already be set there to keep the parameter's value from being written straight back; values
    // of 0.5 or more read as on.
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void PolledButtonAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
