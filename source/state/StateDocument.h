#pragma once

#include "engine/OversamplingSettings.h"
#include "state/SlotState.h"

namespace tolo
{
    class PresetStore;

    /** The document the host saves for an instance: a "ToloState" element holding both slot
        snapshots, their preset references, dirty flags and baselines, the global Bypass, two
        editor flags and the oversampling factors. Bare "PARAMETERS_V2" states from earlier
        versions are read too. */
    class StateDocument
    {
    public:
        /** Builds the document; refreshes the active slot's snapshot from the live values first. */
        static std::unique_ptr<juce::XmlElement> create (SlotState& slots, juce::AudioProcessorValueTreeState& parameters,
                                                         const OversamplingSettings& oversampling);

        /** What a restore made of a document. */
        struct RestoreReport
        {
            bool used = false; // the document was a Tolo state and was applied
            juce::String refusal; // why it was not used
            juce::StringArray damagedParts; // parts of a used document that could not be read

            bool isComplete() const noexcept { return used && damagedParts.isEmpty(); }
        };

        /** Restores a document given by the host. Anything that is neither a "ToloState" nor a
            bare parameter state, or that XmlGate refuses, changes nothing. A slot whose block
            cannot be read is left at what the rest of the document gives it; the report names it.
            A document from before oversampling existed turns it off. */
        static RestoreReport restore (const void* data, int sizeInBytes, SlotState& slots,
                                      juce::AudioProcessorValueTreeState& parameters, OversamplingSettings& oversampling,
                                      const PresetStore* store);

        /** What a host's preset file gives as the instance's state for a factory preset: not a
            state but the preset's reference ("Factory/Kick Snappy"), so choosing it in the host
            loads it as Tolo's browser does. */
        static juce::MemoryBlock createPresetChoice (const juce::String& reference);

        /** The reference such a choice names, or nothing when the data is anything else. */
        static std::optional<juce::String> readPresetChoice (const void* data, int sizeInBytes);

        /** The 17 baseline values with nine decimals each, joined by commas. */
        static juce::String formatBaseline (const std::vector<float>& values);

        /** Reads a baseline list; nullopt unless it has exactly 17 comma-separated numbers. */
        static std::optional<SlotState::Baseline> parseBaseline (const juce::String& text);

        /** Decodes JUCE's base-64 text form. A byte count the text cannot possibly hold is
            refused (giving an empty block) instead of being allocated. */
        static juce::MemoryBlock decodeBase64 (const juce::String& text);
    };
}
