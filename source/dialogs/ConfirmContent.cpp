/*
 * Builds and lays out the confirm dialog's panel. The constructor sets up the header, the message
 * and the buttons through the QorModalContent helpers and gives each a component ID. resized then
 * places them in a header band of at most 40 px, a message area below it and the button row.
 */
#include "dialogs/ConfirmContent.h"
#include "widgets/QorFonts.h"

namespace QorDialog
{
    namespace
    {
        // An empty text falls back to whenEmpty, and either way the result is upper-cased, so
        // "yes" shows "YES" and an empty text with "OK" shows "OK".
        juce::String buttonText (const juce::String& text, const char* whenEmpty)
        {
            return (text.isEmpty() ? juce::String (whenEmpty) : text).toUpperCase();
        }
    }

    ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                    const juce::String& confirmText, const juce::String& cancelText)
        : confirmButton (buttonText (confirmText, "OK"), QorFonts::medium (textHeight)),
          cancelButton (buttonText (cancelText, "CANCEL"), QorFonts::medium (textHeight))
    {
        setUpHeader (prefixLabel, titleLabel, title);
        setUpBodyLabel (messageLabel, message);
        setUpButton (confirmButton);
        setUpButton (cancelButton);
        messageLabel.setComponentID ("message");
        confirmButton.setComponentID ("confirm");
        cancelButton.setComponentID ("cancel");

        addAndMakeVisible (prefixLabel);
        addAndMakeVisible (titleLabel);
        addAndMakeVisible (messageLabel);
        addAndMakeVisible (confirmButton);

        // Without a cancel text the dialog is a message with a single button.
        addChildComponent (cancelButton);
        cancelButton.setVisible (cancelText.isNotEmpty());

        // Fixed at 480 × 180; a parent that changes the size reaches the layout through resized.
        setSize (standardWidth, standardHeight);
    }

    ConfirmContent::~ConfirmContent() = default;

    void ConfirmContent::resized()
    {
        const auto w = getWidth();
        const auto h = getHeight();
        // The band is 40 px, or the whole height when the panel is shorter than that.
        const auto headerBand = juce::jmin (h, 40);

        // The header labels get the band less 12 px, never below 0.
        layOutHeader (prefixLabel, titleLabel, juce::jmax (headerBand - 12, 0));

        // The message takes 68 px below the header, less when the panel is too short for it.
        const auto messageHeight = h - headerBand < 80 ? h - headerBand - 12 : 68;
        // At 480 × 180 the band is 40 and 140 px remain, so the message is 68 px tall at y 46 and
        // 452 px wide. At a height of 100 only 60 px remain, so it gets 48 px.
        messageLabel.setBounds (14, headerBand + 6, juce::jmax (w - 28, 0), juce::jmax (messageHeight, 0));

        layOutButtons (confirmButton, cancelButton);
    }
}
