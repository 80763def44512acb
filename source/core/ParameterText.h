#pragma once

#include <juce_core/juce_core.h>

/** What the parameters read as in a host - its generic controls, its automation lanes - and in
    the renderer's list: the value with its unit, at the precision the window shows it and
    rounded as the window rounds ("-10.00 dB", "12.5 ms", "100 ms", "50 %"). And back: a
    typed text is read with or without its unit, with a typographic minus or a decimal comma. */
namespace tolo::ParameterText
{
    juce::String decibels (float value);
    juce::String attackMilliseconds (float value);
    juce::String releaseMilliseconds (float value);

    /** PUSH and GLOW, stored as 0..100. */
    juce::String percent (float value);

    /** DC Threshold and Mix, stored as 0..1 and shown as a percentage. */
    juce::String fractionAsPercent (float value);

    /** The leading number of a text ("-12 dB", "\u221212", "12,5 ms"); 0 when there is none. */
    float number (const juce::String& text);

    /** A percentage, with or without "%", as the 0..1 it is stored as. */
    float fractionFromPercent (const juce::String& text);
}
