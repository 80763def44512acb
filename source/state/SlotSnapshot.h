#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

namespace tolo
{
    /** A slot snapshot: the parameter tree's "PARAMETERS_V2" state in JUCE's binary XML wrapper,
        without the global Bypass entry and without an "isStateA" property. An empty block means
        there is no snapshot. */
    class SlotSnapshot
    {
    public:
        /** Removes what never belongs in a slot: the root's "isStateA" property and every
            Bypass entry, because Bypass is global and survives slot changes. */
        static void strip (juce::ValueTree& tree);

        /** The tree as XML in the binary wrapper; empty when it cannot be turned into XML. */
        static juce::MemoryBlock wrap (const juce::ValueTree& tree);

        /** The element inside a block; null for an empty or foreign block. */
        static std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& block);

        /** True when the block unwraps to a parameter-tree state. */
        static bool isUsable (const juce::MemoryBlock& block);

        /** The live parameters as a stripped snapshot. */
        static juce::MemoryBlock captureLive (juce::AudioProcessorValueTreeState& parameters);

        /** Makes the live parameters take the snapshot's values while keeping the live Bypass.
            Returns false, changing nothing, when the block does not unwrap to a parameter state. */
        static bool loadIntoParameters (juce::AudioProcessorValueTreeState& parameters, const juce::MemoryBlock& block);

        /** Gives every child of a parameter (a "PARAM" or any other tag) whose value is not a
            finite number ("nan", "inf", "abc", nothing) that parameter's default, so a damaged
            document or preset can never carry a poisoned value into the sound. */
        static void sanitiseValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

        /** A stored value as a number: nullopt unless it is a plain, finite decimal number. */
        static std::optional<double> readNumber (const juce::var& value);

        /** The first "PARAM" child with this id among the tree's direct children. */
        static juce::ValueTree findParam (const juce::ValueTree& tree, const juce::String& parameterID);
    };
}
