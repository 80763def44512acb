#pragma once

#include <juce_core/juce_core.h>

/** How the editor's sliders show their values as text and read typed text back: each value
    with its unit, and typed text with or without it, read as the host's text fields read it.

    Every parser takes the typed text and the slider's current value and returns the value to
    set; text it refuses gives back the current value unchanged, so a slip of the keyboard never
    moves a control. */
namespace SliderValueText
{
    //==============================================================================
    /** Input, Output and Threshold: two decimals and "dB" ("-10.00dB"), never "-0.00". */
    juce::String decibelText (double decibels);

    /** Attack: one decimal and "ms" ("12.5ms"). */
    juce::String attackText (double milliseconds);

    /** Release: whole milliseconds and "ms" ("250ms"), halves rounding to even. */
    juce::String releaseText (double milliseconds);

    /** Ratio: the name of the nearest choice, "1.5:1" to "20:1" or "SMASH". */
    juce::String ratioText (double index);

    /** PUSH and GLOW: the whole percentage and "%" ("42%"), halves rounding to even. */
    juce::String percentText (double percent);

    /** ReleaseShape and Mix, stored as 0..1: the whole percentage and "%" ("50%"). */
    juce::String fractionAsPercentText (double fraction);

    //==============================================================================
    /** Any number the C library reads, as long as it is the whole text and finite; cut (not
        rounded) to two decimals, so "0.015" gives 0.01. "25ms" is refused. */
    double parseDefault (const juce::String& text, double currentValue);

    /** Digits with one "." or one "," as the decimal point and an optional sign first:
        "1,5" gives 1.5; "1,5.0", "1e3" and "." are refused. */
    double parseStrict (const juce::String& text, double currentValue);

    /** Input, Output and Threshold: the default number, with or without "dB" after it and
        with a point or a decimal comma ("\u221212 dB", "-12dB" and "-12" give -12, "-6,5" -6.5). */
    double parseDecibels (const juce::String& text, double currentValue);

    /** Attack and Release: the same, with "ms" ("30 ms", "12,5ms"). */
    double parseMilliseconds (const juce::String& text, double currentValue);

    /** A strict number, with or without a trailing "%" ("50 %" gives 50). */
    double parsePercent (const juce::String& text, double currentValue);

    /** PUSH and GLOW: a typed percentage, kept within 0..100. */
    double parseSaturation (const juce::String& text, double currentValue);

    /** ReleaseShape and Mix: a typed percentage kept within 0..100 and stored as 0..1
        ("50 %" gives 0.5). */
    double parseFraction (const juce::String& text, double currentValue);

    /** Ratio choice index: "SMASH" or "ALL" (any case) gives SMASH; otherwise the number before
        the first ":" picks the nearest plain ratio, the gentler one when it lies exactly between
        two ("4:1" and "4" give 4:1, "3" gives 2:1, "10" gives 8:1). */
    double parseRatio (const juce::String& text, double currentValue);
}
