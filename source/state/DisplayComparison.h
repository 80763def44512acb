#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolo
{
    /** Decides whether two normalised values of a tracked parameter read the same on the
        plug-in's displays, so a knob nudged below its display resolution does not make a slot
        dirty. The texts are built in fixed buffers: this may run on the audio thread when a
        host automates a parameter. */
    class DisplayComparison
    {
    public:
        /** How a parameter's value is turned into its comparison text. */
        enum class Rule
        {
            twoDecimals, // decibels and the sidechain LPF switch
            oneDecimalStep, // Attack, snapped to 0.1
            wholeStep, // snapped to 1, shown as an integer
            percentStep, // snapped to 0.01, shown as value x 100
            ratioChoice, // the ratio's choice text
            nearestInteger, // switches and choices
            sidechainHpf // "Off" or the frequency in Hz
        };

        static constexpr size_t textSize = 48;
        using Text = std::array<char, textSize>;

        /** The rule for a tracked parameter ID; nearestInteger for an ID it does not know. */
        static Rule ruleFor (const juce::String& parameterID);

        /** The comparison text of a normalised value. */
        static Text textOf (Rule rule, const juce::NormalisableRange<float>& range, float normalised) noexcept;

        static bool sameOnDisplay (Rule rule, const juce::NormalisableRange<float>& range, float a, float b) noexcept;
    };
}
