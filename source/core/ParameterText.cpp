/*
 * Turns parameter values into the texts hosts show, and typed texts back into values. Every shown
 * value is rounded through `DisplayRounding`, so the host's text agrees with the window's. Reading
 * comes in grades. `number` takes any leading number. `wholeNumber` wants the entire text to be
 * one finite number. `strictNumber` first checks each character, then defers to `wholeNumber`.
 * `ratioIndex` maps a text to a ratio choice. On Linux and BSD, parsing uses the C locale, so "."
 * is the decimal point whatever locale the host set.
 */
#include "core/ParameterText.h"
#include "core/DisplayRounding.h"
#include "core/RatioTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if JUCE_LINUX || JUCE_BSD
    #include <locale.h>
#endif

namespace tolo::ParameterText
{
    namespace
    {
        // For example, attack 12.46 with step 0.1 and one decimal rounds to 12.5 and reads "12.5
        // ms".
        juce::String withUnit (double value, double step, int decimals, const char* unit)
        {
            return juce::String (DisplayRounding::toStep (value, step), decimals) + " " + unit;
        }

        // Trims first, then turns the typographic minus into "-", so "−12" reads as "-12".
        juce::String withPlainMinus (const juce::String& text)
        {
            return text.trim().replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-");
        }

        bool isAsciiDigit (juce::juce_wchar c) noexcept
        {
            return c >= '0' && c <= '9';
        }
    }

    std::optional<double> wholeNumber (const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        const char* const start = utf8.c_str();
        char* end = nullptr;
        // Cleared so that an `ERANGE` seen below can only come from this parse.
        errno = 0;

#if JUCE_LINUX || JUCE_BSD
        // Created once and reused. If creating it fails, parsing falls back to plain `strtod`.
        static const locale_t cLocale = newlocale (LC_NUMERIC_MASK, "C", (locale_t) nullptr);
        const auto number = cLocale != (locale_t) nullptr ? strtod_l (start, &end, cLocale) : std::strtod (start, &end);
#else
        const auto number = std::strtod (start, &end);
#endif

        // Nothing is read when no number starts the text, when the value overflows or underflows
        // ("1e-400"), or when the value is "inf" or "nan", which `strtod` accepts.
        if (end == start || errno == ERANGE || ! std::isfinite (number))
            return std::nullopt;

        // `strtod` already skipped leading space; this skips trailing space. The cast through
        // `unsigned char` keeps UTF-8 bytes from turning negative.
        while (*end != 0 && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) *end))
            ++end;

        // Any leftover character rejects the whole text, so "25ms" gives nothing.
        if (*end != 0)
            return std::nullopt;

        return number;
    }

    std::optional<double> strictNumber (const juce::String& text)
    {
        const auto t = text.trim();
        int digits = 0, dots = 0, commas = 0;

        // A sign is allowed only at index 0, and any other character outside digits, "." and ","
        // rejects: "1e3" fails at "e".
        for (int i = 0; i < t.length(); ++i)
        {
            const auto c = t[i];

            if (isAsciiDigit (c))
                ++digits;
            else if (c == '.')
                ++dots;
            else if (c == ',')
                ++commas;
            else if (! ((c == '+' || c == '-') && i == 0))
                return std::nullopt;
        }

        // For example, "." has no digit, "1,5.0" mixes separators, and "-" alone has no digit.
        if (digits == 0 || dots > 1 || commas > 1 || (dots > 0 && commas > 0))
            return std::nullopt;

        // The single comma becomes a point ("1,5" becomes "1.5") before the full parse.
        return wholeNumber (t.replaceCharacter (',', '.'));
    }

    juce::String twoDecimals (double value)
    {
        const auto text = juce::String (value, 2);
        // A value such as -0.001 formats as "-0.00" and is shown without the sign.
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    // Two decimals, as the window's gain knobs and threshold fader show them.
    juce::String decibels (float value) { return twoDecimals (value) + " dB"; }
    juce::String attackMilliseconds (float value) { return withUnit (value, 0.1, 1, "ms"); }
    juce::String releaseMilliseconds (float value) { return withUnit (value, 1.0, 0, "ms"); }
    juce::String percent (float value) { return withUnit (value, 1.0, 0, "%"); }
    // The stored fraction is scaled first: 0.625 becomes 62.5, which rounds half to even and reads
    // "62 %".
    juce::String fractionAsPercent (float value) { return withUnit ((double) value * 100.0, 1.0, 0, "%"); }

    juce::String withoutUnit (const juce::String& text, const char* unit)
    {
        const auto plain = withPlainMinus (text);
        // Units are plain ASCII, so dropping `strlen (unit)` characters removes exactly the unit:
        // "-12dB" gives "-12". A "db" ending matches too, since the check ignores case.
        return plain.endsWithIgnoreCase (unit) ? plain.dropLastCharacters ((int) std::strlen (unit)).trimEnd() : plain;
    }

    juce::String withDecimalPoint (const juce::String& text)
    {
        // Left alone when it already has a point, so only a text without one has its commas
        // converted.
        return text.containsChar ('.') ? text : text.replaceCharacter (',', '.');
    }

    float number (const juce::String& text)
    {
        // JUCE reads the leading number and ignores what follows it, the unit included.
        return withPlainMinus (text).replaceCharacter (',', '.').getFloatValue();
    }

    std::optional<int> ratioIndex (const juce::String& text)
    {
        // Upper-casing lets "smash", "Smash" and "all" match.
        const auto t = text.trim().toUpperCase();

        if (t == "SMASH" || t == "ALL")
            return RatioTable::smashIndex;

        // The part before the first ":" ("4" of "4:1"), or the whole text when that is empty.
        auto number = t.upToFirstOccurrenceOf (":", false, false).trim();

        // For ":4" the part before ":" is empty, so the whole text is checked; its ":" then
        // rejects it.
        if (number.isEmpty())
            number = t;

        int digits = 0, dots = 0;

        // Only digits and one point pass; a sign rejects, so "-4" gives nothing.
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

        // The characters are already checked, so this fails only when the value is out of range,
        // such as a very long run of digits.
        if (const auto ratio = wholeNumber (number))
            return RatioTable::nearestPlainIndex (*ratio);

        return std::nullopt;
    }

    float fractionFromPercent (const juce::String& text)
    {
        // "50 %" gives 50 and so 0.5; a text with no leading number gives 0.
        return number (text) / 100.0f;
    }
}
