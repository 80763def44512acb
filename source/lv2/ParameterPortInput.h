#pragma once

#include "lv2/ParameterEditsForHost.h"
#include "lv2/PortLayout.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>

namespace tolo::lv2
{
    /** Carries what the host writes to the parameters' control ports into the parameters, in
        their own units: a port whose value moved since the last block sets its parameter, and
        one that holds still leaves it alone, so the editor's and a restore's values stand until
        the host really changes something.

        Two exceptions keep the host from undoing what it has not caught up with: a parameter
        the editor is in the middle of moving keeps the editor's value (the host's port still
        echoes the editor's earlier writes), and after a restore the values the ports hold then
        count as seen (a host that restores the state without its port values, as a project
        saved before Tolo had control ports does, would otherwise put back its defaults). */
    class ParameterPortInput
    {
    public:
        /** Takes the processor's parameters in host order, one per control port. */
        explicit ParameterPortInput (juce::AudioProcessor&);

        void connect (int parameterIndex, const float* port) noexcept;

        /** Audio thread: applies every port that moved since the last call. Parameters set here
            are the host's own writes, so they are not reported back to it. */
        void applyChanges (const ParameterEditsForHost& edits) noexcept;

        /** Any thread: the next applyChanges takes what the ports hold as already applied. */
        void adoptPortValuesAsSeen() noexcept { adoptPending = true; }

    private:
        std::array<juce::RangedAudioParameter*, PortLayout::numParameters> parameters {};
        std::array<const float*, PortLayout::numParameters> ports {};
        std::array<float, PortLayout::numParameters> lastSeen {}; // NaN until a port's first block
        std::atomic<bool> adoptPending { false };

        JUCE_DECLARE_NON_COPYABLE (ParameterPortInput)
    };
}
