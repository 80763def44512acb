#pragma once

#include <juce_events/juce_events.h>
#include <vector>

/** The one message-thread timer through which the editor learns of parameter changes made on
    other threads. A host's automation moves parameters on its audio thread, which must not
    post a message or take the message queue's lock, so the editor's listeners there only raise
    flags, and every tick hands those flags to their owners here. Shared by every open editor in
    the process, so a hundred windows cost one timer. */
class ParameterPoll : private juce::Timer
{
public:
    /** Visited on every tick while it lives. Created and destroyed on the message thread. */
    class Client
    {
    public:
        Client();
        virtual ~Client();

        /** Applies whatever other threads flagged since the last tick. */
        virtual void takePendingChanges() = 0;

        /** Whether the caller runs on the thread that created this client, the message thread.
            Lock-free, unlike asking the MessageManager, which takes a mutex. */
        bool isOnMessageThread() const noexcept { return juce::Thread::getCurrentThreadId() == messageThread; }

    private:
        juce::SharedResourcePointer<ParameterPoll> poll;
        const juce::Thread::ThreadID messageThread = juce::Thread::getCurrentThreadId();

        JUCE_DECLARE_NON_COPYABLE (Client)
    };

    ParameterPoll() = default;
    ~ParameterPoll() override;

private:
    void add (Client& client);
    void remove (Client& client);
    void timerCallback() override;

    std::vector<Client*> clients;

    JUCE_DECLARE_NON_COPYABLE (ParameterPoll)
};
