#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <vector>

/** Notices a host writing a stepped parameter (a switch or a choice) between its steps. The
    parameter then holds the nearest step, while the host's own copy still shows the number it
    wrote: a validator comparing that copy with a restored state, or an automation lane, would
    read a position the plug-in never had. Raising the flag is lock-free, so the audio thread
    may write. The host is told later, on the message thread and outside the write: a plug-in
    wrapper ignores changes made inside a write, and passes on at once only those made on the
    message thread. */
class SteppedParameterWatch : private juce::AudioProcessorParameter::Listener
{
public:
    /** Watches every switch and choice among the processor's parameters. */
    explicit SteppedParameterWatch (juce::AudioProcessor& processor);
    ~SteppedParameterWatch() override;

    /** Tells the host the step each parameter written off its steps holds now. Message thread. */
    void announceSnappedValues();

    /** The same, from any thread that is about to hand the host the state (whose copies the
        host then reads beside it): off the message thread it has the message thread announce
        and waits for that, at most a short while, so a busy message thread never blocks a save. */
    void announceBeforeTheHostReads();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    struct Watched
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        std::atomic<bool> writtenOffStep { false };
    };

    std::vector<std::unique_ptr<Watched>> watched;
    std::atomic<bool> anyWrittenOffStep { false };
    std::vector<Watched*> byParameterIndex;

    // What an announcement posted to the message thread reaches; emptied when this goes.
    std::shared_ptr<std::atomic<SteppedParameterWatch*>> self = std::make_shared<std::atomic<SteppedParameterWatch*>> (this);

    JUCE_DECLARE_NON_COPYABLE (SteppedParameterWatch)
};
