/*
 * Keeps the two comparison slots: the active slot's values live in the parameter tree, and the
 * other slot's values sit as a stripped snapshot block in snapshots, guarded by slotLock. A switch
 * stores a live capture into the outgoing slot, loads the incoming snapshot, then captures a
 * baseline if the slot lacks one and recomputes its dirty flag. The dirty flag compares each
 * tracked parameter's normalised value with the slot's baseline through DisplayComparison rules.
 * Parameter callbacks on other threads only set dirtyCheckPending, which runPendingDirtyCheck
 * consumes later, and a short time-bounded listener window makes callbacks skip the recomputation
 * while baselines are captured or slots loaded. lookUpTrackedParameters must run first: until then
 * every tracked entry is null, so baselines capture as 0 and nothing counts as dirty.
 */
#include "state/SlotState.h"
#include "core/ParameterIDs.h"
#include "state/PresetKeys.h"
#include "state/SlotSnapshot.h"
#include <cmath>

namespace tolo
{
    namespace
    {
        // A baseline capture ignores parameter callbacks for this long, so that callbacks caused
        // by the capture's own thread or racing it cannot re-mark the slot dirty half-way.
        constexpr juce::uint32 listenerWindowMs = 200;

        // Non-finite input maps to 0, and anything else is clamped into 0..1: 1.3 becomes 1.0 and
        // -0.2 becomes 0.0.
        float clampUnit (float value) noexcept
        {
            return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
        }

        /** The first "PARAM" element with this id, an element before its children. */
        const juce::XmlElement* findParamDepthFirst (const juce::XmlElement& element, const juce::String& parameterID)
        {
            // The tag matches case-insensitively, so "param" counts too, but the id must match
            // exactly; the element is checked before its children, so the first match in document
            // order wins.
            if (element.getTagName().equalsIgnoreCase ("PARAM") && element.getStringAttribute ("id") == parameterID)
                return &element;

            for (auto* child : element.getChildIterator())
                if (auto* found = findParamDepthFirst (*child, parameterID))
                    return found;

            return nullptr;
        }

        // Walks the whole tree, not only the root's direct children; the ValueTree passed by value
        // shares its data, so the caller's tree is changed.
        void setEveryParamToItsDefault (juce::ValueTree tree, juce::AudioProcessorValueTreeState& parameters)
        {
            if (tree.hasType ("PARAM"))
            {
                if (auto* parameter = parameters.getParameter (tree.getProperty ("id").toString()))
                {
                    // The default is normalised, so it is clamped to 0..1 and converted back to
                    // the parameter's own range, which is the form a stored "value" holds;
                    // children with unknown ids are left as they are.
                    const auto defaultValue = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()));
                    tree.setProperty ("value", defaultValue, nullptr);
                }
            }

