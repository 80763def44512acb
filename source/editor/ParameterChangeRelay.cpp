/*
 * Routes parameter listener callbacks into atomic flags, one per kind of change. raise sets a flag
 * and, on the message thread, schedules handleAsyncUpdate. ParameterPoll's timer calls
 * takePendingChanges to collect flags raised on other threads. handleAsyncUpdate swaps every flag
 * back to false, adds the latest bypass, mode and dual-mono states, and calls apply once. stop
 * unregisters the listeners, cancels any pending update and blocks every later raise or apply.
 */
#include "editor/ParameterChangeRelay.h"
#include "core/ParameterIDs.h"

ParameterChangeRelay::ParameterChangeRelay (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& trackedParameterIds,
                                            std::function<void (const Changes&)> applyChanges)
    : parameters (tree), trackedIds (trackedParameterIds), apply (std::move (applyChanges))
{
    // Bypass and kneeType are listened to even when untracked, so their own refreshes still
    // arrive. Only IDs present in the tree are registered, so stop removes exactly those.
    juce::StringArray ids (trackedIds);
    ids.addIfNotAlreadyThere (tolo::ParamID::bypass);
    ids.addIfNotAlreadyThere (tolo::ParamID::kneeType);

    for (const auto& id : ids)
    {
        if (parameters.getParameter (id) != nullptr)
        {
            parameters.addParameterListener (id, this);
            registeredIds.add (id);
        }
    }
}

ParameterChangeRelay::~ParameterChangeRelay()
{
    stop();
}

void ParameterChangeRelay::stop()
{
    stopped = true;

    for (const auto& id : registeredIds)
        parameters.removeParameterListener (id, this);

    registeredIds.clear();
    cancelPendingUpdate();
}

void ParameterChangeRelay::request (Change change)
{
    raise (change);
}

void ParameterChangeRelay::raise (Change change) noexcept
{
    if (stopped.load())
        return;

    // The flag is set before anyPending. The handler clears anyPending before it takes the flags,
    // so a flag raised meanwhile is either taken now or leaves anyPending set for the next poll.
    pending[(size_t) change] = true;
    anyPending = true;

    // On any other thread only the flags are set. The poll's next takePendingChanges picks them
    // up.
    if (isOnMessageThread())
        triggerAsyncUpdate();
}

void ParameterChangeRelay::takePendingChanges()
{
    if (anyPending.load())
        handleAsyncUpdate();
}

void ParameterChangeRelay::parameterChanged (const juce::String& parameterID, float newValue)
{
    namespace id = tolo::ParamID;

    if (stopped.load())
        return;

    // The switches with controls of their own, and the ratio's caption.
    if (parameterID == id::bypass)
    {
        // Above 0.5 counts as on. The state is kept beside the flag because the flags carry no
        // value.
        lastBypassOn = newValue > 0.5f;
        raise (bypassChanged);
    }
    else if (parameterID == id::mode)
    {
        lastModeOn = newValue > 0.5f;
        raise (modeChanged);
    }
    else if (parameterID == id::safeLimiterMode)
    {
        raise (limiterModeChanged);
    }
    else if (parameterID == id::dualMono)
    {
        lastDualMonoOn = newValue > 0.5f;
        raise (dualMonoChanged);
    }
    else if (parameterID == id::kneeType)
    {
        raise (kneeChanged);
    }
    else if (parameterID == id::ratio)
    {
        raise (ratioChanged);
    }

    // Whatever the slots hold may make the live one differ from its preset, the switches too,
    // so its " *" follows at once.
    if (suppressCompareRefresh.load() <= 0 && trackedIds.contains (parameterID))
        raise (compareChanged);
}

void ParameterChangeRelay::handleAsyncUpdate()
{
    // With no apply callback nothing is taken, and the flags stay raised.
    if (stopped.load() || apply == nullptr)
        return;

    Changes changes;
    anyPending = false;

    for (size_t i = 0; i < pending.size(); ++i)
        changes.raised[i] = pending[i].exchange (false);

    changes.bypassOn = lastBypassOn.load();
    changes.modeOn = lastModeOn.load();
    changes.dualMonoOn = lastDualMonoOn.load();
    apply (changes);
}
