/*
 * Return runs the dialog's hook when one is set, otherwise JUCE's default handling.
 */
#include "dialogs/QorDialogTextEditor.h"

namespace QorDialog
{
    void QorDialogTextEditor::returnPressed()
    {
        if (onReturnPressed != nullptr)
            onReturnPressed();
        else
            juce::TextEditor::returnPressed();
    }
}
