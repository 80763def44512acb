#pragma once

#include "editor/ParameterPoll.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>

/** Carries parameter changes from whatever thread makes them (the audio thread for host
    automation) to the editor on the message thread. The listener side only raises atomic
    flags; on the message thread it also asks for an asynchronous update, while the audio
    thread leaves its flags to the shared poll's next frame, as it must not post a message.
    Either takes every raised flag at once and hands the set to the editor, which applies them
    in a fixed order. */
class ParameterChangeRelay : private juce::AudioProcessorValueTreeState::Listener,
                             private juce::AsyncUpdater,
                             private ParameterPoll::Client
{
public:
    /** What the editor has to refresh, in the order it applies them. */
    enum Change
    {
        bypassChanged,
        modeChanged,
        limiterModeChanged,
        dualMonoChanged,
        kneeChanged,
        ratioChanged,
        compareChanged,
        presetDisplayChanged,
        numChanges
    };

    struct Changes
    {
        std::array<bool, numChanges> raised {};
        bool bypassOn = false, modeOn = false, dualMonoOn = false;

        bool has (Change c) const noexcept { return raised[(size_t) c]; }
    };

    /** Listens to Bypass, kneeType and every tracked parameter that exists in the tree. */
    ParameterChangeRelay (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& trackedParameterIds,
                          std::function<void (const Changes&)> applyChanges);
    ~ParameterChangeRelay() override;

    /** Asks for a refresh the editor itself wants (the preset display after an A/B action). */
    void request (Change change);

    /** While suppressed (counted, so bursts may nest), tracked parameters moving do not ask for
        a compare-state refresh: a slot switch or preset load changes many at once. */
    void beginSuppressingCompareRefresh() noexcept { ++suppressCompareRefresh; }
    void endSuppressingCompareRefresh() noexcept { --suppressCompareRefresh; }

    /** Stops relaying: the editor is closing. Nothing is applied after this. */
    void stop();

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void takePendingChanges() override;
    void raise (Change change) noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    juce::StringArray trackedIds;
    juce::StringArray registeredIds;
    std::function<void (const Changes&)> apply;

    std::array<std::atomic<bool>, numChanges> pending {};
    std::atomic<bool> lastBypassOn { false }, lastModeOn { false }, lastDualMonoOn { false };
    std::atomic<int> suppressCompareRefresh { 0 };
    std::atomic<bool> stopped { false }, anyPending { false };

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeRelay)
};
