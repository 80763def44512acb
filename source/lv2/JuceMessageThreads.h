#pragma once

#include <memory>

namespace tolo::lv2
{
    /** Where JUCE runs its messages inside a host that knows nothing of JUCE. While a
        PluginThread lives (one per plug-in instance, all sharing one thread), JUCE's message
        thread is a thread of its own; while a UiThread lives (one per open UI), it is the
        host's UI thread, which runs the messages from its idle calls, so the editor lives on
        the thread the host draws with. */
    namespace JuceMessageThreads
    {
        class PluginThread
        {
        public:
            PluginThread();
            ~PluginThread();

        private:
            struct Holder;
            std::unique_ptr<Holder> holder;
        };

        class UiThread
        {
        public:
            UiThread();
            ~UiThread();

            /** Runs every message and window event waiting; the host's UI thread only. */
            void processPendingEvents();

        private:
            struct Holder;
            std::unique_ptr<Holder> holder;
        };
    }
}
