/*
 * Tests QorStateMenu's four BarButton entries: their layout as one stacked block, their look, the
 * paste entry's enabled state and what a click on each one runs. Each entry is found by its
 * component ID through WindowParts. MenuFixture passes in actions that write their names to a log,
 * so a test can check that an entry's action comes first and the dismiss after it. Clicks are made
 * with triggerClick, which JUCE delivers through the message loop, so the tests run the loop until
 * the log or the menu shows the result.
 */
#include "dialogs/QorStateMenu.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"
#include "WindowParts.h"

#include <gtest/gtest.h>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The entries' component IDs, top to bottom.
    constexpr const char* allEntries[] = { "copyToOther", "copyState", "pasteState", "resetToDefault" };

    // Looks the entry up by component ID, with the type given as BarButton.
    BarButton& entryOf (QorStateMenu& menu, const char* entryID) { return tolo::WindowParts::byId<BarButton> (menu, entryID); }

    // A menu whose actions write their names into a log.
    struct MenuFixture
    {
        // The constructor takes the copy label, canPaste, then the copy-to-other, copy, paste,
        // reset and dismiss actions in that order.
        explicit MenuFixture (bool canPaste = true, const juce::String& copyLabel = "Copy A to B")
            : menu (copyLabel, canPaste, record ("copy to other"), record ("copy state"), record ("paste state"),
                    record ("reset to default"), record ("dismiss"))
        {
        }

        // Captures the string pointer. Every caller passes a literal, so the pointer stays valid
        // as long as the fixture does.
        std::function<void()> record (const char* what)
        {
            return [this, what]
            { log.push_back (what); };
        }

        // Declared before menu, so the log exists before any action could run and is destroyed
        // after the menu.
        std::vector<std::string> log;
        QorStateMenu menu;
    };

    // The position of the leftmost pixel in light text, or -1.
    int leftmostTextPixel (BarButton& button)
    {
        // Scans whole columns from left to right and returns the first x where any pixel is
        // brighter than 0.6. A blank button gives -1.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        {
            juce::Graphics g (image);
            button.paintEntireComponent (g, false);
        }

        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                    return x;

        return -1;
    }

    TEST (StateMenu, ShowsItsFourEntriesAsOneBlockWithLightLeftAlignedText)
    {
        struct Case
        {
            const char* entry;
            const char* text;
            std::array<float, 4> radii; // top-left, top-right, bottom-left, bottom-right
        };

        // Only the top entry rounds its top corners and only the bottom entry its bottom corners,
        // so the four entries form one rounded block.
        const Case cases[] = {
            { "copyToOther", "Copy B to A", { 12.0f, 12.0f, 0.0f, 0.0f } },
            { "copyState", "Copy state", { 0.0f, 0.0f, 0.0f, 0.0f } },
            { "pasteState", "Paste state", { 0.0f, 0.0f, 0.0f, 0.0f } },
            { "resetToDefault", "Reset to default", { 0.0f, 0.0f, 12.0f, 12.0f } },
        };

        MenuFixture f (true, "Copy B to A");
        // The default size is 160 x 128, four 32 px entries stacked.
        EXPECT_EQ (f.menu.getBounds(), juce::Rectangle<int> (0, 0, 160, 128));
        EXPECT_FALSE (f.menu.isOpaque());

        for (const auto& c : cases)
        {
            auto& button = entryOf (f.menu, c.entry);
            EXPECT_EQ (button.getParentComponent(), &f.menu) << c.text;
            EXPECT_TRUE (button.isVisible()) << c.text;
            EXPECT_EQ (button.getButtonText(), c.text);
            EXPECT_EQ (button.getFont(), QorFonts::medium (18.0f)) << c.text;
            EXPECT_EQ (button.getCornerRadii(), c.radii) << c.text;
            EXPECT_TRUE ((bool) button.getProperties().getWithDefault ("qorStateMenuButton", false)) << c.text;
            EXPECT_EQ (button.currentLook().text, Palette::lightText) << c.text;

            // Left-aligned 16 px in, not centred.
            const auto textStart = leftmostTextPixel (button);
            // Text between 16 and 20 px in is taken as left-aligned with a 16 px inset.
            EXPECT_GE (textStart, 16) << c.text;
            EXPECT_LE (textStart, 20) << c.text;
        }
    }

    TEST (StateMenu, StacksItsEntriesFromTheTopAtMost32PixelsHigh)
    {
        struct Case
        {
            int width, height;
            std::array<int, 4> entryHeights;
        };

        // Each entry is at most 32 px high and spans the full width, and entries take whatever
        // height is left from the top down. For example, 80 px gives 32, 32, 16 and 0, and 20 px
        // gives only the first entry 20.
        const Case cases[] = {
            { 160, 128, { 32, 32, 32, 32 } },
            { 160, 200, { 32, 32, 32, 32 } },
            { 120, 80, { 32, 32, 16, 0 } },
            { 160, 20, { 20, 0, 0, 0 } },
        };

        for (const auto& c : cases)
        {
            MenuFixture f;
            f.menu.setSize (c.width, c.height);
            // Each expected top is the sum of the heights of the entries above it.
            int top = 0;

            for (size_t i = 0; i < std::size (allEntries); ++i)
            {
                const auto expected = juce::Rectangle<int> (0, top, c.width, c.entryHeights[i]);
                EXPECT_EQ (entryOf (f.menu, allEntries[i]).getBounds(), expected) << c.width << " x " << c.height << ", entry " << i;
                top += c.entryHeights[i];
            }
        }
    }

    TEST (StateMenu, PasteIsGreyedOutWhenThereIsNothingToPaste)
    {
        for (const auto canPaste : { false, true })
        {
            MenuFixture f (canPaste);

            // Only the paste entry follows canPaste, and the other three are always enabled.
            for (const auto entry : allEntries)
                EXPECT_EQ (entryOf (f.menu, entry).isEnabled(), juce::String (entry) != "pasteState" || canPaste)
                    << "canPaste " << canPaste << ", " << entry;

            // The state menu's own disabled look: an opaque grey with dark text.
            const auto look = entryOf (f.menu, "pasteState").currentLook();
            // Dark text marks the disabled look, so it appears exactly when there is nothing to
            // paste.
            EXPECT_EQ (look.text == Palette::darkText, ! canPaste) << "canPaste " << canPaste;
        }
    }

    TEST (StateMenu, EachEntryRunsItsActionAndThenDismissesTheMenu)
    {
        struct Case
        {
            const char* entry;
            const char* action;
        };

        const Case cases[] = {
            { "copyToOther", "copy to other" },
            { "copyState", "copy state" },
            { "pasteState", "paste state" },
            { "resetToDefault", "reset to default" },
        };

        for (const auto& c : cases)
        {
            MenuFixture f;
            // triggerClick delivers the click asynchronously, so nothing is logged until the
            // message loop runs.
            entryOf (f.menu, c.entry).triggerClick();

            EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return f.log.size() >= 2; }))
                << c.action;
            // Exactly two entries: the entry's action, then dismiss.
            EXPECT_EQ (f.log, (std::vector<std::string> { c.action, "dismiss" }));
        }
    }

    TEST (StateMenu, AnActionThatClosesTheMenuIsNotFollowedByADismiss)
    {
        std::vector<std::string> log;
        std::unique_ptr<QorStateMenu> menu;
        const auto nothing = [] {};

        // The copy-state action destroys the menu from inside its own callback.
        menu = std::make_unique<QorStateMenu> (
            "Copy A to B", true, nothing,
            [&]
            {
                log.push_back ("copy state");
                menu.reset();
            },
            nothing, nothing,
            [&]
            { log.push_back ("dismiss"); });

        entryOf (*menu, "copyState").triggerClick();

        // The menu is gone once its action has run, and the log shows no dismiss after it.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return menu == nullptr; }));
        EXPECT_EQ (log, (std::vector<std::string> { "copy state" }));
    }
}
