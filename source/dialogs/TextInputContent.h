#pragma once

#include "dialogs/QorDialogTextEditor.h"
#include "dialogs/QorModalContent.h"
#include "widgets/BarButton.h"
#include <functional>

namespace QorDialog
{
    /** Asks for a text: a title, a prompt, a text field holding the initial text, and the
        buttons "CONFIRM" and "CANCEL". A single-line field confirms on Return (through
        onReturn); a multi-line one takes Return as a line break and confirms on Ctrl+Return.
        640 × 384. */
    class TextInputContent : public QorModalContent
    {
    public:
        TextInputContent (const juce::String& title, const juce::String& prompt,
                          const juce::String& initialText, bool isSingleLine);
        ~TextInputContent() override;

        /** Runs when Return is pressed in a single-line field. */
        std::function<void()> onReturn;

        bool confirmsOnReturn() const override { return singleLine; }

        juce::Label& getPromptLabel() noexcept { return promptLabel; }
        QorDialogTextEditor& getTextField() noexcept { return textField; }
        BarButton& getConfirmButton() noexcept { return confirmButton; }
        BarButton& getCancelButton() noexcept { return cancelButton; }

        void resized() override;

    protected:
        /** Places the prompt and the field below the header band (headerBand tall) and above the buttons. */
        virtual void layOutPromptAndField (int headerBand);

    private:
        static constexpr int standardWidth = 640;
        static constexpr int standardHeight = 384;

        juce::Label prefixLabel, titleLabel, promptLabel;
        QorDialogTextEditor textField;
        BarButton confirmButton, cancelButton;
        bool singleLine;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
    };
}
