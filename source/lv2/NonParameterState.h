#pragma once

#include "engine/OversamplingSettings.h"
#include "state/SlotState.h"

namespace tolo::lv2
{
    /** The part of Tolo's saved state that no control port shows: which slot is active, both
        slots' preset names and baselines, the inactive slot's values, the editor's flags and the
        oversampling factors.
        Two captures differ exactly when a host that saved the ports alone would lose an edit,
        so the LV2 UI compares them to know when to tell the host that the state changed. The
        dirty flags are left out: they follow from the parameters, which the host sees. */
    struct NonParameterState
    {
        static NonParameterState capture (const SlotState&, const OversamplingSettings&);

        bool operator== (const NonParameterState&) const;
        bool operator!= (const NonParameterState& other) const { return ! operator== (other); }

        bool stateA = true, infoPanelVisible = false, uiShortcutsEnabled = true;
        juce::String presetA, presetB;
        std::array<bool, 2> hasBaseline {};
        std::array<std::vector<float>, 2> baselines;
        juce::MemoryBlock inactiveSlot;
        int liveOversampling = 1, offlineOversampling = OversamplingSettings::sameAsLive;
        int windowScale = WindowScale::defaultPercent;
    };
}
