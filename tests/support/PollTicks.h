#pragma once

#include "MessageLoop.h"
#include "editor/ParameterPoll.h"

namespace tolo::test
{
    /** Counts the ticks of the windows' shared parameter poll, so a test can wait until every
        control has taken what was flagged before, and until what the tick posted has arrived. */
    class PollTicks : private ParameterPoll::Client
    {
    public:
        /** Returns whether two more ticks came and their messages were delivered in time. */
        bool settle()
        {
            const auto target = ticks + 2;
            return tolo::deliverPendingMessages()
                   && tolo::runMessageLoopUntil ([&]
                                                 { return ticks >= target; })
                   && tolo::deliverPendingMessages();
        }

    private:
        void takePendingChanges() override { ++ticks; }

        int ticks = 0;
    };
}
