/*
 * Base panel of every dialog: it paints a rounded raised panel across its bounds and gives
 * subclasses static helpers that style the header labels, the body label and the buttons. It also
 * gives layout helpers that place those parts against the current size. Subclasses call the setUp
 * helpers while constructing and the layOut helpers from resized, so the layout follows whatever
 * size the host gives the content.
 */
#include "dialogs/QorModalContent.h"
#include "widgets/RaisedPanel.h"
#include "widgets/BarButton.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

#include <cmath>

namespace QorDialog
{
    namespace
    {
        constexpr int sideMargin = 12;
        constexpr int headerTop = 6;

        constexpr int buttonWidth = 128;
        constexpr int buttonHeight = 32;
        // With 128 px buttons this leaves a 20 px gap, so a pair spans 276 px.
        constexpr int buttonPitch = 148; // left edge to left edge
        constexpr int buttonPairWidth = buttonPitch + buttonWidth;
        constexpr int buttonsAboveBottom = 44;
    }

    QorModalContent::QorModalContent()
    {
        // Not opaque, so JUCE paints what lies behind first; the panel is drawn with rounded
        // corners.
        setOpaque (false);
    }

    QorModalContent::~QorModalContent() = default;

    void QorModalContent::paint (juce::Graphics& g)
    {
        // A copy of the default panel style with only the corner radius replaced, so the panel
        // matches the rounded fields and buttons.
        auto style = defaultPanelStyle();
        style.cornerRadius = EditorMetrics::cornerRadius;
        drawRaisedPanel (g, getLocalBounds().toFloat(), style);
    }

    void QorModalContent::setUpHeader (juce::Label& prefix, juce::Label& title, const juce::String& titleText)
    {
        prefix.setComponentID ("prefix");
        prefix.setText (getPrefixText(), juce::dontSendNotification);
        prefix.setFont (QorFonts::bold (textHeight));
        prefix.setColour (juce::Label::textColourId, Palette::lightText);
        prefix.setJustificationType (juce::Justification::centredLeft);

        // The prefix's box is exactly as wide as its text, so it has no side insets (with them
        // the text would be squeezed); the title keeps its inset as the gap after the bar.
        prefix.setBorderSize ({ 1, 0, 1, 0 });

        title.setComponentID ("title");
        title.setText (titleText, juce::dontSendNotification);
        title.setFont (QorFonts::medium (textHeight));
        title.setColour (juce::Label::textColourId, Palette::lightText);
        title.setJustificationType (juce::Justification::centredLeft);
    }

    void QorModalContent::setUpBodyLabel (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (QorFonts::medium (textHeight));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setJustificationType (juce::Justification::centred);
    }

    void QorModalContent::setUpButton (BarButton& button)
    {
        button.setCornerRadius (EditorMetrics::cornerRadius);
        button.setForceLightText (true);
        button.setFilledStyle (true);
        button.getProperties().set ("isDialogButton", true);
    }

    void QorModalContent::layOutHeader (juce::Label& prefix, juce::Label& title, int headerHeight) const
    {
        // Clamped at 0, so content narrower than both margins gets empty labels rather than
        // negative widths.
        const auto innerWidth = juce::jmax (getWidth() - 2 * sideMargin, 0);
        const auto prefixTextWidth = (int) std::ceil (QorFonts::bold (textHeight).getStringWidthFloat (getPrefixText()));
        // The prefix never takes more than the inner width; at width 640 the inner width is 616,
        // and the title gets 616 minus the prefix text width.
        const auto prefixWidth = juce::jmin (innerWidth, prefixTextWidth);

        prefix.setBounds (sideMargin, headerTop, prefixWidth, headerHeight);
        title.setBounds (sideMargin + prefixWidth, headerTop, innerWidth - prefixWidth, headerHeight);
    }

    void QorModalContent::layOutButtons (BarButton& confirm, BarButton& cancel) const
    {
        const auto y = getHeight() - buttonsAboveBottom;

        if (cancel.isVisible())
        {
            // Centres the pair: at width 640, x = (640 − 276) / 2 = 182, so confirm sits at 182
            // and cancel at 330.
            const auto x = (getWidth() - buttonPairWidth) / 2;
            confirm.setBounds (x, y, buttonWidth, buttonHeight);
            cancel.setBounds (x + buttonPitch, y, buttonWidth, buttonHeight);
        }
        else
        {
            // Only cancel's visibility is checked, so a dialog hides cancel before layout to get a
            // single centred button.
            confirm.setBounds ((getWidth() - buttonWidth) / 2, y, buttonWidth, buttonHeight);
        }
    }
}
