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
        one that holds still leaves it alone, so the editor's values stand until the host really
        changes something. A parameter the editor is in the middle of moving keeps the editor's
        value: the host's port still echoes the editor's earlier writes.

        After a restore, the next block either applies every port (the host restored the values
        it saved in them) or takes what they hold as seen (a project saved before Tolo had
        control ports holds the values in the document alone, and its host leaves the ports at
        their defaults, which must not undo the restored values). */
    class ParameterPortInput
    {
    public:
        /** Takes the processor's parameters in host order, one per control port. */
        explicit ParameterPortInput (juce::AudioProcessor&);

        void connect (int parameterIndex, const float* port) noexcept;

        /** Audio thread: applies every port that moved since the last call. Parameters set here
            are the host's own writes, so they are not reported back to it. */
        void applyChanges (const ParameterEditsForHost& edits) noexcept;

        /** Any thread: what the next applyChanges does with every port, moved or not. */
        void applyAllPortsNextBlock() noexcept { nextBlock = NextBlock::applyAll; }
        void adoptPortValuesAsSeen() noexcept { nextBlock = NextBlock::adoptAll; }

    private:
        std::array<juce::RangedAudioParameter*, PortLayout::numParameters> parameters {};
        std::array<const float*, PortLayout::numParameters> ports {};
        std::array<float, PortLayout::numParameters> lastSeen {}; // NaN until a port's first block
        enum class NextBlock
        {
            applyMoved,
            applyAll,
            adoptAll
        };

        std::atomic<NextBlock> nextBlock { NextBlock::applyMoved };

        JUCE_DECLARE_NON_COPYABLE (ParameterPortInput)
    };
}
