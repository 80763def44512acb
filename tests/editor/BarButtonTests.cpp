/*
 * Tests BarButton's colours, hover ramp, mouse and key handling and outline, and the click flash
 * drawn over a clicked control. Each BarButton test builds a fresh ButtonFixture. It sets state
 * through setters and through the component properties "role", "modeIndex", "isDialogButton",
 * "qorStateMenuButton" and "menuHoverLock", then reads currentLook(), getHoverAmount() or shape().
 * Hover is driven by hand: animateHoverTo records a target and a start time, read back with
 * getHoverStartMs. updateHover is then given an explicit millisecond time, so no timer or waiting
 * is involved. The flash test steps the overlay's timerCallback by hand in the same way.
 */
#include "editor/BarButton.h"
#include "editor/ClickFlash.h"
#include "editor/QorFonts.h"

#include <gtest/gtest.h>

namespace
{
    using C = juce::Colour;

    // A 400x200 parent holding one button at 48,24, 128x32. The parent lets the disabled-parent
    // cases disable the button from above.
    struct ButtonFixture
    {
        ButtonFixture()
        {
            parent.setSize (400, 200);
            parent.addAndMakeVisible (button);
            button.setBounds (48, 24, 128, 32);
        }

        // The target is 1 and the update comes exactly 150 ms after the ramp's start, which the
        // ramp test shows is the full length of a ramp, so the amount lands on 1.0.
        void hoverFully()
        {
            button.animateHoverTo (1.0f);
            button.updateHover (button.getHoverStartMs() + 150);
        }

        juce::Component parent;
        // Declared after parent, so it is constructed after it and destroyed before it.
        BarButton button { "BUTTON", QorFonts::medium (15.0f) };
    };

    // One row of the colour table. A null role or a modeIndex of -1 means the property is never
    // set, which is a separate case from setting it. background and text are ARGB words compared
    // with currentLook().
    struct StyleCase
    {
        const char* what;
        bool filled;
        const char* role;          // nullptr: no "role" property
        int modeIndex;             // -1: no "modeIndex" property
        // These five flags are filled in this order in each row of the table below.
        bool toggled, active, forceLight, dialog, hovered;
        juce::uint32 background, text;
    };

