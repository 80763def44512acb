#pragma once

#include "widgets/QorGlobalLNF.h"

namespace QorDialog
{
    /** The look of the dialog contents: rounded text fields with a white outline only while
        they have the keyboard focus, and no window border or title bar. */
    class QorDialogLookAndFeel : public QorGlobalLNF
    {
    public:
        QorDialogLookAndFeel();

        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

        void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&, juce::ResizableWindow&) override {}
        void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*, bool) override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorDialogLookAndFeel)
    };
}
