#pragma once

#include "state/SlotState.h"

namespace tolo
{
    /** What an undo step needs of the instance at one moment: the value of every parameter,
        which slot is live, the slot in the background, and both slots' preset, baseline and
        changed mark. Message thread. */
    class EditSnapshot
    {
    public:
        static EditSnapshot capture (const SlotState& slots, juce::AudioProcessorValueTreeState& parameters);

        /** Puts back what differs between this snapshot and the one the instance moved to
            (changedTo), and nothing else: undoing a drag leaves alone a parameter the host's
            automation moved since. */
        void restore (const EditSnapshot& changedTo, SlotState& slots, juce::AudioProcessorValueTreeState& parameters) const;

        bool operator== (const EditSnapshot& other) const;
        bool operator!= (const EditSnapshot& other) const { return ! operator== (other); }

    private:
        struct SlotInfo
        {
            juce::String preset;
            bool dirty = false, hasBaseline = false;
            std::vector<float> baseline;

            bool operator== (const SlotInfo& other) const;
            bool operator!= (const SlotInfo& other) const { return ! operator== (other); }
        };

        std::vector<float> values; // every parameter, normalised, in the processor's order
        int activeSlot = 0;
        juce::MemoryBlock background; // the slot that is not live
        std::array<SlotInfo, 2> slotInfo;
    };
}