    TEST (BarButtonLook, ColoursFollowTheStyleRules)
    {
        // Fallbacks are part of the rules. An unknown role ("volume") follows the default filled
        // rule, and a clip modeIndex outside 0..2, or no modeIndex at all, stays off-grey even
        // when toggled. A dialog button's pink hover wins over the clip SAFE green.
        const StyleCase cases[] = {
            // Plain style: grey, lightening on hover; light text when on, active or forced.
            { "plain", false, nullptr, -1, false, false, false, false, false, 0xff383838, 0xff1c1c1c },
            { "plain hovered", false, nullptr, -1, false, false, false, false, true, 0xff4c4c4c, 0xff1c1c1c },
            { "plain on", false, nullptr, -1, true, false, false, false, false, 0xff383838, 0xfff2f0e9 },
            { "plain active", false, nullptr, -1, false, true, false, false, false, 0xff383838, 0xfff2f0e9 },
            { "plain forced light", false, nullptr, -1, false, false, true, false, false, 0xff383838, 0xfff2f0e9 },
            // Filled default rule: green when on.
            { "filled off", true, nullptr, -1, false, false, false, false, false, 0xff2d2d2d, 0xffffffff },
            { "filled off hovered", true, nullptr, -1, false, false, false, false, true, 0xff4c4c4c, 0xffffffff },
            { "filled on", true, nullptr, -1, true, false, false, false, false, 0xff21833c, 0xffffffff },
            { "filled on hovered", true, nullptr, -1, true, false, false, false, true, 0xff519d6a, 0xffffffff },
            { "unknown role", true, "volume", -1, true, false, false, false, false, 0xff21833c, 0xffffffff },
            // The knee switch is lit for HARD KNEE, its toggle-off state.
            { "knee hard", true, "knee", -1, false, false, true, false, false, 0xff21833c, 0xffffffff },
            { "knee soft", true, "knee", -1, true, false, true, false, false, 0xff2d2d2d, 0xffffffff },
            // Limiter mode.
            { "clip OFF", true, "clip", 0, false, false, false, false, false, 0xff2d2d2d, 0xffffffff },
            { "clip OFF hovered", true, "clip", 0, false, false, false, false, true, 0xff4c4c4c, 0xffffffff },
            { "clip SAFE", true, "clip", 1, false, false, false, false, false, 0xff21833c, 0xffffffff },
            { "clip SAFE hovered", true, "clip", 1, false, false, false, false, true, 0xff519d6a, 0xffffffff },
            { "clip AGGRO", true, "clip", 2, false, false, false, false, false, 0xffffffff, 0xff21833c },
            { "clip AGGRO hovered", true, "clip", 2, false, false, false, false, true, 0xff7db68f, 0xff21833c },
            { "clip AGGRO forced light", true, "clip", 2, false, false, true, false, false, 0xffffffff, 0xffffffff },
            { "clip unknown index", true, "clip", 7, false, false, false, false, false, 0xff2d2d2d, 0xffffffff },
            { "clip without index", true, "clip", -1, true, false, false, false, false, 0xff2d2d2d, 0xffffffff },
            // Link roles: pink when lit by the toggle state or by active.
            { "manual", true, "manual", -1, false, false, true, false, false, 0xff2d2d2d, 0xffffffff },
            { "website hovered", true, "website", -1, false, false, true, false, true, 0xff4c4c4c, 0xffffffff },
            { "shortcut on", true, "shortcut", -1, true, false, true, false, false, 0xffd368ac, 0xffffffff },
            { "shortcut on hovered", true, "shortcut", -1, true, false, true, false, true, 0xffdc91c2, 0xffffffff },
            { "shortcut active", true, "shortcut", -1, false, true, true, false, false, 0xffd368ac, 0xffffffff },
            // Dialog buttons always hover towards pink.
            { "dialog", true, nullptr, -1, false, false, false, true, false, 0xff2d2d2d, 0xffffffff },
            { "dialog hovered", true, nullptr, -1, false, false, false, true, true, 0xffd368ac, 0xffffffff },
            { "dialog clip SAFE hovered", true, "clip", 1, false, false, false, true, true, 0xffd368ac, 0xffffffff },
        };

        for (const auto& c : cases)
        {
            // A new fixture per row, so properties and hover from one row cannot carry into the
            // next.
            ButtonFixture f;
            auto& b = f.button;
            b.setFilledStyle (c.filled);
            b.setForceLightText (c.forceLight);
            b.setActive (c.active);
            // dontSendNotification: only the drawn state changes, and no click callbacks run.
            b.setToggleState (c.toggled, juce::dontSendNotification);

            // Properties are set only when the row asks for them, since their absence is itself a
            // tested case.
            if (c.role != nullptr)
                b.getProperties().set ("role", c.role);
            if (c.modeIndex >= 0)
                b.getProperties().set ("modeIndex", c.modeIndex);
            if (c.dialog)
                b.getProperties().set ("isDialogButton", true);
            // Hover comes last, after every property that could change which colour the ramp heads
            // to.
            if (c.hovered)
                f.hoverFully();

            const auto look = b.currentLook();
            // toDisplayString (true) prints the colour with its alpha, so a failure shows the full
            // ARGB value.
            EXPECT_EQ (look.background, C (c.background)) << c.what << ": " << look.background.toDisplayString (true);
            EXPECT_EQ (look.text, C (c.text)) << c.what << ": " << look.text.toDisplayString (true);
        }
    }

    // Every row is toggled on and fully hovered, yet it expects plain resting colours, so disabled
    // buttons ignore both. Ordinary buttons get a background with 0x8c alpha and grey text.
    // Buttons marked qorStateMenuButton stay opaque with dark text, whether they or their parent
    // are disabled.
    TEST (BarButtonLook, DisabledButtonsAndButtonsInDisabledParentsLookDisabledAndIgnoreHover)
    {
        struct Case { bool filled; bool stateMenu; bool disableParent; juce::uint32 background, text; };
        const Case cases[] = {
            { true, false, false, 0x8c2d2d2d, 0xff8e8e8e },
            { false, false, false, 0x8c383838, 0xff8e8e8e },
            { true, true, false, 0xff2d2d2d, 0xff1c1c1c },
            { true, false, true, 0x8c2d2d2d, 0xff8e8e8e },
            { false, true, true, 0xff383838, 0xff1c1c1c },
        };

        for (const auto& c : cases)
        {
            ButtonFixture f;
            f.button.setFilledStyle (c.filled);
            f.button.setToggleState (true, juce::dontSendNotification);
            f.hoverFully();

            if (c.stateMenu)
                f.button.getProperties().set ("qorStateMenuButton", true);

            // The disabled-parent rows leave the button itself enabled, so the look must follow
            // the parent's state as well.
            if (c.disableParent)
                f.parent.setEnabled (false);
            else
                f.button.setEnabled (false);

            const auto look = f.button.currentLook();
            EXPECT_EQ (look.background, C (c.background)) << look.background.toDisplayString (true);
            EXPECT_EQ (look.text, C (c.text)) << look.text.toDisplayString (true);
        }
    }

