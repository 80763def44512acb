/*
 * Tests the preset browser at two levels: how makePresetBrowserItems turns preset keys into
 * sections, presets and action rows, and how PresetCalloutContent shows, folds, sizes, scrolls,
 * paints and answers clicks on those rows. Most tests build a BrowserFixture, find its
 * HoverListBox through WindowParts and click row components directly with mouseDown and mouseUp.
 * Every callback the browser makes is written to the fixture's log, so a test can check both what
 * was chosen and whether the browser was dismissed. A SectionState map passed in by the owner
 * keeps folded sections across browsers. The hover tests put the content on the desktop so that
 * mouse moves arrive through its peer.
 */
#include "dialogs/HoverListBox.h"
#include "dialogs/PresetBrowserItem.h"
#include "dialogs/PresetCalloutContent.h"
#include "dialogs/TransparentCalloutLaf.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"
#include "WindowParts.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using Kind = PresetBrowserItem::Kind;
    using SectionState = PresetCalloutContent::SectionState;

    // Every row is 28 px high, and the browser adds 8 px around its list. For example, 5 rows give
    // 5 * 28 + 8 = 148, which is the first height in the height test.
    constexpr int rowHeight = 28;

    /** The browser's list of rows. */
    HoverListBox& listOf (PresetCalloutContent& content) { return *tolo::WindowParts::firstOfType<HoverListBox> (content); }

    /** One row as a line of text, so a wrong list shows where it goes wrong. */
    std::string describe (const PresetBrowserItem& item)
    {
        // Indexed by the integer value of Kind, so this order has to follow the enum's order.
        static const char* const kindNames[] = { "header", "preset", "separator", "save", "delete" };
        // Gives "kind: key -> label". Separators and actions have an empty key and label, which
        // shows as "separator:  -> ".
        auto line = juce::String (kindNames[(int) item.kind]) + ": " + item.key + " -> " + item.label;

        if (item.isCurrent)
            line << " (current)";
        if (item.isFactory)
            line << " (factory)";

        return line.toStdString();
    }

    // Turns a whole list into lines, so EXPECT_EQ on two vectors prints the rows that differ.
    std::vector<std::string> describe (const std::vector<PresetBrowserItem>& items)
    {
        std::vector<std::string> lines;

        for (const auto& item : items)
            lines.push_back (describe (item));

        return lines;
    }

    // Gives "User/Preset 1" up to "User/Preset count". A count of zero gives an empty array.
    juce::StringArray userPresets (int count)
    {
        juce::StringArray keys;

        for (int i = 1; i <= count; ++i)
            keys.add ("User/Preset " + juce::String (i));

        return keys;
    }

    /** The component the list shows a row with, when the row is on screen. */
    juce::Component* rowComponent (PresetCalloutContent& content, int row)
    {
        // Probes the list's viewed component in its own unscrolled coordinates. Row 2 is probed at
        // y = 2 * 28 + 14 = 70.
        auto& list = listOf (content);
        auto* holder = list.getViewport()->getViewedComponent();
        auto* found = holder->getComponentAt (juce::Point<int> (10, row * rowHeight + rowHeight / 2));
        // The result is null if the point hits nothing, hits the holder itself, or hits a
        // component the list files under another row. A row that is not currently laid out
        // therefore counts as off screen.
        return found != nullptr && found != holder && list.getRowNumberOfComponent (found) == row ? found : nullptr;
    }

    /** A click on a row of the list, as the row hears it from the mouse. */
    void clickRow (PresetCalloutContent& content, int row)
    {
        auto* target = rowComponent (content, row);
        // ASSERT_NE only returns from this helper, so the calling test goes on after a failure
        // here.
        ASSERT_NE (target, nullptr) << "row " << row << " is not on screen";

        // The click may rebuild the list or close the browser, taking the row with it.
        const juce::WeakReference<juce::Component> alive (target);
        // Presses the left button at (20, 14) in the row's own coordinates, about the middle of
        // the row's height.
        const auto e = tolo::test::mouseEvent (*target, { 20.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier);
        target->mouseDown (e);

        // mouseUp is only sent while the row still exists, because mouseDown may have destroyed
        // it.
        if (alive != nullptr)
            alive->mouseUp (e);
    }

    /** The colour a row paints at its right end, where only its plate reaches. */
    juce::Colour plateColour (PresetCalloutContent& content, int row, bool selected)
    {
        // The row is painted into a cleared ARGB image. Any pixel the row does not paint keeps an
        // alpha of 0.
        constexpr int width = 382;
        juce::Image image (juce::Image::ARGB, width, rowHeight, true);
        {
            // The Graphics is kept in its own scope so it is destroyed before any pixel is read.
            juce::Graphics g (image);
            content.paintListBoxItem (row, g, width, rowHeight, selected);
        }
        // Samples 8 px in from the right edge at mid-height, which is the plate colour.
        return image.getPixelAt (width - 8, rowHeight / 2);
    }

    // A browser whose callbacks write what they were asked into a log.
    struct BrowserFixture
    {
        // The four lambdas are the choose, save, delete and dismiss callbacks, in the order the
        // constructor takes them. log is declared before content, so it is built first and
        // destroyed last, and it outlives every callback.
        explicit BrowserFixture (std::vector<PresetBrowserItem> items, SectionState* sections = nullptr, bool canDelete = true)
            : content (
                std::move (items), sections, canDelete,
                [this] (const juce::String& key)
                { log.push_back ("chosen " + key.toStdString()); },
                [this]
                { log.push_back ("save"); },
                [this]
                { log.push_back ("delete"); },
                [this]
                { log.push_back ("dismiss"); })
        {
            // Pinned, the browser keeps the width and position it was given. The call-out test
            // below depends on this.
            content.setPinned (true);
            // Starts at the standard width and the preferred height, so row positions match
            // rowComponent's arithmetic.
            content.setSize (PresetCalloutContent::standardWidth, content.getPreferredHeight());
        }

        std::vector<std::string> log;
        PresetCalloutContent content;
    };

    // Factory first, then the user presets: rows 0 FACTORY, 1 Default, 2 Punch, 3 USER PRESETS,
    // 4 Drums (current), 5 separator, 6 "Save Preset", 7 "Delete Current Preset".
    std::vector<PresetBrowserItem> smallBrowser()
    {
        // The keys are given out of order so the test can check that makePresetBrowserItems sorts
        // them. User/Drums is the current preset.
        return makePresetBrowserItems ({ "User/Drums", "Factory/Punch", "Factory/Default" }, "User/Drums");
    }

    //==============================================================================
    TEST (PresetBrowserItems, SectionsAndPresetsComeInTheirShownOrder)
    {
        struct Case
        {
            const char* what;
            juce::StringArray keys;
            const char* currentKey;
            std::vector<std::string> expected;
        };

        // The first case covers the order: Factory first with Default on top, numbers in natural
        // order ("Take 2" before "Take 10") and case ignored. Other categories follow
        // alphabetically, and USER PRESETS comes last, holding both keys with no category and
        // User/ keys. A label is the part after the last slash, and separator, save and delete
        // always close the list.
        const Case cases[] = {
            { "factory first with Default on top, natural order ignoring case, users by key",
              { "User/Zed", "Factory/Take 10", "Live/Room", "Factory/Default", "Default", "Factory/Take 2",
                "User/alpha", "Factory/ambient", "Drums/kick 10", "Drums/Kick 2", "Factory/Sub/Deep" },
              "Factory/Take 2",
              { "header: Factory -> FACTORY",
                "preset: Factory/Default -> Default (factory)",
                "preset: Factory/ambient -> ambient (factory)",
                "preset: Factory/Sub/Deep -> Deep (factory)",
                "preset: Factory/Take 2 -> Take 2 (current) (factory)",
                "preset: Factory/Take 10 -> Take 10 (factory)",
                "header: Drums -> DRUMS",
                "preset: Drums/Kick 2 -> Kick 2",
                "preset: Drums/kick 10 -> kick 10",
                "header: Live -> LIVE",
                "preset: Live/Room -> Room",
                "header: User Presets -> USER PRESETS",
                "preset: Default -> Default",
                "preset: User/alpha -> alpha",
                "preset: User/Zed -> Zed",
                "separator:  -> ",
                "save:  -> Save Preset",
                "delete:  -> Delete Current Preset" } },
            { "the current key is compared with case",
              { "Factory/Default", "User/Drums" },
              "user/drums",
              { "header: Factory -> FACTORY",
                "preset: Factory/Default -> Default (factory)",
                "header: User Presets -> USER PRESETS",
                "preset: User/Drums -> Drums",
                "separator:  -> ",
                "save:  -> Save Preset",
                "delete:  -> Delete Current Preset" } },
            { "USER PRESETS is there even when it holds nothing",
              { "Factory/Default" },
              "Factory/Default",
              { "header: Factory -> FACTORY",
                "preset: Factory/Default -> Default (current) (factory)",
                "header: User Presets -> USER PRESETS",
                "separator:  -> ",
                "save:  -> Save Preset",
                "delete:  -> Delete Current Preset" } },
            { "an empty list offers Default",
              {},
              "",
              { "header: User Presets -> USER PRESETS",
                "preset: Default -> Default",
                "separator:  -> ",
                "save:  -> Save Preset",
                "delete:  -> Delete Current Preset" } },
            { "keys without both a category and a name are user presets named by the whole key",
              { "Factory/", "Bass", "/Lead" },
              "Bass",
              { "header: User Presets -> USER PRESETS",
                "preset: /Lead -> /Lead",
                "preset: Bass -> Bass (current)",
                "preset: Factory/ -> Factory/ (factory)",
                "separator:  -> ",
                "save:  -> Save Preset",
                "delete:  -> Delete Current Preset" } },
        };

        // The case's what text is printed only when its list differs.
        for (const auto& c : cases)
            EXPECT_EQ (describe (makePresetBrowserItems (c.keys, c.currentKey)), c.expected) << c.what;
    }

    //==============================================================================
    TEST (PresetBrowser, TheHeightFollowsTheRowsUpToFourteen)
    {
        struct Case
        {
            int userPresetCount;
            int rows; // USER PRESETS, the presets, separator, save, delete
            int height;
        };

        // The height is rows * 28 + 8, up to 14 rows (400 px). For example, 5 presets give 9 rows
        // and 9 * 28 + 8 = 260, while 11 or more presets stay at 400. Zero presets still give 5
        // rows because Default is added.
        const Case cases[] = {
            { 0, 5, 148 }, // an empty list still shows Default
            { 1, 5, 148 },
            { 5, 9, 260 },
            { 10, 14, 400 },
            { 11, 15, 400 },
            { 40, 44, 400 },
        };

        for (const auto& c : cases)
        {
            // There is no current preset, so no row is marked current.
            BrowserFixture f (makePresetBrowserItems (userPresets (c.userPresetCount), {}));
            EXPECT_EQ ((int) f.content.getVisibleItems().size(), c.rows) << c.userPresetCount << " presets";
            EXPECT_EQ (f.content.getPreferredHeight(), c.height) << c.userPresetCount << " presets";
        }
    }

    TEST (PresetBrowser, FoldingASectionHidesItsPresetsAndShrinksTheBrowser)
    {
        // The owner's map from section name to unfolded state. It outlives each fixture below.
        SectionState sections;

        {
            BrowserFixture f (smallBrowser(), &sections);
            // The browser adds any section missing from the map as unfolded (true).
            EXPECT_EQ (sections, (SectionState { { "Factory", true }, { "User Presets", true } }))
                << "sections seen for the first time open unfolded";
            ASSERT_EQ (f.content.getVisibleItems().size(), 8u);

            // Row 0 is the FACTORY header, and clicking it flips that section's entry in the map.
            clickRow (f.content, 0);

            EXPECT_EQ (sections.at ("Factory"), false);
            EXPECT_EQ (describe (f.content.getVisibleItems()),
                       (std::vector<std::string> { "header: Factory -> FACTORY",
                                                   "header: User Presets -> USER PRESETS",
                                                   "preset: User/Drums -> Drums (current)",
                                                   "separator:  -> ",
                                                   "save:  -> Save Preset",
                                                   "delete:  -> Delete Current Preset" }));
            // Six rows remain, so the height is 6 * 28 + 8 = 176, and the width is unchanged.
            EXPECT_EQ (f.content.getHeight(), 6 * rowHeight + 8);
            EXPECT_EQ (f.content.getWidth(), PresetCalloutContent::standardWidth);
            EXPECT_TRUE (f.log.empty()) << "folding chose nothing and kept the browser open";
        }

        // The owner's map outlives the browser: opened again, the section is still folded.
        {
            // A new browser reads the same map, so it opens with Factory folded and at the smaller
            // height.
            BrowserFixture f (smallBrowser(), &sections);
            EXPECT_EQ (f.content.getVisibleItems().size(), 6u);
            EXPECT_EQ (f.content.getPreferredHeight(), 6 * rowHeight + 8);

            // Clicking the header again unfolds the section and brings back Default and Punch.
            clickRow (f.content, 0);
            EXPECT_EQ (sections.at ("Factory"), true);
            EXPECT_EQ (f.content.getVisibleItems().size(), 8u);
        }

        // Without an owner's map each browser keeps its own.
        {
            // With a null map, the fold state lives in the browser, so the second browser starts
            // unfolded.
            BrowserFixture first (smallBrowser());
            clickRow (first.content, 0);
            EXPECT_EQ (first.content.getVisibleItems().size(), 6u);

            BrowserFixture second (smallBrowser());
            EXPECT_EQ (second.content.getVisibleItems().size(), 8u);
        }
    }

    TEST (PresetBrowser, ARowClickDoesWhatItsKindSays)
    {
        struct Case
        {
            const char* what;
            bool canDelete;
            int row;
            std::vector<std::string> log;
            int selectedRow; // -1: no row selected afterwards
        };

        // Rows follow smallBrowser's layout. A header or separator click clears the selection and
        // makes no callback. A preset, save or delete click makes its callback, then dismisses,
        // and leaves its row selected. With canDelete false, Delete only dismisses.
        const Case cases[] = {
            { "a header folds its section", true, 0, {}, -1 },
            { "a preset is chosen", true, 2, { "chosen Factory/Punch", "dismiss" }, 2 },
            { "the current preset is chosen again", true, 4, { "chosen User/Drums", "dismiss" }, 4 },
            { "the separator only clears the selection", true, 5, {}, -1 },
            { "Save Preset", true, 6, { "save", "dismiss" }, 6 },
            { "Delete Current Preset", true, 7, { "delete", "dismiss" }, 7 },
            { "Delete Current Preset with nothing to delete only closes", false, 7, { "dismiss" }, 7 },
        };

        for (const auto& c : cases)
        {
            // Each case gets a fresh browser and no owner's map, so an earlier fold cannot carry
            // over.
            BrowserFixture f (smallBrowser(), nullptr, c.canDelete);
            clickRow (f.content, c.row);

            EXPECT_EQ (f.log, c.log) << c.what;
            auto& list = listOf (f.content);

            if (c.selectedRow < 0)
                EXPECT_EQ (list.getNumSelectedRows(), 0) << c.what;
            else
                EXPECT_TRUE (list.getNumSelectedRows() == 1 && list.isRowSelected (c.selectedRow)) << c.what;
        }
    }

    TEST (PresetBrowser, ACallbackThatClosesTheBrowserIsNotFollowedByADismiss)
    {
        std::vector<std::string> log;
        std::unique_ptr<PresetCalloutContent> content;
        // This browser is never pinned. It only checks that the browser makes no further callback
        // once the choose callback has destroyed it.
        content = std::make_unique<PresetCalloutContent> (
            smallBrowser(), nullptr, true,
            [&] (const juce::String& key)
            {
                log.push_back ("chosen " + key.toStdString());
                content.reset();
            },
            [] {}, [] {},
            [&]
            { log.push_back ("dismiss"); });
        content->setSize (PresetCalloutContent::standardWidth, content->getPreferredHeight());

        // Row 1 is Factory/Default. clickRow's weak reference keeps mouseUp from reaching the
        // destroyed row.
        clickRow (*content, 1);

        // The content was reset inside the callback, and the log shows no dismiss after the
        // choice.
        EXPECT_EQ (content, nullptr);
        EXPECT_EQ (log, (std::vector<std::string> { "chosen Factory/Default" }));
    }

    TEST (PresetBrowser, OpensScrolledToTheCurrentPresetWithOneRowAboveIt)
    {
        // USER PRESETS, then Preset 1 to 30 in rows 1 to 30: Preset 20 is row 20.
        BrowserFixture f (makePresetBrowserItems (userPresets (30), "User/Preset 20"));
        auto& list = listOf (f.content);

        EXPECT_TRUE (list.isRowSelected (20));
        // Preset 20 is row 20, and the view starts one row above it: 19 * 28 = 532 px.
        EXPECT_EQ (list.getViewport()->getViewPositionY(), 19 * rowHeight);
    }

    TEST (PresetBrowser, AFoldedOrUnfoldedSectionMovesItsHeaderToTheTop)
    {
        juce::StringArray keys { "Factory/Default" };

        for (int i = 1; i <= 5; ++i)
            keys.add ("Factory/F" + juce::String (i));

        // Appending the number gives keys such as "Live/L1" through "User/U6".
        for (const auto* section : { "Live/L", "Mix/M", "User/U" })
            for (int i = 1; i <= 6; ++i)
                keys.add (section + juce::String (i));

        // Rows: FACTORY and its 6 presets, LIVE (row 7) and 6, MIX and 6, USER PRESETS and 6,
        // then the separator and the two actions.
        BrowserFixture f (makePresetBrowserItems (keys, {}));
        auto& viewport = *listOf (f.content).getViewport();
        ASSERT_EQ (f.content.getVisibleItems()[7].key, "Live");
        ASSERT_EQ (viewport.getViewPositionY(), 0);

        // Folding LIVE removes its 6 presets (31 to 25 rows) and scrolls so its header, row 7, is
        // at the top: 7 * 28 = 196.
        clickRow (f.content, 7);
        EXPECT_EQ (f.content.getVisibleItems().size(), 25u);
        EXPECT_EQ (viewport.getViewPositionY(), 7 * rowHeight) << "folding";

        // Unfolding adds the presets back below the header, and the header stays at the top.
        clickRow (f.content, 7);
        EXPECT_EQ (f.content.getVisibleItems().size(), 31u);
        EXPECT_EQ (viewport.getViewPositionY(), 7 * rowHeight) << "unfolding";
    }

    TEST (PresetBrowser, InACallOutTheBoxFollowsTheBrowsersSizeAndStaysWhereItWasPut)
    {
        struct Case
        {
            const char* what;
            juce::StringArray keys;
            bool pinned;
            int width; // of an unpinned browser
            int rowToFold;
            juce::Point<int> expectedTopLeft;
        };

        // pinnedAt is where a pinned browser keeps its box. elsewhere is where the test moves the
        // box to before folding.
        const juce::Point<int> pinnedAt { 20, 40 };
        const juce::Point<int> elsewhere { 300, 200 };

        // When unpinned, the box stays where it was moved and the browser keeps the narrower width
        // it was given. When pinned, the box is put back at pinnedAt, even when the folded section
        // held no presets (row 2 is the empty USER PRESETS header).
        const Case cases[] = {
            { "pinned, shrinking", { "Factory/Default", "Factory/Punch" }, true, 0, 0, pinnedAt },
            { "unpinned, shrinking", { "Factory/Default", "Factory/Punch" }, false, 300, 0, elsewhere },
            { "pinned, folding an empty section", { "Factory/Default" }, true, 0, 2, pinnedAt },
        };

        for (const auto& c : cases)
        {
            juce::Component parent;
            parent.setSize (832, 480);

            BrowserFixture f (makePresetBrowserItems (c.keys, {}));
            auto& content = f.content;
            content.setPinned (c.pinned);
            content.setPinnedTopLeft (pinnedAt);

            // Only the unpinned browser is narrowed, to 300 px. This checks that folding keeps a
            // width other than the standard one.
            if (! c.pinned)
                content.setSize (c.width, content.getHeight());

            // Recorded before the fold. The fold must leave the width alone and change only the
            // height.
            const auto expectedWidth = content.getWidth();
            // The call-out box is told to point at a one-pixel-high area at pinnedAt, inside an
            // 832 x 480 parent.
            juce::CallOutBox box (content, { pinnedAt.x, pinnedAt.y, PresetCalloutContent::standardWidth, 1 }, &parent);
            // Together with the zero arrow size, the transparent look-and-feel leaves the box
            // exactly the size of the content, so the box bounds can be compared with the
            // content's size.
            box.setLookAndFeel (&QorDialog::TransparentCalloutLaf::getInstance());
            box.setArrowSize (0.0f);
            box.setSize (content.getWidth(), content.getHeight()); // as the editor shows it
            // The box is moved away from pinnedAt before the click, so a pinned browser has to put
            // it back itself.
            box.setTopLeftPosition (elsewhere);

            clickRow (content, c.rowToFold);

            EXPECT_EQ (content.getHeight(), content.getPreferredHeight()) << c.what;
            EXPECT_EQ (content.getWidth(), expectedWidth) << c.what;
            // The box ends at the expected corner, with the size the content has after the fold.
            EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (c.expectedTopLeft.x, c.expectedTopLeft.y, content.getWidth(), content.getHeight())) << c.what;

            // The box may place itself anew once more; the browser puts it back.
            if (c.pinned)
            {
                box.setTopLeftPosition (elsewhere);
                // The browser puts the box back asynchronously, so the message loop runs until the
                // box is at pinnedAt again.
                EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                        { return box.getPosition() == pinnedAt; }))
                    << c.what;
            }

            // The shared look-and-feel instance is removed before the box goes out of scope.
            box.setLookAndFeel (nullptr);
        }
    }

    TEST (PresetBrowser, PlatesMarkTheCurrentPresetAndASelectedAvailableAction)
    {
        // A default Colour stands for "no plate" and is checked through an alpha of 0, not by
        // comparing colours.
        const auto none = juce::Colour();

        struct Case
        {
            const char* what;
            int row;
            bool selected, canDelete;
            juce::Colour plate;
        };

        // Rows follow smallBrowser. The current preset (row 4) gets a dark plate whether or not it
        // is selected, and selecting another preset or a header adds none. Save gets a plate only
        // when selected, and Delete only when it is also available.
        const Case cases[] = {
            { "current preset", 4, false, true, Palette::darkText },
            { "another preset", 1, false, true, none },
            { "another preset, selected", 1, true, true, none },
            { "header, selected", 0, true, true, none },
            { "Save Preset", 6, false, true, none },
            { "Save Preset, selected", 6, true, true, Palette::darkText },
            { "Delete Current Preset, selected", 7, true, true, Palette::darkText },
            { "Delete Current Preset, selected, nothing to delete", 7, true, false, none },
        };

        for (const auto& c : cases)
        {
            BrowserFixture f (smallBrowser(), nullptr, c.canDelete);
            // Each case paints one row outside any window, so no hover state is involved.
            const auto painted = plateColour (f.content, c.row, c.selected);

            if (c.plate == none)
                EXPECT_EQ ((int) painted.getAlpha(), 0) << c.what;
            else
                EXPECT_EQ (painted, c.plate) << c.what << ": " << painted.toDisplayString (true);
        }
    }

    TEST (PresetBrowser, NamesTheTextFaceCannotDrawFallBackToASystemFace)
    {
        struct Case
        {
            const char* utf8;
            bool drawnInMontserrat;
        };

        // Latin text, including accented letters, stays in Montserrat Medium. A single character
        // outside it, as in the last case, moves the whole name to another face.
        const Case cases[] = {
            { "Drums", true },
            { "Caf\xc3\xa9 Noir", true }, // é
            { "\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0", false }, // katakana
            { "Bass \xe6\x97\xa5", false }, // one ideograph among Latin letters
        };

        for (const auto& c : cases)
        {
            const auto text = juce::String::fromUTF8 (c.utf8);
            const auto font = PresetCalloutContent::rowTextFont (text);
            EXPECT_EQ (font.getTypefacePtr() == QorFonts::montserratMedium(), c.drawnInMontserrat) << text;
            // The fallback face keeps the same 17 px height.
            EXPECT_FLOAT_EQ (font.getHeight(), 17.0f) << text;
        }
    }

    //==============================================================================
    // The browser as a window of its own, so mouse moves arrive as the window system delivers
    // them: to the component under the mouse and to everything listening to it.
    struct HoverFixture
    {
        // Putting the content on the desktop with no style flags gives it a peer, which moveTo
        // sends events through.
        HoverFixture()
        {
            f.content.addToDesktop (0);
            f.content.setVisible (true);
        }

        ~HoverFixture()
        {
            // Moves the mouse away first, so the hover ends before the window is taken down.
            moveTo ({ -50.0f, -50.0f });
            f.content.removeFromDesktop();
        }

        void moveTo (juce::Point<float> position)
        {
            // No buttons are held, so the peer treats this as a mouse move and sends it to
            // whatever is under the point.
            auto* peer = f.content.getPeer();
            ASSERT_NE (peer, nullptr);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        }

        /** Over the middle of a row of the list as it is scrolled now (the list sits 4 px in). */
        void moveOverShownRow (int shownRow) { moveTo ({ 50.0f, 4.0f + (float) (shownRow * rowHeight + rowHeight / 2) }); }

        // Row index, or -1 when the mouse is over no row.
        int hoverRow() { return listOf (f.content).getHoverRow(); }

        // USER PRESETS, Preset 1 to 20, separator, save, delete: more rows than fit.
        BrowserFixture f { makePresetBrowserItems (userPresets (20), {}) };
    };

    TEST (PresetBrowserHover, TheHoverRowFollowsTheMouseAndClearsWhenItLeavesTheRows)
    {
        HoverFixture h;
        // Without a peer, every moveTo below would fail.
        ASSERT_NE (h.f.content.getPeer(), nullptr);
        EXPECT_EQ (h.hoverRow(), -1);

        // The list is unscrolled, so shown row 2 is row 2, probed at y = 4 + 56 + 14 = 74.
        h.moveOverShownRow (2);
        EXPECT_EQ (h.hoverRow(), 2);

        h.moveOverShownRow (5);
        EXPECT_EQ (h.hoverRow(), 5);

        // The panel's margin around the list holds no row.
        h.moveTo ({ 2.0f, 2.0f });
        EXPECT_EQ (h.hoverRow(), -1);

        // Scrolled by three rows, the top row shown is row 3.
        listOf (h.f.content).getViewport()->setViewPosition (0, 3 * rowHeight);
        // With the view scrolled by 3 * 28 px, shown row 0 is list row 3.
        h.moveOverShownRow (0);
        EXPECT_EQ (h.hoverRow(), 3);

        // Leaving the window clears the hover as well.
        h.moveTo ({ -50.0f, -50.0f });
        EXPECT_EQ (h.hoverRow(), -1);
    }

    TEST (PresetBrowserHover, PresetsAndActionsUnderTheMouseGetALightPlateAndHeadersNone)
    {
        HoverFixture h;
        // Alpha has to match exactly. The colour channels may differ from this value by one step
        // each.
        const juce::Colour hoverPlate (0xd98e8e8e);

        const auto isHoverPlate = [&] (juce::Colour c)
        {
            return c.getAlpha() == hoverPlate.getAlpha() && std::abs ((int) c.getRed() - (int) hoverPlate.getRed()) <= 1
                   && std::abs ((int) c.getGreen() - (int) hoverPlate.getGreen()) <= 1
                   && std::abs ((int) c.getBlue() - (int) hoverPlate.getBlue()) <= 1;
        };

        h.moveOverShownRow (2);
        ASSERT_EQ (h.hoverRow(), 2);
        // plateColour paints the row on its own, yet it picks up the list's hover row, so the
        // hovered preset shows the light plate.
        EXPECT_TRUE (isHoverPlate (plateColour (h.f.content, 2, false))) << "preset under the mouse";
        // The plate follows only the hovered row, not the rows beside it.
        EXPECT_EQ ((int) plateColour (h.f.content, 3, false).getAlpha(), 0) << "preset beside it";

        h.moveOverShownRow (0);
        ASSERT_EQ (h.hoverRow(), 0);
        // A header gets no plate even while the mouse is over it.
        EXPECT_EQ ((int) plateColour (h.f.content, 0, false).getAlpha(), 0) << "header under the mouse";
    }
}
