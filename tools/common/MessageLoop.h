#pragma once

#include <functional>

namespace tolo
{
    /** Runs the JUCE message loop on this (the message) thread for the given time, so timers,
        asynchronous updates and posted messages are delivered as they are in a host. */
    void runMessageLoop (int milliseconds);

    /** Runs the message loop until the condition holds or the time is up; returns whether it held. */
    bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

    /** Runs the message loop until every message posted so far has been delivered (asynchronous
        updates and calls included; timers fire on their own schedule); returns whether they were
        within the usual time. */
    bool deliverPendingMessages();
}
