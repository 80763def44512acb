/*
 * Paints the dialogs' text fields as rounded boxes in the editor's corner radius, with a white
 * outline only while the field has the focus, and sets the dialog window background to a palette
 * colour.
 */
#include "dialogs/QorDialogLookAndFeel.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"

namespace QorDialog
{
    namespace
    {
        constexpr float outlineWidth = 2.0f;
    }

    QorDialogLookAndFeel::QorDialogLookAndFeel()
    {
        setColour (juce::ResizableWindow::backgroundColourId, Palette::darkHover);
    }

    void QorDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
    {
        // Fills with the field's own background colour, which each dialog sets on its field.
        g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, EditorMetrics::cornerRadius);
    }

    void QorDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
    {
        // The outline marks where typing goes, so it shows only while the field has the focus.
        if (! editor.hasKeyboardFocus (true))
            return;

        juce::Path outline;
        // Uses the same corner radius as fillTextEditorBackground, so the outline traces the
        // filled box.
        outline.addRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, EditorMetrics::cornerRadius);

        g.setColour (juce::Colours::white);
        g.strokePath (outline, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
