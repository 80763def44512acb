#pragma once

#include "core/DevTuning.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace tolo::render
{
    /** Sets one host parameter from text in its own units, as --set gives it. Choices also take
        their text, switches on/off/true/false/1/0. Returns an error message, empty on success. */
    juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& parameters,
                                        const juce::String& parameterID, const juce::String& valueText);

    /** Sets one developer tuning value, which must lie within its panel range. */
    juce::String applyTuningSetting (DevTuning& tuning, const juce::String& name, const juce::String& valueText);

    /** One line per host parameter, in host order: ID, name, range, default and its text. */
    juce::StringArray describeParameters (juce::AudioProcessor& processor);
}
