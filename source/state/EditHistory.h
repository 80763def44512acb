#pragma once

#include "state/EditSnapshot.h"
#include <atomic>
#include <optional>

namespace tolo
{
    /** The undo history of one instance. A step is everything changed between the first
        parameter change gesture the window opens and the last one it closes: a drag, a typed
        value, a button, a preset load, a slot switch, copy, paste or reset. Changes made
        without a gesture - host automation, a host restoring its state - are not steps. The
        history lives as long as the instance and is not saved. Message thread. */
    class EditHistory : private juce::AudioProcessorListener
    {
    public:
        /** How many steps back the history reaches. */
        static constexpr int maxSteps = 200;

        EditHistory (juce::AudioProcessor& processorToWatch, juce::AudioProcessorValueTreeState& tree, SlotState& slotsToRecord);
        ~EditHistory() override;

        /** Put back what the last step changed, or do it again; false when there is nothing
            to undo or redo, or a step is still open (a control is being dragged). */
        bool undo();
        bool redo();

        bool canUndo() const;
        bool canRedo() const;

        /** Forgets every step (the host has put in a state of its own). Safe on any thread:
            the message thread drops the steps before it next uses the history. */
        void clear() noexcept;

    private:
        class Step;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

        bool isStepOpen() const;
        void dropStepsIfCleared();
        void restore (const EditSnapshot& target, const EditSnapshot& changedTo);

        juce::AudioProcessor& processor;
        juce::AudioProcessorValueTreeState& parameters;
        SlotState& slots;
        juce::UndoManager steps { 0, maxSteps };
        std::vector<bool> gestureOpen;
        std::optional<EditSnapshot> before;
        bool restoring = false;
        std::atomic<bool> clearRequested { false };

        JUCE_DECLARE_NON_COPYABLE (EditHistory)
    };
}
