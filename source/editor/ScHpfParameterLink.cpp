/*
 * Translates between the "HPF_SC" parameter's stored index and the frequency in hertz that
 * ScHpfControl shows and edits. It hands the control four callbacks that read, write and bracket
 * gestures on the tree's parameter.
 */
#include "ScHpfParameterLink.h"

namespace ScHpfParameterLink
{
    namespace
    {
        constexpr int maxIndex = 241;
        constexpr int indexToHzOffset = 9;
        constexpr const char* parameterId = "HPF_SC";
    }

    float hzFromIndex (float rawValue)
    {
        const auto n = juce::roundToInt (rawValue);

        if (n <= 0)
            return 0.0f;

        // Index 91 gives 100 Hz, and any index above 241 shows as 250 Hz.
        return n <= maxIndex ? (float) (n + indexToHzOffset) : (float) (maxIndex + indexToHzOffset);
    }

    int indexFromHz (float hz)
    {
        if (hz < 10.0f)
            return 0;

        // The inverse of hzFromIndex: 100 Hz gives 91, 300 Hz gives 241, and 10.4 Hz rounds to 10
        // and gives 1.
        return juce::jmax (1, juce::jmin (juce::roundToInt (hz) - indexToHzOffset, maxIndex));
    }

    void connect (ScHpfControl& control, juce::AudioProcessorValueTreeState& tree)
    {
        auto* raw = tree.getRawParameterValue (parameterId);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter (parameterId));

        // With empty callbacks the control has nothing to read or write.
        if (raw == nullptr || parameter == nullptr)
        {
            control.setCallbacks ({}, {}, {}, {});
            return;
        }

        control.setCallbacks (
            [raw] { return hzFromIndex (raw->load()); },
            [parameter] (float hz)
            {
                // The range snaps the index to a legal value on its way to 0..1.
                parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) indexFromHz (hz)));
            },
            [parameter] { parameter->beginChangeGesture(); },
            [parameter] { parameter->endChangeGesture(); });
    }
}
