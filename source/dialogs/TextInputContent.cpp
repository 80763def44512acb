/*
 * A text-entry dialog content: a header, a prompt and a styled field above CONFIRM and CANCEL
 * buttons, in one-line or multi-line mode chosen at construction. In one-line mode Return in the
 * field runs onReturn, and confirmsOnReturn reports the same mode, so a plain Return elsewhere
 * confirms only a one-line dialog. resized lays out the header band, then the prompt and field,
 * then the buttons.
 */
#include "dialogs/TextInputContent.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

namespace QorDialog
{
    namespace
    {
        const auto fieldBackground = Palette::dark;
        const auto selection = Palette::pink.withAlpha ((juce::uint8) 66);
        const auto scrollBarThumb = juce::Colours::white.withAlpha ((juce::uint8) 128);
        const auto scrollBarTrack = Palette::plainButton;
    }

    TextInputContent::TextInputContent (const juce::String& title, const juce::String& prompt,
                                        const juce::String& initialText, bool isSingleLine)
        : confirmButton ("CONFIRM", QorFonts::medium (textHeight)),
          cancelButton ("CANCEL", QorFonts::medium (textHeight)),
          singleLine (isSingleLine)
    {
        setUpHeader (prefixLabel, titleLabel, title);
        setUpBodyLabel (promptLabel, prompt);

        // The second argument sets word wrapping, which is on exactly when the field is
        // multi-line.
        textField.setMultiLine (! singleLine, ! singleLine);
        textField.setReturnKeyStartsNewLine (! singleLine);
        textField.setFont (QorFonts::medium (textHeight));
        textField.setJustification (juce::Justification::centred);
        textField.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
        textField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        textField.setColour (juce::TextEditor::highlightColourId, selection);
        textField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        textField.setColour (juce::CaretComponent::caretColourId, Palette::pink);
        // The dialog look-and-feel draws its own white outline while focused, without reading
        // these colour ids.
        textField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        textField.setColour (juce::ScrollBar::thumbColourId, scrollBarThumb);
        textField.setColour (juce::ScrollBar::trackColourId, scrollBarTrack);

        // Font and colours first: setText gives the new text the field's current ones.
        textField.setText (initialText, true);

        if (singleLine)
        {
            // onReturn is read at press time, so it may be assigned after construction.
            textField.onReturnPressed = [this]
            {
                if (onReturn != nullptr)
                    onReturn();
            };
        }

        setUpButton (confirmButton);
        setUpButton (cancelButton);
        promptLabel.setComponentID ("prompt");
        textField.setComponentID ("field");
        confirmButton.setComponentID ("confirm");
        cancelButton.setComponentID ("cancel");

        addAndMakeVisible (prefixLabel);
        addAndMakeVisible (titleLabel);
        addAndMakeVisible (promptLabel);
        addAndMakeVisible (textField);
        addAndMakeVisible (confirmButton);
        addAndMakeVisible (cancelButton);

        setSize (standardWidth, standardHeight);
    }

    TextInputContent::~TextInputContent() = default;

    void TextInputContent::resized()
    {
        // At the standard 640 × 384 the band is 48 px and the header labels are 36 px tall;
        // shorter content shrinks both.
        const auto headerBand = juce::jmin (getHeight(), 48);

        layOutHeader (prefixLabel, titleLabel, juce::jmax (headerBand - 12, 0));
        layOutPromptAndField (headerBand);
        layOutButtons (confirmButton, cancelButton);
    }

    void TextInputContent::layOutPromptAndField (int headerBand)
    {
        const auto w = getWidth();
        const auto h = getHeight();

        // A 40 px band for the prompt; the field fills what is left above the buttons.
        const auto promptBand = juce::jmin (h - headerBand, 40);
        promptLabel.setBounds (12, headerBand + 6, juce::jmax (w - 24, 0), juce::jmax (promptBand - 12, 0));
        // At 640 × 384 the prompt sits at (12, 54, 616, 28) and the field at (24, 94, 592, 212),
        // whose bottom at 306 stays above the buttons at 340. The h − 160 term caps the field's
        // height as the content gets shorter.
        textField.setBounds (24, headerBand + 6 + promptBand, juce::jmax (w - 48, 0),
                             juce::jmax (juce::jmin (h - headerBand - promptBand, h - 160) - 12, 0));
    }
}
