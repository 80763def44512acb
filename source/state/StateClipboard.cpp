/*
 * Keeps one copied slot in a process-wide instance: copyFrom builds a Content from the slots and
 * moves it in under the lock, and read returns a copy made under the lock, which canPaste and
 * pasteInto then use unlocked.
 */
#include "state/StateClipboard.h"
#include "state/PresetKeys.h"
#include "state/SlotSnapshot.h"

namespace tolo
{
    namespace
    {
        using PresetKeys::factoryDefaultKey;
    }

    StateClipboard& StateClipboard::shared()
    {
        // Built on first use, and C++ constructs a function-local static only once even if several
        // threads reach this line together.
        static StateClipboard clipboard;
        return clipboard;
    }

    bool StateClipboard::copyFrom (const SlotState& slots, int slot)
    {
        Content copied;

        if (! slots.readSlotState (slot, copied.data))
            return false;

        const auto key = slots.getPresetReference (slot).trim();
        // A blank preset reference is kept as the factory default key, so a paste never leaves a
        // slot named by nothing.
        copied.presetKey = key.isNotEmpty() ? key : juce::String (factoryDefaultKey);
        copied.dirty = slots.isDirty (slot);
        copied.hasBaseline = slots.hasBaseline (slot);
        copied.baseline = slots.getSlotBaseline (slot);

        // Locked only for the move, so a failed read above leaves the old content untouched.
        const juce::ScopedLock held (lock);
        content = std::move (copied);
        return true;
    }

    StateClipboard::Content StateClipboard::read() const
    {
        const juce::ScopedLock held (lock);
        return content;
    }

    bool StateClipboard::canPaste() const
    {
        const auto data = read().data;
        return SlotSnapshot::isUsable (data);
    }

    bool StateClipboard::pasteInto (SlotState& slots, int slot) const
    {
        // Taken out under the lock, used with it released: the slots have locks of their own.
        const auto copied = read();

        if (! SlotSnapshot::isUsable (copied.data) || ! slots.writeSlotState (slot, copied.data))
            return false;

        slots.setSlotInfo (slot, copied.presetKey.isNotEmpty() ? copied.presetKey : juce::String (factoryDefaultKey),
                           copied.dirty, copied.hasBaseline, copied.baseline);
        return true;
    }
}
