#include "MessageLoop.h"
#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own dispatcher of one message (it is how its message loops run on Linux); without
    // returnIfNoPendingMessages it sleeps until a message arrives.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace tolo
{
    namespace
    {
        /** Wakes the loop now and then, so a condition is looked at even when nothing else
            happens; stopped as soon as the loop ends. */
        struct Waker : juce::Timer
        {
            void timerCallback() override {}
        };
    }

    bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
        Waker waker;
        waker.startTimer (5);

        for (;;)
        {
            if (condition != nullptr && condition())
                return true;

            if (juce::Time::getMillisecondCounter() >= end)
                return condition == nullptr;

            juce::dispatchNextMessageOnSystemQueue (false);
        }
    }

    void runMessageLoop (int milliseconds)
    {
        // Sleeps between messages rather than polling, so a measurement of an idle window
        // sees the window's own work and not the loop's.
        auto finished = std::make_shared<bool> (false);
        juce::Timer::callAfterDelay (juce::jmax (1, milliseconds), [finished]
                                     { *finished = true; });

        while (! *finished)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    bool deliverPendingMessages()
    {
        // Messages are delivered in the order they were posted, so once this one arrives every
        // message posted before it has been delivered.
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered]
                                         { *delivered = true; });
        return runMessageLoopUntil ([delivered]
                                    { return *delivered; });
    }
}
