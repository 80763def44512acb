/*
 * Builds the shortcut dialog on ConfirmContent with a fixed title, a dimmed message on when
 * shortcuts work and an OK button. It then paints the key and action rows itself below the
 * message.
 */
#include "dialogs/ShortcutListContent.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

namespace QorDialog
{
    namespace
    {
        constexpr int width = 480;
        constexpr int rowHeight = 22;
        constexpr int listTop = 84;
        constexpr int keyColumnWidth = 190;
        constexpr int belowList = 64; // room for the button

        constexpr const char* whenTheyWork = "While keyboard shortcuts are ON and the window has the keyboard.\nTyping in a field never triggers them.";
    }

    ShortcutListContent::ShortcutListContent (std::vector<Row> shortcutRows)
        : ConfirmContent ("Keyboard Shortcuts", whenTheyWork, "OK", {}),
          rows (std::move (shortcutRows))
    {
        getMessageLabel().setFont (QorFonts::medium (13.0f));
        getMessageLabel().setColour (juce::Label::textColourId, Palette::disabledText);
        // Height grows with the rows: five rows give 84 + 5 × 22 + 64 = 258 px.
        setSize (width, listTop + rowHeight * (int) rows.size() + belowList);
    }

    juce::Rectangle<int> ShortcutListContent::getListArea() const
    {
        return { 24, listTop, getWidth() - 48, rowHeight * (int) rows.size() };
    }

    void ShortcutListContent::resized()
    {
        ConfirmContent::resized();
        // Runs after the base layout, so the message label ends up in the band between the header
        // and the list, 40 px tall.
        getMessageLabel().setBounds (14, 38, getWidth() - 28, listTop - 44);
    }

    void ShortcutListContent::paint (juce::Graphics& g)
    {
        ConfirmContent::paint (g);

        auto area = getListArea();

        for (const auto& row : rows)
        {
            auto line = area.removeFromTop (rowHeight);
            g.setColour (Palette::pink);
            g.setFont (QorFonts::bold (14.0f));
            // Keys are right-aligned in a 190 px column and actions left-aligned 20 px after it,
            // one 22 px line per row.
            g.drawText (row.keys, line.removeFromLeft (keyColumnWidth), juce::Justification::centredRight, true);
            g.setColour (Palette::lightText);
            g.setFont (QorFonts::medium (14.0f));
            g.drawText (row.action, line.withTrimmedLeft (20), juce::Justification::centredLeft, true);
        }
    }
}
