/*
 * Formats the editor sliders' values as text with units, and parses typed text back into slider
 * values. Each formatter rounds the value or picks a name, then appends the unit. Each parser
 * strips the unit with ParameterText::withoutUnit and reads the rest through one of
 * ParameterText's number readers. When that reader finds no number, the parser falls back to the
 * current value. Decibel and millisecond fields go through parseDefault, and percent fields
 * through strictNumber.
 */
#include "editor/SliderValueText.h"
#include "core/DisplayRounding.h"
#include "core/ParameterText.h"
#include "core/RatioTable.h"

#include <cmath>

namespace SliderValueText
{
    using tolo::ParameterText::strictNumber;
    using tolo::ParameterText::wholeNumber;
    using tolo::ParameterText::withDecimalPoint;

    namespace
    {
        juce::String wholeNumberText (double value)
        {
            // Rounds to a step of 1 and drops the fraction, so the text never has a decimal point.
            return juce::String ((long long) tolo::DisplayRounding::toStep (value, 1.0));
        }

        juce::String wholePercent (double percent)
        {
            return wholeNumberText (percent) + "%";
        }
    }

    //==============================================================================
    juce::String decibelText (double decibels)
    {
        return tolo::ParameterText::twoDecimals (decibels) + "dB";
    }

    juce::String attackText (double milliseconds)
    {
        return juce::String (tolo::DisplayRounding::toStep (milliseconds, 0.1), 1) + "ms";
    }

    juce::String releaseText (double milliseconds)
    {
        return wholeNumberText (milliseconds) + "ms";
    }

    juce::String ratioText (double index)
    {
        // The index is rounded to the nearest whole number and kept within 0..smashIndex, so the
        // names lookup stays in range: 2.4 gives index 2, and NaN gives 0.
        const auto i = std::isfinite (index) ? juce::jlimit (0LL, (long long) tolo::RatioTable::smashIndex, std::llround (index))
                                             : 0LL;
        return tolo::RatioTable::names[(size_t) i];
    }

    juce::String percentText (double percent)
    {
        return wholePercent (percent);
    }

    juce::String fractionAsPercentText (double fraction)
    {
        // 0.5 becomes 50 before rounding, which gives "50%".
        return wholePercent (fraction * 100.0);
    }

    //==============================================================================
    double parseDefault (const juce::String& text, double currentValue)
    {
        const auto t = text.trim();

        if (t.isEmpty())
            return currentValue;

        if (const auto number = wholeNumber (t))
            return std::trunc (*number * 100.0) / 100.0;

        return currentValue;
    }

    double parseStrict (const juce::String& text, double currentValue)
    {
        return strictNumber (text).value_or (currentValue);
    }

    double parseDecibels (const juce::String& text, double currentValue)
    {
        // The unit comes off before the decimal comma is turned into a point, so parseDefault sees
        // only the number.
        return parseDefault (withDecimalPoint (tolo::ParameterText::withoutUnit (text, "dB")), currentValue);
    }

    double parseMilliseconds (const juce::String& text, double currentValue)
    {
        return parseDefault (withDecimalPoint (tolo::ParameterText::withoutUnit (text, "ms")), currentValue);
    }

    double parsePercent (const juce::String& text, double currentValue)
    {
        return parseStrict (tolo::ParameterText::withoutUnit (text, "%"), currentValue);
    }

    double parseSaturation (const juce::String& text, double currentValue)
    {
        // The clamp also applies to the fallback, so refused text returns the current value
        // limited to 0..100.
        return juce::jlimit (0.0, 100.0, parsePercent (text, currentValue));
    }

    double parseFraction (const juce::String& text, double currentValue)
    {
        // The text is in percent, the value in 0..1: refused text must give back the current
        // value as it is, not scaled.
        if (const auto percent = strictNumber (tolo::ParameterText::withoutUnit (text, "%")))
            return juce::jlimit (0.0, 100.0, *percent) / 100.0;

        return currentValue;
    }

    double parseRatio (const juce::String& text, double currentValue)
    {
        // ratioIndex yields an index only for text it accepts.
        if (const auto index = tolo::ParameterText::ratioIndex (text))
            return (double) *index;

        return currentValue;
    }
}
