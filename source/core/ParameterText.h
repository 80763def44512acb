#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** What the parameters read as in a host - its generic controls, its automation lanes - and in
    the renderer's list: the value with its unit, at the precision the window shows it and
    rounded as the window rounds ("-10.00 dB", "12.5 ms", "100 ms", "50 %"). And back: the one
    home of reading typed numbers, for the host's text fields and the window's entries alike,
    with or without the unit, with a typographic minus or a decimal comma. */
namespace tolo::ParameterText
{
    /** The whole text as one finite number as the C library reads it (white space around it
        allowed), "." as the decimal point whatever locale the host set; nothing when anything
        else is in it or it is out of range ("25ms", "inf" and "1e-400" are nothing). */
    std::optional<double> wholeNumber (const juce::String& text);

    /** Digits, with one "." or one "," as the decimal point and a sign only in front: "1,5" is
        1.5; "1,5.0", "1e3" and "." are nothing. */
    std::optional<double> strictNumber (const juce::String& text);

    /** Two decimals; a value that rounds to zero reads as "0.00", not "-0.00". */
    juce::String twoDecimals (double value);

    juce::String decibels (float value);
    juce::String attackMilliseconds (float value);
    juce::String releaseMilliseconds (float value);

    /** PUSH and GLOW, stored as 0..100. */
    juce::String percent (float value);

    /** DC Threshold and Mix, stored as 0..1 and shown as a percentage. */
    juce::String fractionAsPercent (float value);

    /** A typed text as the window's entry fields read it: trimmed, a typographic minus as "-",
        and the control's unit after the number taken off, in any case and with or without a
        space before it ("\u221212 dB" and "-12dB" give "-12"). The host's text fields read the
        leading number (number()), so both take a value with or without its unit. */
    juce::String withoutUnit (const juce::String& text, const char* unit);

    /** A lone decimal comma as a point ("12,5" as "12.5"), as hosts' text fields read it. */
    juce::String withDecimalPoint (const juce::String& text);

    /** The leading number of a text ("-12 dB", "\u221212", "12,5 ms"); 0 when there is none. */
    float number (const juce::String& text);

    /** The ratio choice a text names: "SMASH" or "ALL" in any case, or a ratio ("4:1", "4")
        as the nearest plain ratio, the gentler one when it lies exactly between two ("3" gives
        2:1, "10" gives 8:1). Nothing for any other text. */
    std::optional<int> ratioIndex (const juce::String& text);

    /** A percentage, with or without "%", as the 0..1 it is stored as. */
    float fractionFromPercent (const juce::String& text);
}
