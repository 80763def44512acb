/*
 * Keeps the switch at exactly 0 or 1. Every write is snapped at the 0.5 midpoint, and every text
 * is parsed to one of the two ends, so the atomic value never holds anything else.
 */
#include "core/SwitchParameter.h"

namespace tolo
{
    SwitchParameter::SwitchParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultOn)
        : juce::RangedAudioParameter (parameterID, parameterName),
          defaultValue (defaultOn ? 1.0f : 0.0f),
          value (defaultValue)
    {
    }

    void SwitchParameter::setValue (float newValue)
    {
        // 0.5 itself counts as on, so a host write of 0.74 stores 1 and a write of 0.3 stores 0.
        value = newValue >= 0.5f ? 1.0f : 0.0f;
    }

    juce::String SwitchParameter::getText (float normalisedValue, int) const
    {
        return normalisedValue >= 0.5f ? TRANS ("On") : TRANS ("Off");
    }

    float SwitchParameter::getValueForText (const juce::String& text) const
    {
        const auto word = text.trim().toLowerCase();

        if (word == "on" || word == "yes" || word == "true")
            return 1.0f;

        if (word == "off" || word == "no" || word == "false")
            return 0.0f;

        // Any other text falls back to its leading integer, so "1" is on, while "0" or a word
        // without digits is off.
        return word.getIntValue() != 0 ? 1.0f : 0.0f;
    }
}
