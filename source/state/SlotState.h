#pragma once

#include "state/DisplayComparison.h"
#include "state/PresetKeys.h"
#include "state/WindowScale.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>

namespace tolo
{
    /** The two comparison slots, A (0) and B (1). The active slot's values are the live
        parameters; the other is kept as a snapshot. Each slot also has a preset reference, a
        baseline (the values it was last given) and a dirty flag (the live values differ from
        the baseline as the displays show them). Bypass belongs to neither slot.

        Threads: the slot operations run on the message thread, the host's state calls on a host
        thread, and parameterChanged on whichever thread moved a parameter (the audio thread for
        automation). The slot lock guards only the two snapshots; the only nesting is slot lock,
        then the parameter tree's lock. Nothing here is reached from processBlock, and a change
        from any thread but the one that made the slots only raises a flag (see
        runPendingDirtyCheck). */
    class SlotState
    {
    public:
        static constexpr int numTracked = 17;
        using Baseline = std::array<float, (size_t) numTracked>;

        /** The parameters that make a slot dirty, in baseline order. */
        static const juce::StringArray& getTrackedParameterIds();

        SlotState (juce::AudioProcessorValueTreeState& tree, std::function<void()> notify);

        /** Looks up the tracked parameters once; a missing one stays null. */
        void lookUpTrackedParameters();

        //==============================================================================
        juce::MemoryBlock captureLiveSnapshot() const;
        bool readSlotState (int slot, juce::MemoryBlock& result) const;
        bool writeSlotState (int slot, const juce::MemoryBlock& block);
        /** The slot's 17 baseline values, in tracked order (the form setSlotInfo takes). */
        std::vector<float> getSlotBaseline (int slot) const;
        void setSlotInfo (int slot, const juce::String& presetReference, bool isDirtyNow, bool hasBaselineNow,
                          const std::vector<float>& baselineValues);
        bool copySlot (int from, int to);
        bool resetSlotToDefault (int slot);
        void switchToStateA();
        void switchToStateB();

        void captureBaselineFromParameters (int slot);
        bool captureBaselineFromSlot (int slot);
        void ensureBaseline (int slot);
        void updateDirty (int slot);

        /** A tracked parameter moved: recompute the active slot's dirty flag, unless a baseline
            is being captured right now. On any thread but the one that made the slots (the
            audio thread, for automation) this only raises a flag, without a lock, an allocation
            or a system call. */
        void parameterChanged (const juce::String& parameterID);

        /** Recomputes the dirty flag if a change on another thread asked for it. Message thread,
            polled often enough that a moving automation lane shows at once. */
        void runPendingDirtyCheck();

        //==============================================================================
        bool isStateA() const noexcept { return stateA.load(); }
        int getActiveSlot() const noexcept { return isStateA() ? 0 : 1; }
        bool isDirty (int slot) const noexcept { return dirty[(size_t) index (slot)].load(); }
        bool hasBaseline (int slot) const noexcept { return baselineValid[(size_t) index (slot)].load(); }

        juce::String getPresetReference (int slot) const;
        void setPresetReference (int slot, const juce::String& reference);

        bool isInfoPanelVisible() const noexcept { return infoPanelVisible.load(); }
        void setInfoPanelVisible (bool visible) noexcept { infoPanelVisible = visible; }
        bool areUiShortcutsEnabled() const noexcept { return uiShortcutsEnabled.load(); }
        void setUiShortcutsEnabled (bool enabled) noexcept { uiShortcutsEnabled = enabled; }

        /** The window's size in percent, one of WindowScale::choices; anything else is ignored. */
        int getWindowScale() const noexcept { return windowScale.load(); }
        void setWindowScale (int percent) noexcept;

        //==============================================================================
        // The pieces the state document and the processor's construction are built from.

        /** Both slots take the live parameters and A becomes active. */
        void fillBothSlotsFromLive();

        /** Refreshes the active slot's stored snapshot from the live parameters. */
        void storeLiveCaptureInActiveSlot();

        juce::MemoryBlock getStoredSnapshot (int slot) const;
        void setStoredSnapshot (int slot, const juce::MemoryBlock& block);

        void setStateA (bool isA) noexcept { stateA = isA; }
        void setDirtyFlag (int slot, bool isDirtyNow) noexcept { dirty[(size_t) index (slot)] = isDirtyNow; }

        /** Sets a slot's baseline values (clamped to 0..1) and marks it present. */
        void setBaselineValues (int slot, const Baseline& values) noexcept;
        void clearBaseline (int slot) noexcept { baselineValid[(size_t) index (slot)] = false; }

        void closeListenerWindow() noexcept { listenerWindowEnd = 0; }

        /** Tells the owner that the saved state changed (coalesced there). */
        void notify() { notifyFunction(); }

        static int index (int slot) noexcept { return juce::jlimit (0, 1, slot); }

    private:
        void openListenerWindow() noexcept;
        bool isInsideListenerWindow() const noexcept;
        void switchTo (int target);

        juce::AudioProcessorValueTreeState& parameters;
        std::function<void()> notifyFunction;

        std::array<juce::MemoryBlock, 2> snapshots;
        mutable juce::SpinLock slotLock;

        // Atomics: the audio thread (automation) and host threads read and write these too.
        std::atomic<bool> stateA { true };
        std::array<std::atomic<bool>, 2> dirty {};
        std::array<std::atomic<bool>, 2> baselineValid {};
        std::array<std::array<std::atomic<float>, (size_t) numTracked>, 2> baselines {};
        std::atomic<bool> infoPanelVisible { false };
        std::atomic<bool> uiShortcutsEnabled { true };
        std::atomic<int> windowScale { WindowScale::defaultPercent };

        std::array<juce::String, 2> presetReferences { PresetKeys::factoryDefaultKey, PresetKeys::factoryDefaultKey };
        mutable juce::SpinLock referenceLock;

        std::array<juce::RangedAudioParameter*, (size_t) numTracked> trackedParameters {};
        std::array<DisplayComparison::Rule, (size_t) numTracked> comparisonRules {};
        std::atomic<juce::uint32> listenerWindowEnd { 0 };
        const juce::Thread::ThreadID ownerThread = juce::Thread::getCurrentThreadId();
        std::atomic<bool> dirtyCheckPending { false };

        JUCE_DECLARE_NON_COPYABLE (SlotState)
    };
}
