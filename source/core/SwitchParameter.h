#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace tolo
{
    /** An on/off parameter that only ever holds 0 or 1. A host may write any number in between
        (validators write values like 0.74); the switch keeps the nearer end, so what a host
        reads back, saves and restores is always a real switch position. The host's own copy of
        such a write is stale until the plug-in tells it the snapped value, outside the write.
        Texts and parsing are JUCE's usual ones for a switch: "On" and "Off". */
    class SwitchParameter : public juce::RangedAudioParameter
    {
    public:
        SwitchParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultOn);

        const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
        float getValue() const override { return value.load(); }
        void setValue (float newValue) override;
        float getDefaultValue() const override { return defaultValue; }
        int getNumSteps() const override { return 2; }
        bool isDiscrete() const override { return true; }
        bool isBoolean() const override { return true; }
        juce::String getText (float normalisedValue, int maximumLength) const override;
        float getValueForText (const juce::String& text) const override;

    private:
        const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
        const float defaultValue;
        std::atomic<float> value;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchParameter)
    };
}
