#pragma once

#include "editor/ParameterChangeRelay.h"
#include "editor/ParameterGestures.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** While it lives, a burst of parameter changes (a slot switch, a preset load, a paste or a
    reset) neither asks the relay for compare refreshes one by one nor reaches the host as more
    than one step: every parameter of the processor but the one left out (Bypass, which such
    bursts never change) is held in a change gesture. */
class ParameterBurst
{
public:
    ParameterBurst (ParameterChangeRelay& relayToHold, juce::AudioProcessor& processor, const juce::String& parameterLeftOut);
    ~ParameterBurst();

private:
    ParameterChangeRelay& relay;
    ParameterGestures::ScopedGestures gestures;

    JUCE_DECLARE_NON_COPYABLE (ParameterBurst)
};
