#pragma once

#include "lv2/PortLayout.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>

namespace tolo::lv2
{
    /** What happened to each parameter that the LV2 host has not heard of yet: a new value, the
        start or the end of a gesture. Recorded on any thread by listening to the processor, and
        taken by the UI on its own thread, which tells the host through its control ports.

        Values the host wrote itself are not recorded: it knows them, and an echo during its
        automation playback would look like a user's move. A state the host restores records
        its values (the host's ports may still hold older ones) but not its gestures, so a host
        recording touched controls records nothing from a restore. Lock-free throughout. */
    class ParameterEditsForHost : private juce::AudioProcessorListener
    {
    public:
        struct Edit
        {
            bool gestureBegan = false, valueChanged = false, gestureEnded = false;
        };

        /** Who is changing parameters on the current thread while one of these lives. */
        enum class Origin
        {
            editor,
            host,
            restore
        };

        class ScopedOrigin
        {
        public:
            explicit ScopedOrigin (Origin origin) noexcept;
            ~ScopedOrigin();

        private:
            const Origin previous;
            JUCE_DECLARE_NON_COPYABLE (ScopedOrigin)
        };

        explicit ParameterEditsForHost (juce::AudioProcessor&);
        ~ParameterEditsForHost() override;

        /** True from an editor gesture's start to its end: the editor owns that parameter, and
            what the host sends back meanwhile is an echo of older moves. */
        bool isInGesture (int parameterIndex) const noexcept;

        /** Hands each parameter's record to callback (index, Edit), in host order, and clears it. */
        template<typename Callback>
        void takeEdits (Callback&& callback)
        {
            for (size_t i = 0; i < flags.size(); ++i)
                if (const auto taken = flags[i].exchange (0); taken != 0)
                    callback ((int) i, Edit { (taken & gestureBeganFlag) != 0, (taken & valueChangedFlag) != 0, (taken & gestureEndedFlag) != 0 });
        }

    private:
        static constexpr uint32_t gestureBeganFlag = 1, valueChangedFlag = 2, gestureEndedFlag = 4;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void raise (int parameterIndex, uint32_t flag) noexcept;

        juce::AudioProcessor& processor;
        std::array<std::atomic<uint32_t>, PortLayout::numParameters> flags {};
        std::array<std::atomic<bool>, PortLayout::numParameters> inGesture {};

        JUCE_DECLARE_NON_COPYABLE (ParameterEditsForHost)
    };
}
