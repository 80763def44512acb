#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace QorDialog
{
    /** The text field of the dialogs. Return in a single-line field runs onReturnPressed at
        once, so the dialog can close with the text as it is; without a hook it behaves as any
        juce::TextEditor. */
    class QorDialogTextEditor : public juce::TextEditor
    {
    public:
        QorDialogTextEditor() = default;

        std::function<void()> onReturnPressed;

    protected:
        void returnPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorDialogTextEditor)
    };
}
