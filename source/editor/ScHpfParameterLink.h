#pragma once

#include "ScHpfControl.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** How the sidechain high-pass parameter "HPF_SC" stores a frequency: index 0 is off and
    index i (1..241) is i + 9 Hz, so 1 is 10 Hz and 241 is 250 Hz. */
namespace ScHpfParameterLink
{
    /** The frequency a raw parameter value stands for, 0 meaning off. */
    float hzFromIndex (float rawValue);

    /** The index a frequency is stored as (0 below 10 Hz, at most 241). */
    int indexFromHz (float hz);

    /** Connects the control to "HPF_SC" of the tree: reads and writes it with host
        notification, inside begin/end change gestures. When the tree has no such parameter
        the control shows off and ignores input. */
    void connect (ScHpfControl& control, juce::AudioProcessorValueTreeState& tree);
}