    // With a target of 1 from rest, the amount is the elapsed fraction of 150 ms: 30 ms gives 0.2,
    // 75 ms gives 0.5. From 150 ms on it holds at 1.
    TEST (BarButtonHover, HighlightRampsLinearlyOver150MsFromWhereverItIs)
    {
        ButtonFixture f;
        auto& b = f.button;

        b.animateHoverTo (1.0f);
        // The start time is taken after animateHoverTo, which is where the ramp's clock begins.
        auto t0 = b.getHoverStartMs();

        struct Step { juce::uint32 ms; float expected; };
        for (const auto& s : { Step { 0, 0.0f }, Step { 30, 0.2f }, Step { 75, 0.5f }, Step { 150, 1.0f }, Step { 300, 1.0f } })
        {
            b.updateHover (t0 + s.ms);
            EXPECT_NEAR (b.getHoverAmount(), s.expected, 1.0e-5f) << "in, " << s.ms << " ms";
        }

        // A new target part-way restarts the ramp from the amount shown.
        b.animateHoverTo (1.0f);
        // An update at the start time itself leaves the amount where it was, at 1.
        b.updateHover (b.getHoverStartMs());
        b.animateHoverTo (0.0f);
        t0 = b.getHoverStartMs();
        b.updateHover (t0 + 75);
        // Each ramp spans 150 ms from the amount shown, whatever the distance. 1 towards 0 for 75
        // ms gives 0.5, and 0.5 towards 1 for 75 ms gives 0.75.
        b.animateHoverTo (1.0f);
        t0 = b.getHoverStartMs();
        b.updateHover (t0 + 75);
        EXPECT_NEAR (b.getHoverAmount(), 0.75f, 1.0e-5f);

        // Targets are held to 0..1.
        b.animateHoverTo (4.0f);
        // A target of 4 is held to 1, so a full ramp ends at exactly 1.
        b.updateHover (b.getHoverStartMs() + 150);
        EXPECT_FLOAT_EQ (b.getHoverAmount(), 1.0f);
    }

