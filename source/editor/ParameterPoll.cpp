#include "editor/ParameterPoll.h"
#include "widgets/EditorMetrics.h"
#include <algorithm>

ParameterPoll::Client::Client()
{
    poll->add (*this);
}

ParameterPoll::Client::~Client()
{
    poll->remove (*this);
}

ParameterPoll::~ParameterPoll()
{
    stopTimer();
}

void ParameterPoll::add (Client& client)
{
    clients.push_back (&client);

    if (! isTimerRunning())
        startTimer (EditorMetrics::frameIntervalMs);
}

void ParameterPoll::remove (Client& client)
{
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());

    if (clients.empty())
        stopTimer();
}

void ParameterPoll::timerCallback()
{
    // By index: a client's changes may close a window and so remove clients mid-walk, which at
    // worst leaves one of them for the next tick.
    for (size_t i = 0; i < clients.size(); ++i)
        clients[i]->takePendingChanges();
}
