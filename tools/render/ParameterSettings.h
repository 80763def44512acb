#pragma once

#include "core/DevTuning.h"
#include "plugin/ToloAudioProcessor.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace tolo::render
{
    /** Sets one host parameter from text in its own units, as --set gives it. Choices also take
        their text, switches on/off/true/false or a number from 0 to 1. A value that prints like
        an end of the range as --list-params shows it counts as that end. Returns an error
        message, empty on success. */
    juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& parameters,
                                        const juce::String& parameterID, const juce::String& valueText);

    /** Sets one developer tuning value, which must lie within its panel range. */
    juce::String applyTuningSetting (DevTuning& tuning, const juce::String& name, const juce::String& valueText);

    /** One line per host parameter, in host order: ID, name, range, default and its text. */
    juce::StringArray describeParameters (juce::AudioProcessor& processor);

    /** Loads a preset the way the editor does: the live Bypass is kept, the active slot is
        named after the preset and takes it as its baseline. The key is a preset reference
        ("Factory/Vox Rock Drive") or a path to a .qor file. A file that is not a regular file,
        not a preset or of a foreign kind changes nothing. Returns an error, empty on success. */
    juce::String applyPreset (ToloAudioProcessor& processor, const juce::String& key);

    /** Why saving the live settings under this name would fail before anything is written (a
        name that cleans to nothing; an existing user preset, unless it may be replaced), or
        empty. */
    juce::String checkUserPresetName (ToloAudioProcessor& processor, const juce::String& name, ExistingPreset whenItExists);

    /** Saves the live settings as the user preset named after the cleaned-up name; an existing
        preset of that name is replaced only when whenItExists says so. Returns an error, empty
        on success; savedReference receives the reference of the file really written. */
    juce::String saveUserPreset (ToloAudioProcessor& processor, const juce::String& name, ExistingPreset whenItExists,
                                 juce::String& savedReference);
}
