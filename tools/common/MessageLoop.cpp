#include "MessageLoop.h"
#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own dispatcher of one pending message (it is how its message loops run on Linux).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace tolo
{
    bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        for (;;)
        {
            if (condition != nullptr && condition())
                return true;

            if (juce::Time::getMillisecondCounter() >= end)
                return condition == nullptr;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
    }

    void runMessageLoop (int milliseconds)
    {
        runMessageLoopUntil ({}, milliseconds);
    }
}
