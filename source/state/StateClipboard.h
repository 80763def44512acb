#pragma once

#include "state/SlotState.h"

namespace tolo
{
    /** A clipboard for a whole slot: its settings, preset name, dirty flag and baseline. The
        shared one is the same for every Tolo instance in the process, so a state copied in
        one window can be pasted into a slot of another; it keeps its content until the
        plug-in is unloaded. Every read and write of the content happens under its own lock,
        and the slots are touched only with the lock released. Message thread. */
    class StateClipboard
    {
    public:
        StateClipboard() = default;

        /** The clipboard every instance in the process shares. */
        static StateClipboard& shared();

        /** Copies a slot; false (and the clipboard unchanged) when the slot cannot be read. */
        bool copyFrom (const SlotState& slots, int slot);

        /** True when the clipboard holds a slot state of this plug-in. */
        bool canPaste() const;

        /** Writes the copied state into a slot with its preset name, dirty flag and baseline;
            false, changing nothing, when there is nothing usable to paste or the slot refuses it. */
        bool pasteInto (SlotState& slots, int slot) const;

    private:
        struct Content
        {
            juce::MemoryBlock data;
            juce::String presetKey;
            bool dirty = false, hasBaseline = false;
            std::vector<float> baseline;
        };

        Content read() const;

        mutable juce::CriticalSection lock;
        Content content;

        JUCE_DECLARE_NON_COPYABLE (StateClipboard)
    };
}
