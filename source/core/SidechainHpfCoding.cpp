/*
 * Turns the sidechain high-pass parameter's stored index into display text and back, using the
 * header's hzForValue and indexForHz so that shown and typed values agree.
 */
#include "core/SidechainHpfCoding.h"

namespace tolo
{
    juce::String SidechainHpfCoding::valueToText (float value)
    {
        const auto hz = hzForValue (value);
        return hz <= 0.0f ? juce::String ("Off") : juce::String ((int) hz) + " Hz";
    }

    float SidechainHpfCoding::textToValue (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.equalsIgnoreCase ("off"))
            return 0.0f;

        // For example, "120 Hz" reads as 120 and is stored as index 111.
        return (float) indexForHz ((float) trimmed.getDoubleValue());
    }
}
