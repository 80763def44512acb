/*
 * Connects one parameter to one control callback. Writes from the control reach the parameter only
 * when the normalised value differs, and parameter changes reach the callback in the parameter's
 * own range. A change on the message thread is applied at once, while one on any other thread only
 * sets an atomic flag. takePendingChanges, run by the shared poll on each tick, clears that flag
 * and applies the parameter's value as it then stands.
 */
#include "editor/PolledParameterAttachment.h"

PolledParameterAttachment::PolledParameterAttachment (juce::RangedAudioParameter& parameterToBind,
                                                      std::function<void (float)> parameterChanged)
    : parameter (parameterToBind),
      setControl (std::move (parameterChanged))
{
    parameter.addListener (this);
}

PolledParameterAttachment::~PolledParameterAttachment()
{
    parameter.removeListener (this);
}

void PolledParameterAttachment::sendInitialUpdate()
{
    apply (parameter.getValue());
}

void PolledParameterAttachment::setValueAsCompleteGesture (float newValue)
{
    // An edit that changes nothing returns before beginGesture, so the host sees no empty gesture.
    if (parameter.getValue() == parameter.convertTo0to1 (newValue))
        return;

    beginGesture();
    setIfChanged (newValue);
    endGesture();
}

void PolledParameterAttachment::beginGesture()
{
    parameter.beginChangeGesture();
}

void PolledParameterAttachment::setValueAsPartOfGesture (float newValue)
{
    setIfChanged (newValue);
}

void PolledParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void PolledParameterAttachment::setIfChanged (float newValue)
{
    const auto normalised = parameter.convertTo0to1 (newValue);

    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void PolledParameterAttachment::parameterValueChanged (int, float newValue)
{
    // A write the control makes itself also arrives here on the message thread and is handed
    // straight back; the wrappers' ignore flags stop that from looping.
    if (isOnMessageThread())
        apply (newValue);
    else
        changedElsewhere = true;
}

void PolledParameterAttachment::takePendingChanges()
{
    // exchange reads and clears the flag in one step, so a flag raised just after it is kept for
    // the next tick; the value is read afresh, so several changes between ticks collapse into the
    // latest.
    if (changedElsewhere.exchange (false))
        apply (parameter.getValue());
}

void PolledParameterAttachment::apply (float normalisedValue)
{
    if (setControl != nullptr)
        setControl (parameter.convertFrom0to1 (normalisedValue));
}
