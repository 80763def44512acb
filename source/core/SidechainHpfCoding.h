#pragma once

#include <juce_core/juce_core.h>

/** How the sidechain high-pass parameter "HPF_SC" stores its frequency: index 0 is off and
    index i (1..241) is i + 9 Hz, so 1 is 10 Hz and 241 is 250 Hz. */
namespace tolo::SidechainHpfCoding
{
    inline constexpr int maxIndex = 241;
    inline constexpr int indexToHzOffset = 9;
    inline constexpr float minHz = 10.0f;
    inline constexpr float maxHz = 250.0f;

    /** The frequency of an index that is on (1..maxIndex). */
    constexpr float hzForIndex (int index) noexcept { return (float) (index + indexToHzOffset); }

    /** The frequency a raw parameter value stands for, 0 meaning off. */
    inline float hzForValue (float value) noexcept
    {
        const auto index = juce::roundToInt (value);

        if (index <= 0)
            return 0.0f;

        return index <= maxIndex ? hzForIndex (index) : maxHz;
    }

    /** The index a frequency is stored as: 0 below 10 Hz, else the whole hertz, at most 241.
        The one rule for every way a frequency comes in: dragged, wheeled or typed. */
    inline int indexForHz (float hz) noexcept
    {
        if (! (hz >= minHz))
            return 0;

        return juce::jlimit (1, maxIndex, juce::roundToInt (hz) - indexToHzOffset);
    }

    /** The frequency a frequency is stored as: 0 (off) below 10 Hz, else the whole hertz. */
    inline float quantiseHz (float hz) noexcept
    {
        const auto index = indexForHz (hz);
        return index == 0 ? 0.0f : hzForIndex (index);
    }

    /** What the parameter can be set to, in its own words. */
    inline constexpr const char* rangeText = "Off, 10 Hz to 250 Hz";

    /** The parameter's text: "Off" or the frequency with " Hz". */
    juce::String valueToText (float value);

    /** Reads "off" in any case, or the leading number as hertz ("120 Hz" is 120), stored as
        indexForHz stores it; a text without digits, or below 10 Hz, is off. */
    float textToValue (const juce::String& text);
}
