/*
 * Checks BarButton's colours, its disabled look, its mouse and key handling and its corner shapes.
 * Each button under test lives in a ButtonFixture with a parent component. Its look is read
 * through currentLook after any hover glides have run to their end on the real timer through
 * hoverFully. Style cases set the button's flags and its role, modeIndex and isDialogButton
 * properties, then compare background and text with Palette colours. Corner shapes are checked by
 * painting the button into an image and reading the four corner pixels.
 */
#include "widgets/BarButton.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace
{
    using C = juce::Colour;

    struct ButtonFixture
    {
        // The button sits inside the parent, so disabling the parent reaches it, as the
        // disabled-parent cases need.
        ButtonFixture()
        {
            parent.setSize (400, 200);
            parent.addAndMakeVisible (button);
            button.setBounds (48, 24, 128, 32);
        }

        // parent is declared first, so button is destroyed before it.
        juce::Component parent;
        BarButton button { "BUTTON", QorFonts::medium (15.0f) };
    };

    // Starts the hover glide of every given button and lets the real timer run it to the end.
    void hoverFully (const std::vector<BarButton*>& buttons)
    {
        // Every glide starts before the loop runs, so all of them advance together. An empty list
        // passes at once, because all_of over nothing is true.
        for (auto* b : buttons)
            b->animateHoverTo (1.0f);

        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return std::all_of (buttons.begin(), buttons.end(), [] (auto* b)
                                                                      { return b->getHoverAmount() >= 1.0f; }); }))
            << "the highlight never reached 1";
    }

    struct StyleCase
    {
        const char* what;
        bool filled;
        const char* role; // nullptr: no "role" property
        int modeIndex; // -1: no "modeIndex" property
        // hovered buttons get a full hover glide before their looks are read; forceLight is passed
        // to setForceLightText.
        bool toggled, active, forceLight, dialog, hovered;
        C background, text;
    };

    TEST (BarButtonLook, ColoursFollowTheStyleRules)
    {
        using namespace Palette;
        const auto white = juce::Colours::white;

        // Reading the table: the knee button is lit green when toggled off and dark when on. The
        // clip button follows modeIndex: 0 is dark, 1 is green, 2 is white with green text, and
        // any other or missing index is dark even when toggled. Forced light text turns AGGRO's
        // green text white. A dialog button hovers to pink whatever its role.
        const StyleCase cases[] = {
            // Plain style: grey, lightening on hover; light text when on, active or forced.
            { "plain", false, nullptr, -1, false, false, false, false, false, plainButton, darkText },
            { "plain hovered", false, nullptr, -1, false, false, false, false, true, plainButtonHover, darkText },
            { "plain on", false, nullptr, -1, true, false, false, false, false, plainButton, lightText },
            { "plain active", false, nullptr, -1, false, true, false, false, false, plainButton, lightText },
            { "plain forced light", false, nullptr, -1, false, false, true, false, false, plainButton, lightText },
            // Filled default rule: green when on.
            { "filled off", true, nullptr, -1, false, false, false, false, false, dark, white },
            { "filled off hovered", true, nullptr, -1, false, false, false, false, true, darkHover, white },
            { "filled on", true, nullptr, -1, true, false, false, false, false, green, white },
            { "filled on hovered", true, nullptr, -1, true, false, false, false, true, greenHover, white },
            { "unknown role", true, "volume", -1, true, false, false, false, false, green, white },
            // The knee switch is lit for HARD KNEE, its toggle-off state.
            { "knee hard", true, "knee", -1, false, false, true, false, false, green, white },
            { "knee soft", true, "knee", -1, true, false, true, false, false, dark, white },
            // Limiter mode.
            { "clip OFF", true, "clip", 0, false, false, false, false, false, dark, white },
            { "clip OFF hovered", true, "clip", 0, false, false, false, false, true, darkHover, white },
            { "clip SAFE", true, "clip", 1, false, false, false, false, false, green, white },
            { "clip SAFE hovered", true, "clip", 1, false, false, false, false, true, greenHover, white },
            { "clip AGGRO", true, "clip", 2, false, false, false, false, false, white, green },
            { "clip AGGRO hovered", true, "clip", 2, false, false, false, false, true, aggroHover, green },
            { "clip AGGRO forced light", true, "clip", 2, false, false, true, false, false, white, white },
            { "clip unknown index", true, "clip", 7, false, false, false, false, false, dark, white },
            { "clip without index", true, "clip", -1, true, false, false, false, false, dark, white },
            // Link roles: pink when lit by the toggle state or by active.
            { "manual", true, "manual", -1, false, false, true, false, false, dark, white },
            { "website hovered", true, "website", -1, false, false, true, false, true, darkHover, white },
            { "shortcut on", true, "shortcut", -1, true, false, true, false, false, pink, white },
            { "shortcut on hovered", true, "shortcut", -1, true, false, true, false, true, pinkHover, white },
            { "shortcut active", true, "shortcut", -1, false, true, true, false, false, pink, white },
            // Dialog buttons always hover towards pink.
            { "dialog", true, nullptr, -1, false, false, false, true, false, dark, white },
            { "dialog hovered", true, nullptr, -1, false, false, false, true, true, pink, white },
            { "dialog clip SAFE hovered", true, "clip", 1, false, false, false, true, true, pink, white },
        };

        // Each fixture is held by unique_ptr, so its button keeps its address while the vector
        // grows; hovered holds raw pointers to those buttons.
        std::vector<std::unique_ptr<ButtonFixture>> fixtures;
        std::vector<BarButton*> hovered;

        for (const auto& c : cases)
        {
            // Fixture i belongs to case i, and the checking loop relies on this.
            auto& b = fixtures.emplace_back (std::make_unique<ButtonFixture>())->button;
            b.setFilledStyle (c.filled);
            b.setForceLightText (c.forceLight);
            b.setActive (c.active);
            b.setToggleState (c.toggled, juce::dontSendNotification);

            if (c.role != nullptr)
                b.getProperties().set ("role", c.role);
            if (c.modeIndex >= 0)
                b.getProperties().set ("modeIndex", c.modeIndex);
            if (c.dialog)
                b.getProperties().set ("isDialogButton", true);
            if (c.hovered)
                hovered.push_back (&b);
        }

        // All hovered buttons glide at once, so the wait lasts one glide rather than one per case.
        hoverFully (hovered);

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const auto& c = cases[i];
            const auto look = fixtures[i]->button.currentLook();
            EXPECT_EQ (look.background, c.background) << c.what << ": " << look.background.toDisplayString (true);
            EXPECT_EQ (look.text, c.text) << c.what << ": " << look.text.toDisplayString (true);
        }
    }

    TEST (BarButtonLook, DisabledButtonsAndButtonsInDisabledParentsLookDisabledAndIgnoreHover)
    {
        // Disabled backgrounds keep their colour but at alpha 140.
        const auto translucent = [] (C colour)
        { return colour.withAlpha ((juce::uint8) 140); };

        struct Case
        {
            bool filled;
            bool stateMenu;
            bool disableParent;
            C background, text;
        };
        // Every button is toggled on and fully hovered before being disabled, so any hover or on
        // colour in the result would break the rule. A button marked qorStateMenuButton shows its
        // opaque off background with darkText even though it is on, whether it or its parent is
        // disabled.
        const Case cases[] = {
            { true, false, false, translucent (Palette::dark), Palette::disabledText },
            { false, false, false, translucent (Palette::plainButton), Palette::disabledText },
            { true, true, false, Palette::dark, Palette::darkText },
            { true, false, true, translucent (Palette::dark), Palette::disabledText },
            { false, true, true, Palette::plainButton, Palette::darkText },
        };

        std::vector<std::unique_ptr<ButtonFixture>> fixtures;
        std::vector<BarButton*> buttons;

        for (const auto& c : cases)
        {
            auto& f = *fixtures.emplace_back (std::make_unique<ButtonFixture>());
            f.button.setFilledStyle (c.filled);
            f.button.setToggleState (true, juce::dontSendNotification);
            buttons.push_back (&f.button);
        }

        hoverFully (buttons);

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const auto& c = cases[i];
            auto& f = *fixtures[i];

            // The property is set after the hover and just before disabling.
            if (c.stateMenu)
                f.button.getProperties().set ("qorStateMenuButton", true);

            if (c.disableParent)
                f.parent.setEnabled (false);
            else
                f.button.setEnabled (false);

            const auto look = f.button.currentLook();
            EXPECT_EQ (look.background, c.background) << i << ": " << look.background.toDisplayString (true);
            EXPECT_EQ (look.text, c.text) << i << ": " << look.text.toDisplayString (true);
        }
    }

    TEST (BarButtonMouse, RightClickCallsItsHookAndNeverClicks)
    {
        ButtonFixture f;
        int clicks = 0, rightClicks = 0;
        f.button.onClick = [&]
        { ++clicks; };
        f.button.onRightClick = [&] (const juce::MouseEvent&)
        { ++rightClicks; };

        // A right-button press followed by a release with no buttons held.
        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        f.button.mouseDown (tolo::test::mouseEvent (f.button, { 10.0f, 10.0f }, right));
        f.button.mouseUp (tolo::test::mouseEvent (f.button, { 10.0f, 10.0f }, juce::ModifierKeys()));

        EXPECT_EQ (rightClicks, 1);
        EXPECT_EQ (clicks, 0);
    }

    TEST (BarButtonMouse, LeavingKeepsTheHighlightOnlyUnderAMenuHoverLock)
    {
        ButtonFixture unlocked, locked;
        // Only this button carries the lock; both get the same hover and the same exit.
        locked.button.getProperties().set ("menuHoverLock", true);

        hoverFully ({ &unlocked.button, &locked.button });

        for (auto* f : { &unlocked, &locked })
            f->button.mouseExit (tolo::test::mouseEvent (f->button, { 10.0f, 10.0f }, juce::ModifierKeys()));

        // Both left at the same moment, so once the free one has faded out the locked one
        // would have too, had it started fading.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return unlocked.button.getHoverAmount() <= 0.0f; }))
            << "the highlight never faded after leaving";
        EXPECT_FLOAT_EQ (unlocked.button.getHoverAmount(), 0.0f);
        // Under the lock, the highlight stays at 1 after the mouse leaves.
        EXPECT_FLOAT_EQ (locked.button.getHoverAmount(), 1.0f);
    }

    TEST (BarButtonKeys, AFocusedButtonNeverTakesAKey)
    {
        ButtonFixture f;
        int clicks = 0;
        f.button.onClick = [&]
        { ++clicks; };
        // keyPressed is called through juce::Component, so virtual dispatch reaches whichever
        // override BarButton has.
        juce::Component& asComponent = f.button;

        for (auto key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                          juce::KeyPress ('a') })
            EXPECT_FALSE (asComponent.keyPressed (key));

        EXPECT_EQ (clicks, 0);
    }

    TEST (BarButtonShape, CornerRadiiChooseThePlainRoundedOrSegmentedShape)
    {
        struct Case
        {
            const char* what;
            std::array<float, 4> radii;
            std::array<bool, 4> cornerPainted;
        };
        // Radii are in the order top-left, top-right, bottom-left, bottom-right; for example,
        // left-only rounding sets the first and third to 12.
        const Case cases[] = {
            { "square", { 0.0f, 0.0f, 0.0f, 0.0f }, { true, true, true, true } },
            { "rounded", { 12.0f, 12.0f, 12.0f, 12.0f }, { false, false, false, false } },
            { "rounded on the left only", { 12.0f, 0.0f, 12.0f, 0.0f }, { false, true, false, true } },
            { "rounded at the top only", { 12.0f, 12.0f, 0.0f, 0.0f }, { false, false, true, true } },
        };

        // Corner pixels in the order the radii are given: top-left, top-right, bottom-left, bottom-right.
        const juce::Point<int> corners[] = {
            { 0, 0 },
            { 33, 0 },
            { 0, 33 },
            { 33, 33 }
        };

        for (const auto& c : cases)
        {
            BarButton button ("A", QorFonts::medium (18.0f));
            button.setBounds (0, 0, 34, 34);
            button.setCornerRadii (c.radii[0], c.radii[1], c.radii[2], c.radii[3]);
            EXPECT_EQ (button.getCornerRadii(), c.radii) << c.what;

            // The image is cleared to transparent, so a corner the paint leaves alone reads alpha
            // 0.
            juce::Image canvas (juce::Image::ARGB, 34, 34, true);
            {
                // The Graphics lives in its own block, so it is gone before the pixels are read.
                juce::Graphics g (canvas);
                button.paintEntireComponent (g, false);
            }

            // A square corner's pixel is covered (the edge column may lose a trace to
            // anti-aliasing); a rounded corner's is left empty.
            for (size_t i = 0; i < 4; ++i)
            {
                // The 34 by 34 button fills the canvas, so pixels 0 and 33 are the corner pixels
                // themselves.
                const auto alpha = (int) canvas.getPixelAt (corners[i].x, corners[i].y).getAlpha();

                if (c.cornerPainted[i])
                    EXPECT_GE (alpha, 250) << c.what << ", corner " << i;
                else
                    EXPECT_EQ (alpha, 0) << c.what << ", corner " << i;
            }
        }

        // One radius for all four corners is the same as giving it four times.
        BarButton button ("A", QorFonts::medium (18.0f));
        button.setCornerRadius (5.0f);
        EXPECT_EQ (button.getCornerRadii(), (std::array<float, 4> { 5.0f, 5.0f, 5.0f, 5.0f }));
    }
}
