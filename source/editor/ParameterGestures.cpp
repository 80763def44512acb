/*
 * Each single change opens a gesture, sets the normalised value with host notification and closes
 * the gesture. ScopedGestures instead opens a gesture on every held parameter when it is
 * constructed and closes them when it is destroyed, so changes made in between fall inside the
 * open gestures.
 */
#include "editor/ParameterGestures.h"

namespace ParameterGestures
{
    namespace
    {
        void setNormalised (juce::RangedAudioParameter& parameter, float normalised)
        {
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (normalised);
            parameter.endChangeGesture();
        }
    }

    void flip (juce::RangedAudioParameter* parameter)
    {
        if (parameter != nullptr)
            setNormalised (*parameter, parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    }

    int cycleChoice (juce::RangedAudioParameter* parameter)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);

        if (choice == nullptr)
            return 0;

        const auto numChoices = choice->choices.size();
        // With three choices, index 2 wraps to 0 (normalised 0) and index 0 becomes 1 (normalised
        // 1 / 2 = 0.5). A single choice always lands on 0.
        const auto next = numChoices < 1 ? 0 : (choice->getIndex() + 1) % numChoices;
        setNormalised (*choice, numChoices < 2 ? 0.0f : (float) next / (float) (numChoices - 1));
        return next;
    }

    void set (juce::RangedAudioParameter* parameter, float value)
    {
        // value is in the parameter's own range and is mapped to 0..1 before it is set.
        if (parameter != nullptr)
            setNormalised (*parameter, parameter->convertTo0to1 (value));
    }

    ScopedGestures::ScopedGestures (std::vector<juce::RangedAudioParameter*> parametersToHold)
        : parameters (std::move (parametersToHold))
    {
        // Every held pointer must be non-null; none is checked here or in the destructor.
        for (auto* parameter : parameters)
            parameter->beginChangeGesture();
    }

    ScopedGestures::~ScopedGestures()
    {
        for (auto* parameter : parameters)
            parameter->endChangeGesture();
    }
}