            for (auto child : tree)
                setEveryParamToItsDefault (child, parameters);
        }
    }

    const juce::StringArray& SlotState::getTrackedParameterIds()
    {
        namespace id = ParamID;
        // The position of an id here is its index in every baseline, and there must be exactly
        // numTracked (17) entries; Bypass is absent, so moving it never makes a slot dirty.
        static const juce::StringArray ids { id::inputGain, id::outputGain, id::attack, id::release, id::threshold,
                                             id::ratio, id::evenSaturation, id::oddSaturation, id::releaseShape,
                                             id::mix, id::dualMono, id::mode, id::safeLimiterMode, id::sidechainHpf,
                                             id::sidechainLpf, id::inputTransformer, id::outputTransformer };
        return ids;
    }

    SlotState::SlotState (juce::AudioProcessorValueTreeState& tree, std::function<void()> notify)
        : parameters (tree), notifyFunction (std::move (notify))
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            dirty[(size_t) slot] = false;
            baselineValid[(size_t) slot] = false;

            for (auto& value : baselines[(size_t) slot])
                value = 0.0f;
        }
    }

    void SlotState::lookUpTrackedParameters()
    {
        const auto& ids = getTrackedParameterIds();

        for (int i = 0; i < numTracked; ++i)
        {
            // An id the tree does not know leaves a null entry, which updateDirty skips and
            // baseline captures record as 0.
            trackedParameters[(size_t) i] = parameters.getParameter (ids[i]);
            comparisonRules[(size_t) i] = DisplayComparison::ruleFor (ids[i]);
        }
    }

    //==============================================================================
    juce::MemoryBlock SlotState::captureLiveSnapshot() const
    {
        return SlotSnapshot::captureLive (parameters);
    }

    bool SlotState::readSlotState (int slot, juce::MemoryBlock& result) const
    {
        slot = index (slot);
        // The active slot is read from the live parameters because its stored block is refreshed
        // only on switches and explicit stores, so it can be stale.
        result = slot == getActiveSlot() ? captureLiveSnapshot() : getStoredSnapshot (slot);
        return SlotSnapshot::isUsable (result);
    }

    void SlotState::setWindowScale (int percent) noexcept
    {
        if (WindowScale::isChoice (percent))
            windowScale = percent;
    }

    bool SlotState::writeSlotState (int slot, const juce::MemoryBlock& block)
    {
        slot = index (slot);

        if (! SlotSnapshot::isUsable (block))
            return false;

        // unwrap cannot be null here, because isUsable has just unwrapped the same block.
        auto tree = juce::ValueTree::fromXml (*SlotSnapshot::unwrap (block));
        // Stripping again means the stored block never carries isStateA or Bypass, even when the
        // caller's block did.
        SlotSnapshot::strip (tree);
        const auto stripped = SlotSnapshot::wrap (tree);

        if (stripped.isEmpty())
            return false;

        setStoredSnapshot (slot, stripped);

        // For the active slot, the stored copy is written first and the result then depends on
        // loading it into the live parameters; baseline and dirty flag are not touched here.
        if (slot == getActiveSlot())
            return SlotSnapshot::loadIntoParameters (parameters, stripped);

        return true;
    }

    std::vector<float> SlotState::getSlotBaseline (int slot) const
    {
        std::vector<float> values;

        for (const auto& value : baselines[(size_t) index (slot)])
            values.push_back (value.load());

        return values;
    }

    void SlotState::setSlotInfo (int slot, const juce::String& presetReference, bool isDirtyNow, bool hasBaselineNow,
                                 const std::vector<float>& baselineValues)
    {
        slot = index (slot);
        const auto trimmed = presetReference.trim();
        // An empty or whitespace-only reference becomes the factory default key.
        setPresetReference (slot, trimmed.isEmpty() ? juce::String (PresetKeys::factoryDefaultKey) : trimmed);
        baselineValid[(size_t) slot] = hasBaselineNow;

        for (size_t i = 0; i < (size_t) numTracked; ++i)
            baselines[(size_t) slot][i] = i < baselineValues.size() ? clampUnit (baselineValues[i]) : 0.0f;

        dirty[(size_t) slot] = isDirtyNow;
        notify();
    }

    bool SlotState::copySlot (int from, int to)
    {
        // Indices clamp, so 5 means slot 1 and copying a slot onto itself does nothing and
        // succeeds.
        from = index (from);
        to = index (to);

        if (from == to)
            return true;

        juce::MemoryBlock block;

        // When the source is the active slot this copies the live values, not its stored block; if
        // either step fails, the target's reference, flag and baseline stay as they were.
        if (! readSlotState (from, block))
            return false;

        const auto baseline = getSlotBaseline (from);

        if (! writeSlotState (to, block))
            return false;

        setSlotInfo (to, getPresetReference (from), isDirty (from), hasBaseline (from), baseline);
        return true;
    }

    bool SlotState::resetSlotToDefault (int slot)
    {
        slot = index (slot);

        // copyState gives a copy, so setting defaults here leaves the live parameters untouched
        // until writeSlotState loads the result into the active slot.
        auto tree = parameters.copyState();
        setEveryParamToItsDefault (tree, parameters);
        SlotSnapshot::strip (tree);
        const auto block = SlotSnapshot::wrap (tree);

        if (block.isEmpty() || ! writeSlotState (slot, block))
            return false;

        // The active slot's parameters now hold the defaults, so its baseline comes from them; an
        // inactive slot's baseline is cleared so that ensureBaseline later rebuilds it from the
        // stored block.
        if (slot == getActiveSlot())
            captureBaselineFromParameters (slot);
        else
            clearBaseline (slot);

        setPresetReference (slot, PresetKeys::factoryDefaultKey);
        dirty[(size_t) slot] = false;
        notify();
        return true;
    }

    void SlotState::switchToStateA() { switchTo (0); }
    void SlotState::switchToStateB() { switchTo (1); }

    void SlotState::switchTo (int target)
    {
        const auto outgoing = getActiveSlot();

        if (outgoing == target)
            return;

        // This must happen before stateA changes, because it stores into whichever slot is active
        // at the time.
        storeLiveCaptureInActiveSlot();
        const auto incoming = getStoredSnapshot (target);

        // Loading the other slot moves every parameter; without the window each of those
        // callbacks would compare the incoming values with the outgoing slot's baseline and
        // leave the outgoing slot marked dirty although nobody edited it.
        openListenerWindow();

        // An empty snapshot leaves the live parameters as they are, so the target slot takes over
        // the outgoing slot's values.
        if (! incoming.isEmpty())
            SlotSnapshot::loadIntoParameters (parameters, incoming);

        stateA = target == 0;

        if (! hasBaseline (target))
            captureBaselineFromParameters (target);

        // Callbacks during the load were ignored, so the target's dirty flag is recomputed here
        // explicitly.
        updateDirty (target);
        closeListenerWindow();
        notify();
    }

    //==============================================================================
    void SlotState::captureBaselineFromParameters (int slot)
    {
        slot = index (slot);
        openListenerWindow();

        // getValue is already normalised, which is the form updateDirty compares against.
        for (size_t i = 0; i < (size_t) numTracked; ++i)
            baselines[(size_t) slot][i] = trackedParameters[i] != nullptr ? clampUnit (trackedParameters[i]->getValue()) : 0.0f;

        baselineValid[(size_t) slot] = true;
        dirty[(size_t) slot] = false;
        closeListenerWindow();
    }

    bool SlotState::captureBaselineFromSlot (int slot)
    {
        slot = index (slot);
        const auto xml = SlotSnapshot::unwrap (getStoredSnapshot (slot));

        // Only a stored block that does not unwrap, an empty one for instance, returns false.
        if (xml == nullptr)
            return false;

        openListenerWindow();
        const auto& ids = getTrackedParameterIds();

        for (size_t i = 0; i < (size_t) numTracked; ++i)
        {
            auto* parameter = trackedParameters[i];
            auto value = 0.0f;

            if (parameter != nullptr)
            {
                value = parameter->getDefaultValue();

                if (auto* param = findParamDepthFirst (*xml, ids[(int) i]))
                {
                    // Stored values are in the parameter's own range and are converted to 0..1;
                    // for a linear 0..100 range, a stored 25 gives 0.25. A missing PARAM or a
                    // non-finite value keeps the default.
                    const auto stored = (float) param->getDoubleAttribute ("value");

                    if (std::isfinite (stored))
                        value = parameter->getNormalisableRange().convertTo0to1 (stored);
                }
            }

            baselines[(size_t) slot][i] = clampUnit (value);
        }

        baselineValid[(size_t) slot] = true;
        dirty[(size_t) slot] = false;
        closeListenerWindow();
        return true;
    }

    void SlotState::ensureBaseline (int slot)
    {
        slot = index (slot);

        if (hasBaseline (slot))
            return;

        if (slot == getActiveSlot())
            captureBaselineFromParameters (slot);
        else if (! captureBaselineFromSlot (slot))
            captureBaselineFromParameters (slot);
    }

    void SlotState::updateDirty (int slot)
    {
        slot = index (slot);

        if (! hasBaseline (slot))
        {
            dirty[(size_t) slot] = false;
            return;
        }

        auto differs = false;

        // The loop stops at the first parameter that differs; a slot without a baseline is always
        // clean.
        for (size_t i = 0; i < (size_t) numTracked && ! differs; ++i)
            if (auto* parameter = trackedParameters[i])
                differs = ! DisplayComparison::sameOnDisplay (comparisonRules[i], parameter->getNormalisableRange(),
                                                              parameter->getValue(), baselines[(size_t) slot][i].load());

        // exchange returns the old flag, so notify fires only on a change: false to true notifies,
        // true to true stays silent.
        if (dirty[(size_t) slot].exchange (differs) != differs)
            notify();
    }

    void SlotState::parameterChanged (const juce::String& parameterID)
    {
        // Untracked ids, Bypass among them, are ignored; ownerThread is whichever thread
        // constructed this object.
        if (! getTrackedParameterIds().contains (parameterID))
            return;

        // Posting a message from the audio thread would take the message queue's lock and write
        // to a pipe, so other threads leave the work to the message thread's next poll.
        if (juce::Thread::getCurrentThreadId() != ownerThread)
        {
            dirtyCheckPending = true;
            return;
        }

        if (! isInsideListenerWindow())
            updateDirty (getActiveSlot());
    }

    void SlotState::runPendingDirtyCheck()
    {
        // The flag is cleared even while the window is open, so a request that arrives inside the
        // window is dropped rather than kept for the next poll.
        if (dirtyCheckPending.exchange (false) && ! isInsideListenerWindow())
            updateDirty (getActiveSlot());
    }

    void SlotState::openListenerWindow() noexcept
    {
        // Example: opened at counter 1000, the end becomes 1200; opening again at 1100 moves it to
        // 1300, while an attempt to set 1250 leaves 1300 in place.
        const auto end = juce::Time::getMillisecondCounter() + listenerWindowMs;
        auto current = listenerWindowEnd.load();

        // Only ever moves the end forward, whoever else is opening the window at the same time.
        while (current < end && ! listenerWindowEnd.compare_exchange_weak (current, end))
        {
        }
    }

    bool SlotState::isInsideListenerWindow() const noexcept
    {
        // A closed window stores 0, so this comparison is false until the window is opened again.
        return juce::Time::getMillisecondCounter() < listenerWindowEnd.load();
    }

    //==============================================================================
    juce::String SlotState::getPresetReference (int slot) const
    {
        // Copying a String is not atomic, so references get their own lock, separate from
        // slotLock.
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        return presetReferences[(size_t) index (slot)];
    }

    void SlotState::setPresetReference (int slot, const juce::String& reference)
    {
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        presetReferences[(size_t) index (slot)] = reference;
    }

    void SlotState::fillBothSlotsFromLive()
    {
        stateA = true;
        // The capture is taken before slotLock, and both slots then hold the same block.
        const auto live = captureLiveSnapshot();
        const juce::SpinLock::ScopedLockType lock (slotLock);
        snapshots = { live, live };
    }

    void SlotState::storeLiveCaptureInActiveSlot()
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        // The capture runs while slotLock is held, taking the parameter tree's lock inside it;
        // this is the slot-then-tree nesting, and the reverse order must not occur.
        snapshots[(size_t) getActiveSlot()] = captureLiveSnapshot();
    }

    juce::MemoryBlock SlotState::getStoredSnapshot (int slot) const
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        return snapshots[(size_t) index (slot)];
    }

    void SlotState::setStoredSnapshot (int slot, const juce::MemoryBlock& block)
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        auto& stored = snapshots[(size_t) index (slot)];

        // JUCE copies even an empty block's (null) data, which is undefined: clear instead.
        if (block.isEmpty())
            stored.reset();
        else
            stored = block;
    }

    void SlotState::setBaselineValues (int slot, const Baseline& values) noexcept
    {
        slot = index (slot);

        // The dirty flag is not touched here; the caller sets it through setDirtyFlag or
        // updateDirty.
        for (size_t i = 0; i < values.size(); ++i)
            baselines[(size_t) slot][i] = clampUnit (values[i]);

        baselineValid[(size_t) slot] = true;
    }
}
