/*
 * Builds the undo history from the parameter change gestures the processor reports. The first
 * gesture to begin takes a snapshot of the instance. Gestures on other parameters may overlap it,
 * each tracked by its own flag. When the last open gesture ends, a fresh snapshot is compared with
 * the first, and a Step holding both goes to the UndoManager if they differ. Undo and redo restore
 * through this object with the restoring flag set, so gesture callbacks during a restore start no
 * step. clear may be called from any thread; it only sets a flag that the message thread acts on.
 */
#include "state/EditHistory.h"

namespace tolo
{
    /** One step: the state before and after it. Its first perform is the change itself, which
        has already happened. */
    class EditHistory::Step : public juce::UndoableAction
    {
    public:
        Step (EditHistory& historyToRestore, EditSnapshot beforeStep, EditSnapshot afterStep)
            : history (historyToRestore), stateBefore (std::move (beforeStep)), stateAfter (std::move (afterStep))
        {
        }

        bool perform() override
        {
            // UndoManager::perform calls this once when the step is added; the change has already
            // happened, so that first call does nothing. Each later call is a redo.
            if (! std::exchange (done, true))
                return true;

            // The restore moves the state to stateAfter, touching only what differs from
            // stateBefore.
            history.restore (stateAfter, stateBefore);
            return true;
        }

        bool undo() override
        {
            history.restore (stateBefore, stateAfter);
            return true;
        }

    private:
        EditHistory& history;
        const EditSnapshot stateBefore, stateAfter;
        bool done = false;
    };

    EditHistory::EditHistory (juce::AudioProcessor& processorToWatch, juce::AudioProcessorValueTreeState& tree, SlotState& slotsToRecord)
        : processor (processorToWatch), parameters (tree), slots (slotsToRecord)
    {
        processor.addListener (this);
    }

    EditHistory::~EditHistory()
    {
        processor.removeListener (this);
    }

    bool EditHistory::undo()
    {
        dropStepsIfCleared();
        // Refused while any gesture is still open.
        return ! isStepOpen() && steps.undo();
    }

    bool EditHistory::redo()
    {
        dropStepsIfCleared();
        return ! isStepOpen() && steps.redo();
    }

    bool EditHistory::canUndo() const
    {
        // Reports false while a clear is pending, even though the steps are still held.
        return ! clearRequested.load() && steps.canUndo();
    }

    bool EditHistory::canRedo() const
    {
        return ! clearRequested.load() && steps.canRedo();
    }

    void EditHistory::clear() noexcept
    {
        clearRequested = true;
    }

    void EditHistory::dropStepsIfCleared()
    {
        if (! clearRequested.exchange (false))
            return;

        // Also drops a half-taken snapshot and every gesture flag. A gesture that began before the
        // clear then ends without making a step, because its flag is already false.
        steps.clearUndoHistory();
        before.reset();
        std::fill (gestureOpen.begin(), gestureOpen.end(), false);
    }

    void EditHistory::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
    {
        // Gestures come from the window, on the message thread; an undo's own changes are not
        // a step.
        if (restoring || parameterIndex < 0 || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        dropStepsIfCleared();

        // The flag vector grows to the highest parameter index seen.
        if ((size_t) parameterIndex >= gestureOpen.size())
            gestureOpen.resize ((size_t) parameterIndex + 1, false);

        // Only the first of overlapping gestures takes the snapshot, so the step covers all of
        // them.
        if (! isStepOpen())
            before = EditSnapshot::capture (slots, parameters);

        gestureOpen[(size_t) parameterIndex] = true;
    }

    void EditHistory::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
    {
        if (restoring || parameterIndex < 0 || (size_t) parameterIndex >= gestureOpen.size()
            || ! gestureOpen[(size_t) parameterIndex] || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        gestureOpen[(size_t) parameterIndex] = false;

        // Nothing is recorded until the last open gesture has ended.
        if (isStepOpen() || ! before.has_value())
            return;

        auto after = EditSnapshot::capture (slots, parameters);

        // A gesture that left everything as it was, such as a click with no movement, makes no
        // step.
        if (after != *before)
        {
            // Each Step gets its own transaction, so one undo reverses one step.
            steps.beginNewTransaction();
            steps.perform (new Step (*this, std::move (*before), std::move (after)));
        }

        before.reset();
    }

    bool EditHistory::isStepOpen() const
    {
        return std::find (gestureOpen.begin(), gestureOpen.end(), true) != gestureOpen.end();
    }

    void EditHistory::restore (const EditSnapshot& target, const EditSnapshot& changedTo)
    {
        // ScopedValueSetter puts restoring back to false on leaving, even if the restore throws.
        const juce::ScopedValueSetter<bool> notAStep (restoring, true);
        target.restore (changedTo, slots, parameters);
    }
}
