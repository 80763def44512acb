/*
 * Captures the instance state an undo step needs, compares two such states, and puts back only the
 * parts that differ between them. capture reads every parameter's normalised value, the live slot
 * index, the other slot's stored state and both slots' info. restore switches the live slot first,
 * then writes the background slot, the changed parameters and the changed slot info, and finally
 * recomputes the live slot's changed mark.
 */
#include "state/EditSnapshot.h"

#include <cstring>

namespace tolo
{
    namespace
    {
        /** JUCE's comparison hands an empty block's null pointer to memcmp. */
        bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept
        {
            // Two empty blocks count as equal without calling memcmp.
            return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
        }
    }

    EditSnapshot EditSnapshot::capture (const SlotState& slots, juce::AudioProcessorValueTreeState& parameters)
    {
        EditSnapshot snapshot;

        for (auto* parameter : parameters.processor.getParameters())
            snapshot.values.push_back (parameter->getValue());

        snapshot.activeSlot = slots.getActiveSlot();
        // Slots are 0 and 1, so 1 minus the live slot is the other one.
        slots.readSlotState (1 - snapshot.activeSlot, snapshot.background);

        for (int slot = 0; slot < 2; ++slot)
            snapshot.slotInfo[(size_t) slot] = { slots.getPresetReference (slot), slots.isDirty (slot), slots.hasBaseline (slot),
                                                 slots.getSlotBaseline (slot) };

        return snapshot;
    }

    void EditSnapshot::restore (const EditSnapshot& changedTo, SlotState& slots, juce::AudioProcessorValueTreeState& parameters) const
    {
        // The live slot first: switching stores the live values in the slot going out of view.
        if (slots.getActiveSlot() != activeSlot)
        {
            // The switch stores the live values into the outgoing slot, and the background write
            // that follows then replaces that with the snapshot's bytes.
            if (activeSlot == 0)
                slots.switchToStateA();
            else
                slots.switchToStateB();
        }

        // The background is written when its bytes differ, or when the slots traded places between
        // the two snapshots, since the other slot then holds different state.
        if (! sameBytes (background, changedTo.background) || activeSlot != changedTo.activeSlot)
            slots.writeSlotState (1 - activeSlot, background);

        const auto& all = parameters.processor.getParameters();

        // The loop is bounded by all three sizes. A parameter is set only if the step changed it
        // and it does not already hold the target value, so parameters the step never touched keep
        // any automation since.
        for (size_t i = 0; i < values.size() && i < changedTo.values.size() && i < (size_t) all.size(); ++i)
            if (values[i] != changedTo.values[i] && all[(int) i]->getValue() != values[i])
                all[(int) i]->setValueNotifyingHost (values[i]);

        for (int slot = 0; slot < 2; ++slot)
        {
            const auto& info = slotInfo[(size_t) slot];

            // Info is written only for a slot whose info differs from the other snapshot.
            if (info != changedTo.slotInfo[(size_t) slot])
                slots.setSlotInfo (slot, info.preset, info.dirty, info.hasBaseline, info.baseline);
        }

        // The live values may have moved since (automation): the live slot's mark follows them.
        slots.updateDirty (activeSlot);
    }

    bool EditSnapshot::SlotInfo::operator== (const SlotInfo& other) const
    {
        return preset == other.preset && dirty == other.dirty && hasBaseline == other.hasBaseline && baseline == other.baseline;
    }

    bool EditSnapshot::operator== (const EditSnapshot& other) const
    {
        return values == other.values && activeSlot == other.activeSlot && sameBytes (background, other.background)
               && slotInfo == other.slotInfo;
    }
}
