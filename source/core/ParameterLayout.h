#pragma once

#include "core/RatioTable.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace tolo
{
    /** The value-tree type of the parameter tree, of slot snapshots and of preset files. */
    inline constexpr const char* parameterTreeType = "PARAMETERS_V2";

    /** The ratio choices, in host order; the last one is the SMASH setting. */
    inline const juce::StringArray ratioChoices { RatioTable::names.data(), RatioTable::numChoices };
    inline const juce::StringArray limiterModeChoices { "Off", "Safe", "Aggro" };
    inline const juce::StringArray kneeTypeChoices { "Hard", "Soft" };
    inline const juce::StringArray compressorModeChoices { "Classic", "Vintage" };

    /** The nineteen host parameters in their four groups, in the order hosts list them. */
    std::vector<std::unique_ptr<juce::AudioProcessorParameterGroup>> createParameterGroups();

    /** The same groups, ready for the parameter tree. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Release time: the lower half of the control covers 1..100 ms and the upper half
        100..1500 ms, each linearly, so the knob's centre is exactly 100 ms. */
    namespace ReleaseMapping
    {
        inline constexpr float start = 1.0f;
        inline constexpr float end = 1500.0f;
        inline constexpr float breakpoint = 100.0f;

        float fromNormalised (float normalised);
        float toNormalised (float milliseconds);
    }
}
