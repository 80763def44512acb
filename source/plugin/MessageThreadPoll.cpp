/*
 * Runs the stored function at 30 Hz on the message thread through a juce::Timer, between start()
 * and stop(); the destructor stops it.
 */
#include "plugin/MessageThreadPoll.h"

namespace tolo
{
    MessageThreadPoll::MessageThreadPoll (std::function<void()> pollFunction)
        : poll (std::move (pollFunction))
    {
    }

    MessageThreadPoll::~MessageThreadPoll()
    {
        stop();
    }

    void MessageThreadPoll::start()
    {
        startTimerHz (30);
    }

    void MessageThreadPoll::stop()
    {
        stopTimer();
    }

    void MessageThreadPoll::timerCallback()
    {
        poll();
    }
}
