#include "editor/ParameterChangeRelay.h"
#include "core/ParameterIDs.h"

ParameterChangeRelay::ParameterChangeRelay (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& trackedParameterIds,
                                            std::function<void (const Changes&)> applyChanges)
    : parameters (tree), trackedIds (trackedParameterIds), apply (std::move (applyChanges))
{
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

    pending[(size_t) change] = true;
    anyPending = true;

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

    // These five only refresh their own controls; they never ask for a compare refresh here.
    if (parameterID == id::bypass)
    {
        lastBypassOn = newValue > 0.5f;
        raise (bypassChanged);
        return;
    }
    if (parameterID == id::mode)
    {
        lastModeOn = newValue > 0.5f;
        raise (modeChanged);
        return;
    }
    if (parameterID == id::safeLimiterMode)
    {
        raise (limiterModeChanged);
        return;
    }
    if (parameterID == id::dualMono)
    {
        lastDualMonoOn = newValue > 0.5f;
        raise (dualMonoChanged);
        return;
    }
    if (parameterID == id::kneeType)
    {
        raise (kneeChanged);
        return;
    }

    if (parameterID == id::ratio)
        raise (ratioChanged);

    if (suppressCompareRefresh.load() <= 0 && trackedIds.contains (parameterID))
        raise (compareChanged);
}

void ParameterChangeRelay::handleAsyncUpdate()
{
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
