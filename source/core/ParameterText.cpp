#include "core/ParameterText.h"
#include "core/DisplayRounding.h"

namespace tolo::ParameterText
{
    namespace
    {
        juce::String withUnit (double value, double step, int decimals, const char* unit)
        {
            return juce::String (DisplayRounding::toStep (value, step), decimals) + " " + unit;
        }
    }

    juce::String decibels (float value)
    {
        // Two decimals, as the window's gain knobs and threshold fader show them; a value that
        // rounds to zero reads as zero, not "-0.00".
        const auto text = juce::String (value, 2);
        return (text == "-0.00" ? juce::String ("0.00") : text) + " dB";
    }
    juce::String attackMilliseconds (float value) { return withUnit (value, 0.1, 1, "ms"); }
    juce::String releaseMilliseconds (float value) { return withUnit (value, 1.0, 0, "ms"); }
    juce::String percent (float value) { return withUnit (value, 1.0, 0, "%"); }
    juce::String fractionAsPercent (float value) { return withUnit ((double) value * 100.0, 1.0, 0, "%"); }

    float number (const juce::String& text)
    {
        // JUCE reads the leading number and ignores what follows it, the unit included.
        return text.trim().replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-").replaceCharacter (',', '.').getFloatValue();
    }

    float fractionFromPercent (const juce::String& text)
    {
        return number (text) / 100.0f;
    }
}
