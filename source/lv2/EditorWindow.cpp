/*
 * Holds the processor's editor as its only child, sizes itself to the editor's drawn bounds, and
 * joins the desktop under the host's parent window.
 */
#include "lv2/EditorWindow.h"

namespace tolo::lv2
{
    EditorWindow::EditorWindow (juce::AudioProcessor& processorToEdit, void* hostParentWindow)
        : processor (processorToEdit),
          editor (processor.createEditorIfNeeded())
    {
        jassert (editor != nullptr);
        setOpaque (true);
        addAndMakeVisible (*editor);
        // The editor's bounds are mapped into this component, so a scale transform on the editor
        // shows up in the size.
        const auto drawn = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (drawn.getWidth(), drawn.getHeight());
        addToDesktop (0, hostParentWindow);
        setVisible (true);
    }

    void EditorWindow::childBoundsChanged (juce::Component* child)
    {
        // Bounds changes of any other child are ignored.
        if (child != editor.get() || editor == nullptr)
            return;

        const auto drawn = getLocalArea (editor.get(), editor->getLocalBounds());

        // Returning when nothing changed avoids a resize and a host notification on every
        // unrelated bounds change.
        if (drawn.getWidth() == getWidth() && drawn.getHeight() == getHeight())
            return;

        setSize (drawn.getWidth(), drawn.getHeight());

        if (onSizeChanged != nullptr)
            onSizeChanged (getWidth(), getHeight());
    }

    EditorWindow::~EditorWindow()
    {
        // The processor is told before the editor is destroyed, while the pointer is still valid.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}
