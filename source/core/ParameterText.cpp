#include "core/ParameterText.h"
#include "core/DisplayRounding.h"
#include "core/RatioTable.h"

#include <cmath>
#include <cstring>

namespace tolo::ParameterText
{
    namespace
    {
        juce::String withUnit (double value, double step, int decimals, const char* unit)
        {
            return juce::String (DisplayRounding::toStep (value, step), decimals) + " " + unit;
        }

        juce::String withPlainMinus (const juce::String& text)
        {
            return text.trim().replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-");
        }

        bool isAsciiDigit (juce::juce_wchar c) noexcept
        {
            return c >= '0' && c <= '9';
        }
    }

    juce::String twoDecimals (double value)
    {
        const auto text = juce::String (value, 2);
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    // Two decimals, as the window's gain knobs and threshold fader show them.
    juce::String decibels (float value) { return twoDecimals (value) + " dB"; }
    juce::String attackMilliseconds (float value) { return withUnit (value, 0.1, 1, "ms"); }
    juce::String releaseMilliseconds (float value) { return withUnit (value, 1.0, 0, "ms"); }
    juce::String percent (float value) { return withUnit (value, 1.0, 0, "%"); }
    juce::String fractionAsPercent (float value) { return withUnit ((double) value * 100.0, 1.0, 0, "%"); }

    juce::String withoutUnit (const juce::String& text, const char* unit)
    {
        const auto plain = withPlainMinus (text);
        return plain.endsWithIgnoreCase (unit) ? plain.dropLastCharacters ((int) std::strlen (unit)).trimEnd() : plain;
    }

    float number (const juce::String& text)
    {
        // JUCE reads the leading number and ignores what follows it, the unit included.
        return withPlainMinus (text).replaceCharacter (',', '.').getFloatValue();
    }

    std::optional<int> ratioIndex (const juce::String& text)
    {
        const auto t = text.trim().toUpperCase();

        if (t == "SMASH" || t == "ALL")
            return RatioTable::smashIndex;

        // The part before the first ":" ("4" of "4:1"), or the whole text when that is empty.
        auto number = t.upToFirstOccurrenceOf (":", false, false).trim();

        if (number.isEmpty())
            number = t;

        int digits = 0, dots = 0;

        for (auto c : number)
        {
            if (isAsciiDigit (c))
                ++digits;
            else if (c == '.')
                ++dots;
            else
                return std::nullopt;
        }

        if (digits == 0 || dots > 1)
            return std::nullopt;

        const auto ratio = number.getDoubleValue();

        if (! std::isfinite (ratio))
            return std::nullopt;

        return RatioTable::nearestPlainIndex (ratio);
    }

    float fractionFromPercent (const juce::String& text)
    {
        return number (text) / 100.0f;
    }
}
