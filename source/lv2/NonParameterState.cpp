/*
 * Takes a plain value copy of the state that lies outside the parameters: the slot flags and
 * preset references, both slots' baselines, the inactive slot's snapshot, and the two oversampling
 * settings. operator== compares copies field by field.
 */
#include "lv2/NonParameterState.h"

namespace tolo::lv2
{
    NonParameterState NonParameterState::capture (const SlotState& slots, const OversamplingSettings& oversampling)
    {
        NonParameterState state;
        state.stateA = slots.isStateA();
        state.infoPanelVisible = slots.isInfoPanelVisible();
        state.uiShortcutsEnabled = slots.areUiShortcutsEnabled();
        state.windowScale = slots.getWindowScale();
        state.presetA = slots.getPresetReference (0);
        state.presetB = slots.getPresetReference (1);

        // Both slots, 0 and 1, are captured whichever one is active.
        for (int slot = 0; slot < 2; ++slot)
        {
            state.hasBaseline[(size_t) slot] = slots.hasBaseline (slot);
            state.baselines[(size_t) slot] = slots.getSlotBaseline (slot);
        }

        // 1 - active maps slot 0 to 1 and slot 1 to 0, so only the snapshot of the slot not in use
        // is kept.
        state.inactiveSlot = slots.getStoredSnapshot (1 - slots.getActiveSlot());
        state.liveOversampling = oversampling.getLive();
        state.offlineOversampling = oversampling.getOffline();
        return state;
    }

    // Every captured field takes part, so any single difference makes two captures unequal.
    bool NonParameterState::operator== (const NonParameterState& other) const
    {
        return stateA == other.stateA && infoPanelVisible == other.infoPanelVisible
               && uiShortcutsEnabled == other.uiShortcutsEnabled && windowScale == other.windowScale && presetA == other.presetA && presetB == other.presetB
               && hasBaseline == other.hasBaseline && baselines == other.baselines && inactiveSlot == other.inactiveSlot
               && liveOversampling == other.liveOversampling && offlineOversampling == other.offlineOversampling;
    }
}
