/*
 * Turns a normalised parameter value into the short text its control would show, and compares two
 * values by those texts. ruleFor picks a formatting Rule from the parameter ID. textOf clamps the
 * value, converts it through the parameter's range and writes it into a fixed std::array with
 * snprintf, so no heap memory is used. sameOnDisplay compares the two whole buffers.
 */
#include "state/DisplayComparison.h"
#include "core/DisplayRounding.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "core/RatioTable.h"
#include "core/SidechainHpfCoding.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tolo
{
    namespace
    {
        // Rounded as the controls round their texts.
        double snap (double value, double step, const juce::NormalisableRange<float>& range) noexcept
        {
            // The stepped value is clamped back into the range, so a value that rounds past either
            // end shows as that end.
            return juce::jlimit ((double) range.start, (double) range.end, DisplayRounding::toStep (value, step));
        }
    }

    // IDs are tested in this order, and an ID that matches none of them falls through to
    // nearestInteger.
    DisplayComparison::Rule DisplayComparison::ruleFor (const juce::String& parameterID)
    {
        if (parameterID == ParamID::inputGain || parameterID == ParamID::outputGain || parameterID == ParamID::threshold || parameterID == ParamID::sidechainLpf)
            return Rule::twoDecimals;
        if (parameterID == ParamID::attack)
            return Rule::oneDecimalStep;
        if (parameterID == ParamID::release || parameterID == ParamID::evenSaturation || parameterID == ParamID::oddSaturation)
            return Rule::wholeStep;
        if (parameterID == ParamID::releaseShape || parameterID == ParamID::mix)
            return Rule::percentStep;
        if (parameterID == ParamID::ratio)
            return Rule::ratioChoice;
        if (parameterID == ParamID::sidechainHpf)
            return Rule::sidechainHpf;

        return Rule::nearestInteger;
    }

    DisplayComparison::Text DisplayComparison::textOf (Rule rule, const juce::NormalisableRange<float>& range,
                                                       float normalised) noexcept
    {
        // The buffer is zero-filled first, so the bytes after the terminator are equal in any two
        // texts and comparing the whole arrays compares just the strings.
        Text text {};
        // NaN or infinity becomes 0 and anything else is clamped to [0, 1], so convertFrom0to1
        // always gets a valid proportion.
        const auto clamped = std::isfinite (normalised) ? juce::jlimit (0.0f, 1.0f, normalised) : 0.0f;
        const auto value = (double) range.convertFrom0to1 (clamped);

        switch (rule)
        {
            case Rule::twoDecimals:
                // For example, -0.004 dB prints as "-0.00". The step below strips the sign so it
                // matches the "0.00" of +0.001.
                std::snprintf (text.data(), text.size(), "%.2f", value);

                // A negative value that rounds to zero reads as zero, whichever decimal
                // separator the C locale uses.
                if (text[0] == '-' && (std::strcmp (text.data() + 1, "0.00") == 0 || std::strcmp (text.data() + 1, "0,00") == 0))
                    std::memmove (text.data(), text.data() + 1, std::strlen (text.data()));
                break;

            case Rule::oneDecimalStep:
                // For example, an Attack of 12.34 snaps to 12.3 and prints "12.3".
                std::snprintf (text.data(), text.size(), "%.1f", snap (value, 0.1, range));
                break;

            case Rule::wholeStep:
                std::snprintf (text.data(), text.size(), "%ld", std::lround (snap (value, 1.0, range)));
                break;

            case Rule::percentStep:
                // The value and both range limits are scaled by 100 before stepping and clamping.
                // A value of 0.456 is stepped as 45.6 on a whole-percent grid and printed with no
                // decimals.
                std::snprintf (text.data(), text.size(), "%ld",
                               std::lround (juce::jlimit (range.start * 100.0, range.end * 100.0, DisplayRounding::toStep (value * 100.0, 1.0))));
                break;

            case Rule::ratioChoice:
            {
                // The value is a choice index. It is rounded and then clamped to the table, so it
                // never indexes past the last name.
                const auto index = juce::jlimit (0, RatioTable::numChoices - 1, (int) std::lround (value));
                std::snprintf (text.data(), text.size(), "%s", RatioTable::names[(size_t) index]);
                break;
            }

            case Rule::nearestInteger:
                std::snprintf (text.data(), text.size(), "%ld", std::lround (value));
                break;

            case Rule::sidechainHpf:
            {
                // The value is snapped to a whole step and then mapped to a frequency. A frequency
                // of zero or less reads "Off"; any other is truncated by the int cast, so 120.7 Hz
                // shows "120".
                const auto hz = SidechainHpfCoding::hzForValue ((float) snap (value, 1.0, range));

                if (hz <= 0.0f)
                    std::snprintf (text.data(), text.size(), "Off");
                else
                    std::snprintf (text.data(), text.size(), "%d", (int) hz);
                break;
            }
        }

        return text;
    }

    bool DisplayComparison::sameOnDisplay (Rule rule, const juce::NormalisableRange<float>& range, float a, float b) noexcept
    {
        // Values closer together than the display resolution give equal texts and so count as the
        // same.
        return textOf (rule, range, a) == textOf (rule, range, b);
    }
}
