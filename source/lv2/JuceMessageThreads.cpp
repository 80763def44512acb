// Kept apart from the LV2 code: JUCE's message thread classes need the X11 headers, whose
// macros (Bool, None, Status) break the LV2 and DSP headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "lv2/JuceMessageThreads.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

namespace tolo::lv2::JuceMessageThreads
{
    struct PluginThread::Holder
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::SharedResourcePointer<juce::MessageThread> messageThread;
    };

    PluginThread::PluginThread() : holder (std::make_unique<Holder>()) {}
    PluginThread::~PluginThread() = default;

    struct UiThread::Holder
    {
        juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
    };

    UiThread::UiThread() : holder (std::make_unique<Holder>()) {}
    UiThread::~UiThread() = default;

    void UiThread::processPendingEvents() { holder->eventLoop->processPendingEvents(); }
}