    // A mouse event at 10,10 in c's coordinates with the given modifiers. It comes from the
    // desktop's main mouse source, with c as both event and originating component, pressure 1, no
    // tilt or rotation, a click count of 1 and no drag.
    juce::MouseEvent mouseEventFor (juce::Component& c, juce::ModifierKeys mods)
    {
        const juce::Point<float> p (10.0f, 10.0f);
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false };
    }

    // Pressing with the right button calls onRightClick once, and the following release must not
    // count as a click.
    TEST (BarButtonMouse, RightClickCallsItsHookAndNeverClicks)
    {
        ButtonFixture f;
        int clicks = 0, rightClicks = 0;
        f.button.onClick = [&] { ++clicks; };
        f.button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };

        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        f.button.mouseDown (mouseEventFor (f.button, right));
        // The release carries no button modifiers, as a real release would.
        f.button.mouseUp (mouseEventFor (f.button, juce::ModifierKeys()));

        EXPECT_EQ (rightClicks, 1);
        EXPECT_EQ (clicks, 0);
    }

    // After a full hover, leaving fades the highlight to 0 within 150 ms, unless menuHoverLock is
    // true, in which case it stays at 1.
    TEST (BarButtonMouse, LeavingKeepsTheHighlightOnlyUnderAMenuHoverLock)
    {
        for (auto locked : { false, true })
        {
            ButtonFixture f;
            f.hoverFully();
            // The property is set in both passes, so the unlocked pass tests an explicit false
            // rather than an absent property.
            f.button.getProperties().set ("menuHoverLock", locked);
            f.button.mouseExit (mouseEventFor (f.button, juce::ModifierKeys()));
            f.button.updateHover (f.button.getHoverStartMs() + 150);
            EXPECT_FLOAT_EQ (f.button.getHoverAmount(), locked ? 1.0f : 0.0f) << (locked ? "locked" : "unlocked");
        }
    }

    TEST (BarButtonKeys, AFocusedButtonNeverTakesAKey)
    {
        ButtonFixture f;
        int clicks = 0;
        f.button.onClick = [&] { ++clicks; };
        // Keys are sent through the Component base, the way the component system delivers them.
        juce::Component& asComponent = f.button;

        // Return, Space and a letter: the button consumes none of them (false), and onClick is
        // never called.
        for (auto key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                          juce::KeyPress ('a') })
            EXPECT_FALSE (asComponent.keyPressed (key));

        EXPECT_EQ (clicks, 0);
    }

    TEST (BarButtonShape, CornerRadiiChooseThePlainRoundedOrSegmentedShape)
    {
        ButtonFixture f;
        f.button.setBounds (0, 0, 34, 34);

        // A radius of 0 gives a plain rectangle, so a point 0.2 px from the top-left corner is
        // inside.
        f.button.setCornerRadius (0.0f);
        EXPECT_TRUE (f.button.shape().contains (0.2f, 0.2f));

        // With these radii the points show that the two left corners are rounded by 12 and the two
        // right corners stay square.
        f.button.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
        EXPECT_FALSE (f.button.shape().contains (0.5f, 0.5f));
        EXPECT_TRUE (f.button.shape().contains (33.5f, 0.5f));
        EXPECT_FALSE (f.button.shape().contains (0.5f, 33.5f));
        EXPECT_TRUE (f.button.shape().contains (33.5f, 33.5f));
    }

    // showClickFlash moves the overlay into the clicked control's parent, gives it that control's
    // bounds and corner radii, and restarts its fade from zero. The first target is a BarButton on
    // the editor. The second is a TextButton inside an offset panel.
    TEST (ClickFlash, MovesToTheLatestClickedButtonAndRestartsThere)
    {
        juce::Component editor, panel;
        editor.setSize (832, 480);
        editor.addAndMakeVisible (panel);
        // The panel is offset inside the editor, so equal bounds later can only hold if the
        // overlay really moved into the panel.
        panel.setBounds (392, 72, 432, 240);

        BarButton header ("A", QorFonts::medium (18.0f));
        header.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
        editor.addAndMakeVisible (header);
        header.setBounds (608, 15, 34, 34);

        juce::TextButton plain ("plain");
        panel.addAndMakeVisible (plain);
        plain.setBounds (48, 24, 128, 32);

        EphemeralOverlay flash;
        // Added hidden; showClickFlash is what makes it visible.
        editor.addChildComponent (flash);

        showClickFlash (flash, header, 0.4f, editor);
        // One frame so the first flash is part-way up when the second click arrives.
        flash.timerCallback();
        EXPECT_EQ (flash.getParentComponent(), &editor);
        EXPECT_EQ (flash.getBounds(), header.getBounds());
        EXPECT_EQ (flash.getCornerRadii(), (std::array<float, 4> { 12.0f, 0.0f, 12.0f, 0.0f }));
        EXPECT_GT (flash.getAlpha(), 0.0f);

        // A second flash while the first is still running takes the overlay over, with alpha back
        // at 0.
        showClickFlash (flash, plain, 0.4f, editor);
        EXPECT_EQ (flash.getParentComponent(), &panel);
        EXPECT_EQ (flash.getBounds(), plain.getBounds());
        // A TextButton has no corner radii of its own, and the overlay uses 12 on each corner.
        EXPECT_EQ (flash.getCornerRadii(), (std::array<float, 4> { 12.0f, 12.0f, 12.0f, 12.0f }));
        EXPECT_EQ (flash.getOverlayColour(), juce::Colours::white);
        EXPECT_FLOAT_EQ (flash.getAlpha(), 0.0f);
        EXPECT_TRUE (flash.isVisible());

        // 60 ms in at a fixed 1/60 s per frame: the peak comes on the fourth frame.
        for (int i = 0; i < 4; ++i)
            flash.timerCallback();
        // The tolerance is half of one 8-bit alpha step.
        EXPECT_NEAR (flash.getAlpha(), 0.4f, 0.5f / 255.0f);
        EXPECT_EQ (flash.getPhase(), 1);
    }
}
