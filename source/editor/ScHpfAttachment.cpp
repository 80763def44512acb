/*
 * Wires an ScHpfControl to its parameter through four callbacks. Reading converts the parameter's
 * value to Hz, and writing turns Hz into an index set within the open gesture. Begin and end open
 * and close gestures, with a flag recording that one is open. Parameter changes reach the control
 * through the polled attachment as frequencyChanged.
 */
#include "editor/ScHpfAttachment.h"
#include "core/SidechainHpfCoding.h"

using tolo::SidechainHpfCoding::hzForValue;
using tolo::SidechainHpfCoding::indexForHz;

ScHpfAttachment::ScHpfAttachment (ScHpfControl& controlToBind, juce::RangedAudioParameter& parameterToBind)
    : control (controlToBind),
      parameter (parameterToBind),
      attachment (parameterToBind, [this] (float)
                  { control.frequencyChanged(); })
{
    // Every callback captures this, so the destructor must clear them before this object goes.
    control.setCallbacks ([this]
                          { return hzForValue (parameter.convertFrom0to1 (parameter.getValue())); },
                          [this] (float hz)
                          { attachment.setValueAsPartOfGesture ((float) indexForHz (hz)); },
                          [this]
                          {
                              inGesture = true;
                              attachment.beginGesture();
                          },
                          [this]
                          {
                              attachment.endGesture();
                              inGesture = false;
                          });
}

ScHpfAttachment::~ScHpfAttachment()
{
    // Declared after the control, this object is destroyed first; clearing the callbacks keeps the
    // control from calling into it afterwards.
    control.setCallbacks ({}, {}, {}, {});

    // A window closed in the middle of a drag still ends the gesture it began.
    if (inGesture)
        attachment.endGesture();
}
