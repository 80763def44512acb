#pragma once

#include "dialogs/QorModalContent.h"
#include "widgets/BarButton.h"

namespace QorDialog
{
    /** A question or a message: a title, a centred message and a confirm button, with a
        cancel button beside it unless the cancel text is empty. Button texts show upper-cased;
        an empty confirm text reads "OK". 480 × 180. */
    class ConfirmContent : public QorModalContent
    {
    public:
        ConfirmContent (const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText);
        ~ConfirmContent() override;

        juce::Label& getMessageLabel() noexcept { return messageLabel; }
        BarButton& getConfirmButton() noexcept { return confirmButton; }
        BarButton& getCancelButton() noexcept { return cancelButton; }

        void resized() override;

    private:
        static constexpr int standardWidth = 480;
        static constexpr int standardHeight = 180;

        juce::Label prefixLabel, titleLabel, messageLabel;
        BarButton confirmButton, cancelButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
    };
}
