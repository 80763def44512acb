/*
 * Records, for each parameter, whether the LV2 host has yet to hear of a new value, a gesture
 * start or a gesture end, by listening to the processor and OR-ing bits into atomic flags that
 * takeEdits later swaps back to zero. A thread-local origin, set for a scope by ScopedOrigin,
 * decides what is recorded: host writes raise nothing, and only editor gestures are recorded.
 */
#include "lv2/ParameterEditsForHost.h"

namespace tolo::lv2
{
    namespace
    {
        // Per thread, because the editor (message thread), the host's port writes (audio
        // thread) and a restore (a host thread) may change parameters at the same time.
        thread_local ParameterEditsForHost::Origin currentOrigin = ParameterEditsForHost::Origin::editor;
    }

    // The thread's previous origin is kept so that nested scopes unwind in order: a host scope
    // opened inside a restore scope returns the thread to restore when it ends.
    ParameterEditsForHost::ScopedOrigin::ScopedOrigin (Origin origin) noexcept
        : previous (currentOrigin)
    {
        currentOrigin = origin;
    }

    ParameterEditsForHost::ScopedOrigin::~ScopedOrigin()
    {
        currentOrigin = previous;
    }

    ParameterEditsForHost::ParameterEditsForHost (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ParameterEditsForHost::~ParameterEditsForHost()
    {
        processor.removeListener (this);
    }

    bool ParameterEditsForHost::isInGesture (int parameterIndex) const noexcept
    {
        return juce::isPositiveAndBelow (parameterIndex, (int) inGesture.size()) && inGesture[(size_t) parameterIndex].load();
    }

    void ParameterEditsForHost::raise (int parameterIndex, uint32_t flag) noexcept
    {
        // fetch_or keeps bits raised earlier in the same idle period, so a begin, a value and an
        // end that land between two takeEdits calls all reach the UI together.
        if (juce::isPositiveAndBelow (parameterIndex, (int) flags.size()))
            flags[(size_t) parameterIndex].fetch_or (flag);
    }

    void ParameterEditsForHost::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
    {
        if (currentOrigin != Origin::host)
            raise (parameterIndex, valueChangedFlag);
    }

    void ParameterEditsForHost::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
    {
        // Host and restore gestures are dropped, so only the editor sets the in-gesture mark that
        // ParameterPortInput and UiInstance consult; an index out of range leaves both arrays
        // untouched.
        if (currentOrigin != Origin::editor || ! juce::isPositiveAndBelow (parameterIndex, (int) inGesture.size()))
            return;

        inGesture[(size_t) parameterIndex] = true;
        raise (parameterIndex, gestureBeganFlag);
    }

    void ParameterEditsForHost::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
    {
        if (currentOrigin != Origin::editor || ! juce::isPositiveAndBelow (parameterIndex, (int) inGesture.size()))
            return;

        inGesture[(size_t) parameterIndex] = false;
        raise (parameterIndex, gestureEndedFlag);
    }
}
