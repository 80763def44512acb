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
        setSize (editor->getWidth(), editor->getHeight());
        addToDesktop (0, hostParentWindow);
        setVisible (true);
    }

    EditorWindow::~EditorWindow()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}
