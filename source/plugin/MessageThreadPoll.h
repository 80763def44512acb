#pragma once

#include <juce_events/juce_events.h>
#include <functional>

namespace tolo
{
    /** Calls a function on the message thread thirty times a second, from start() until stop()
        or destruction. The audio thread may not post messages (that takes the message queue's
        lock and writes to a pipe), so what it sets in motion it flags with atomics, and this
        poll carries it out. */
    class MessageThreadPoll : private juce::Timer
    {
    public:
        explicit MessageThreadPoll (std::function<void()> pollFunction);
        ~MessageThreadPoll() override;

        void start();
        void stop();

    private:
        void timerCallback() override;

        std::function<void()> poll;
    };
}
