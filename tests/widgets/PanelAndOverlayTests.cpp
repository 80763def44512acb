/*
 * Tests the widget drawing helpers: overlay blink and fade timing frame by frame, click-flash
 * placement, corner-path clamping and shapes, shadow image caching, panel styles, panel
 * hit-testing and the stack blur. The overlay tests drive the real message loop through nextFrame,
 * which waits until the overlay's shown state changes, so each step sees one timer frame. Expected
 * alphas assume 1/60 s per frame, with a tolerance of 0.6 of the 1/255 display step. The shadow
 * cache is shared by the whole run, so its tests compare sizes before and after painting.
 */
#include "widgets/CornerPath.h"
#include "widgets/EphemeralOverlay.h"
#include "widgets/InfoPanel.h"
#include "widgets/RaisedPanel.h"
#include "widgets/StackBlur.h"
#include "widgets/BarButton.h"
#include "editor/ClickFlash.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    // What an overlay shows. Every frame of the blinks below changes it: the alpha moves by
    // several steps of 1/255 a frame, and the last frame hides the overlay or stops its timer.
    struct Shown
    {
        float alpha;
        bool visible, animating;

        // The comparison is exact on purpose: nextFrame treats any difference in any of the three
        // fields as a frame's arrival. This works because, as stated above, no frame leaves all
        // three unchanged.
        bool operator== (const Shown& other) const
        {
            return alpha == other.alpha && visible == other.visible && animating == other.animating;
        }
    };

    Shown shownBy (const EphemeralOverlay& overlay)
    {
        return { overlay.getAlpha(), overlay.isVisible(), overlay.isAnimating() };
    }

    // Runs the message loop until the overlay's timer has delivered its next frame (each frame
    // is one message) and returns what the overlay shows after it.
    Shown nextFrame (EphemeralOverlay& overlay)
    {
        // The predicate compares against this snapshot, so the wait ends at the first change;
        // since each frame is one message, one call sees one frame.
        const auto before = shownBy (overlay);
        // If the limit of 1000 passes with no change, EXPECT_TRUE records a failure but the state
        // is still returned, so the caller's own checks run as well.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return ! (shownBy (overlay) == before); },
                                                1000))
            << "no frame arrived";
        return shownBy (overlay);
    }

    // Frames delivered until the overlay is hidden, at most limit.
    int framesUntilHidden (EphemeralOverlay& overlay, int limit)
    {
        // Returns 0 when the overlay is already hidden. The limit keeps a fade that never ends
        // from hanging the test, and callers compare the count, so reaching the limit shows up as
        // a wrong number.
        int frames = 0;

        while (overlay.isVisible() && frames < limit)
        {
            nextFrame (overlay);
            ++frames;
        }

        return frames;
    }

    // Alphas are shown in steps of 1/255.
    constexpr float alphaStep = 1.0f / 255.0f;

    // Timeline for flash (50, 300, 0.4): frames come every 1/60 s, about 16.7 ms. The 50 ms rise
    // is 3 frames (0.1333, 0.2667, 0.4), and the 300 ms fall is 18 frames, with frame k at 0.4 ×
    // (1 − k/18), so frame 9 is at 0.2.
    TEST (EphemeralOverlay, BlinkPeaksOnItsThirdFrameAndHidesEighteenFramesLater)
    {
        juce::Component parent;
        parent.setSize (200, 100);
        EphemeralOverlay overlay;
        // addChildComponent adds the overlay hidden, which the first check relies on; flash itself
        // must make it visible.
        parent.addChildComponent (overlay);
        overlay.setBounds (10, 10, 50, 20);

        EXPECT_FALSE (overlay.isVisible());
        overlay.flash (50, 300, 0.4f);
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_TRUE (overlay.isAnimating());
        // Right after flash the blink starts at 0, not at the peak; only the first frame raises
        // it.
        EXPECT_FLOAT_EQ (overlay.getAlpha(), 0.0f);

        // Time advances 1/60 s a frame: 50 ms up in thirds, the peak on the third frame...
        for (int frame = 1; frame <= 3; ++frame)
            EXPECT_NEAR (nextFrame (overlay).alpha, 0.4f * (float) frame / 3.0f, 0.6f * alphaStep) << "rising, frame " << frame;

        // ...then 300 ms down in eighteenths; the last of them hides the overlay and stops its timer.
        for (int frame = 1; frame <= 18; ++frame)
        {
            const auto shown = nextFrame (overlay);
            EXPECT_NEAR (shown.alpha, 0.4f * (1.0f - (float) frame / 18.0f), 0.6f * alphaStep) << "falling, frame " << frame;
            // Only the eighteenth falling frame hides the overlay and stops the timer, so it stays
            // visible through frame 17 at about 0.022.
            EXPECT_EQ (shown.visible, frame < 18) << "falling, frame " << frame;
            EXPECT_EQ (shown.animating, frame < 18) << "falling, frame " << frame;
        }

        EXPECT_FLOAT_EQ (overlay.getAlpha(), 0.0f);
    }

    // After 5 frames the first blink is 2 frames into its fall (3 rising + 2 falling), about
    // 0.356. The new flash must drop straight to 0 rather than rise from there, and its 2.0 peak
    // is held to 1, so the rise is 1/3, 2/3, 1.
    TEST (EphemeralOverlay, ANewFlashRestartsFromNothingAndHeldFadesStayAtTheirLevel)
    {
        EphemeralOverlay overlay;

        overlay.flash (50, 300, 0.4f);
        for (int frame = 0; frame < 5; ++frame)
            nextFrame (overlay);

        // Part-way down, a new flash starts again from nothing; its peak is held to 1.
        overlay.flash (50, 300, 2.0f);
        EXPECT_FLOAT_EQ (overlay.getAlpha(), 0.0f);
        for (int frame = 1; frame <= 3; ++frame)
            EXPECT_NEAR (nextFrame (overlay).alpha, (float) frame / 3.0f, 0.6f * alphaStep) << "rising, frame " << frame;
        EXPECT_FLOAT_EQ (overlay.getAlpha(), 1.0f);
        // One frame after the peak the alpha must already be below 1, so the blink does not linger
        // at its top.
        EXPECT_LT (nextFrame (overlay).alpha, 1.0f) << "the blink did not turn at its peak";

        // The bypass dimmer: 150 ms to 0.8, then it stays, with its timer stopped.
        overlay.fadeToAndHold (0.0f, 0.8f, 150);
        // fadeToAndHold (0, 0.8, 150) rises over nine frames (150 ms at 1/60 s) and then stops its
        // timer while staying visible. Only the end of the fade is awaited here, not each frame.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return ! overlay.isAnimating(); }))
            << "the fade never stopped";
        EXPECT_NEAR (overlay.getAlpha(), 0.8f, 0.5f * alphaStep);
        EXPECT_TRUE (overlay.isVisible());

        // Running the loop for five more frame intervals shows that the held level does not drift
        // and the timer does not start again.
        tolo::runMessageLoop (5 * EditorMetrics::frameIntervalMs);
        EXPECT_NEAR (overlay.getAlpha(), 0.8f, 0.5f * alphaStep);
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_FALSE (overlay.isAnimating());

        // Fading out from there takes 150 ms, nine frames, and hides it.
        overlay.fadeOutFrom (0.8f, 150);
        // 150 ms at 1/60 s per frame is 9 frames; the limit of 20 leaves room to catch a fade that
        // runs too long.
        EXPECT_EQ (framesUntilHidden (overlay, 20), 9);
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (overlay.isAnimating());
    }

    // The flash covers the button it marks, so refusing clicks for itself and its children lets
    // clicks reach the button beneath.
    TEST (EphemeralOverlay, NeverTakesTheMouse)
    {
        EphemeralOverlay overlay;
        bool self = true, children = true;
        overlay.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }

    TEST (ClickFlash, MovesToTheLatestClickedButtonAndRestartsThere)
    {
        juce::Component editor, panel;
        editor.setSize (832, 480);
        editor.addAndMakeVisible (panel);
        panel.setBounds (392, 72, 432, 240);

        BarButton header ("A", QorFonts::medium (18.0f));
        // Radii in the order top-left, top-right, bottom-left, bottom-right, so only the left side
        // is rounded; the flash must copy these.
        header.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
        editor.addAndMakeVisible (header);
        header.setBounds (608, 15, 34, 34);

        juce::TextButton plain ("plain");
        panel.addAndMakeVisible (plain);
        plain.setBounds (48, 24, 128, 32);

        EphemeralOverlay flash;
        editor.addChildComponent (flash);

        // The header button's parent is editor, so the flash stays a child of editor, with the
        // button's bounds in editor coordinates.
        showClickFlash (flash, header, 0.4f, editor);
        EXPECT_GT (nextFrame (flash).alpha, 0.0f);
        EXPECT_EQ (flash.getParentComponent(), &editor);
        EXPECT_EQ (flash.getBounds(), header.getBounds());
        EXPECT_EQ (flash.getCornerRadii(), (std::array<float, 4> { 12.0f, 0.0f, 12.0f, 0.0f }));

        // A click on another button moves the flash there, with that button's corners, and
        // starts the blink again from nothing.
        showClickFlash (flash, plain, 0.4f, editor);
        // The plain button lives in panel, so the flash is moved into panel, and its bounds are
        // the button's (48, 24, 128, 32) in panel coordinates.
        EXPECT_EQ (flash.getParentComponent(), &panel);
        EXPECT_EQ (flash.getBounds(), plain.getBounds());
        const auto r = EditorMetrics::cornerRadius;
        // A plain TextButton carries no radii of its own, so all four corners fall back to
        // EditorMetrics::cornerRadius.
        EXPECT_EQ (flash.getCornerRadii(), (std::array<float, 4> { r, r, r, r }));
        // (64, 16) is the middle of the 128 by 32 flash; the snapshot is taken while the alpha is
        // still 0 and must show white there.
        EXPECT_EQ (flash.createComponentSnapshot (flash.getLocalBounds()).getPixelAt (64, 16), juce::Colours::white) << "drawn in white";
        EXPECT_FLOAT_EQ (flash.getAlpha(), 0.0f);
        EXPECT_TRUE (flash.isVisible());

        // 60 ms in at a fixed 1/60 s per frame: the peak comes on the fourth frame, then it falls.
        for (int frame = 1; frame <= 4; ++frame)
            EXPECT_NEAR (nextFrame (flash).alpha, 0.4f * juce::jmin (1.0f, (float) frame / 3.6f), 0.6f * alphaStep) << "rising, frame " << frame;
        // A 60 ms rise is 3.6 frames, so frames 1 to 3 reach 0.4 × k / 3.6 (0.111, 0.222, 0.333),
        // and jmin holds frame 4 at the 0.4 peak. The fifth frame must already be more than one
        // step below that peak.
        EXPECT_LT (nextFrame (flash).alpha, 0.4f - alphaStep) << "the blink did not turn at its peak";
    }

    //==============================================================================
    TEST (CornerPath, EachRadiusIsHeldToHalfTheShorterSide)
    {
        // Half the bar's shorter side is 34 / 2 = 17, the largest radius any corner can take.
        const juce::Rectangle<float> bar (10.0f, 15.0f, 100.0f, 34.0f);

        // 20 is clamped to 17, so both paths are identical as text.
        EXPECT_EQ (cornerPath (bar, 20.0f, 20.0f, 20.0f, 20.0f).toString(),
                   cornerPath (bar, 17.0f, 17.0f, 17.0f, 17.0f).toString());
        // Each corner is clamped on its own: −5 becomes 0, 40 becomes 17, and 9 stays as it is.
        EXPECT_EQ (cornerPath (bar, -5.0f, 40.0f, 0.0f, 9.0f).toString(),
                   cornerPath (bar, 0.0f, 17.0f, 0.0f, 9.0f).toString());
        // 16 is under the limit and must be left alone, so these paths differ.
        EXPECT_NE (cornerPath (bar, 16.0f, 16.0f, 16.0f, 16.0f).toString(),
                   cornerPath (bar, 17.0f, 17.0f, 17.0f, 17.0f).toString());
        // Whatever the radii, the path spans exactly the rectangle.
        EXPECT_EQ (cornerPath (bar, 12.0f, 0.0f, 3.0f, 30.0f).getBounds(), bar);
    }

    TEST (CornerPath, RoundsOnlyTheCornersThatHaveARadius)
    {
        const juce::Rectangle<float> r (0.0f, 0.0f, 100.0f, 40.0f);
        const auto topRounded = cornerPath (r, 12.0f, 12.0f, 0.0f, 0.0f);

        // Points half a pixel from a top corner lie in the cut-away 12 px arc. Those at the square
        // bottom corners stay inside, and so does the top edge midway along it.
        EXPECT_FALSE (topRounded.contains (0.5f, 0.5f));
        EXPECT_FALSE (topRounded.contains (99.5f, 0.5f));
        EXPECT_TRUE (topRounded.contains (0.5f, 39.5f));
        EXPECT_TRUE (topRounded.contains (99.5f, 39.5f));
        EXPECT_TRUE (topRounded.contains (50.0f, 0.5f));
    }

    TEST (CornerPath, OutlinesAreSquareRoundedOrSegmentedByTheirRadii)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, 34.0f, 34.0f);

        // Radii and corner points in the same order: top-left, top-right, bottom-left, bottom-right.
        const juce::Point<float> corners[] = {
            { 0.2f, 0.2f },
            { 33.8f, 0.2f },
            { 0.2f, 33.8f },
            { 33.8f, 33.8f }
        };

        struct Case
        {
            const char* what;
            std::array<float, 4> radii;
            std::array<bool, 4> cornerInside;
        };
        // Each case lists which corner points, 0.2 px in from the rectangle's corners, the shape
        // must contain: a rounded corner cuts its point away and a square one keeps it. For "one
        // corner rounded", the bottom-right point is about 8.2 px from the 6 px arc's centre at
        // (28, 28), so it falls outside.
        const Case cases[] = {
            { "square", { 0.0f, 0.0f, 0.0f, 0.0f }, { true, true, true, true } },
            { "rounded", { 12.0f, 12.0f, 12.0f, 12.0f }, { false, false, false, false } },
            { "left side rounded", { 12.0f, 0.0f, 12.0f, 0.0f }, { false, true, false, true } },
            { "one corner rounded", { 0.0f, 0.0f, 0.0f, 6.0f }, { true, true, true, false } },
        };

        for (const auto& c : cases)
        {
            // cornerShape takes the four radii as one array, in the same corner order as
            // cornerPath.
            const auto shape = cornerShape (area, c.radii);
            EXPECT_EQ (shape.getBounds(), area) << c.what;
            EXPECT_TRUE (shape.contains (area.getCentre())) << c.what;

            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ (shape.contains (corners[i]), c.cornerInside[i]) << c.what << ", corner " << i;
        }
    }

    //==============================================================================
    juce::Image paintPanel (juce::Component& panel)
    {
        // A transparent ARGB image of the panel's size. paintEntireComponent draws the panel and
        // its children into it, which is what fills the shadow cache below.
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        return image;
    }

    TEST (ShadowCache, PanelsOfOneSizeShareTheirShadowImages)
    {
        InfoPanel first, second, other;
        first.setSize (431, 239);
        second.setSize (431, 239);
        other.setSize (239, 287);

        // The cache outlives each test, so counts are taken relative to its size before painting.
        const auto before = getShadowCacheSize();
        paintPanel (first);
        EXPECT_EQ (getShadowCacheSize(), before + 2); // one image per shadow layer

        paintPanel (second);
        // A second panel of the same size adds nothing: it reuses both images.
        EXPECT_EQ (getShadowCacheSize(), before + 2);

        paintPanel (other);
        // A panel of another size needs its own pair.
        EXPECT_EQ (getShadowCacheSize(), before + 4);

        // Identical size, radius, colour and blur give the same image; juce::Image's == compares
        // the shared pixel data, not the pixels themselves.
        const auto a = getShadowImage (431, 239, 12.0f, juce::Colours::black.withAlpha ((juce::uint8) 122), 52);
        const auto b = getShadowImage (431, 239, 12.0f, juce::Colours::black.withAlpha ((juce::uint8) 122), 52);
        EXPECT_TRUE (a == b);
        // Each side gains a margin of 2 × 52 + 6 = 110, so 431 becomes 651 and 239 becomes 459.
        EXPECT_EQ (a.getWidth(), 431 + 2 * (2 * 52 + 6));
        EXPECT_EQ (a.getHeight(), 239 + 2 * (2 * 52 + 6));
    }

    TEST (ShadowCache, AShadowWithoutAlphaDrawsNothingAndRendersNothing)
    {
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        const auto before = getShadowCacheSize();

        // A fully transparent colour must neither add a cache entry nor mark the image.
        drawShadowLayer (g, { 20.0f, 20.0f, 97.0f, 61.0f }, 12.0f, { juce::Colours::transparentBlack, 30, 4.0f, 5.0f });

        EXPECT_EQ (getShadowCacheSize(), before);
        // Pixels are sampled every 7 in each direction; ASSERT stops at the first lit one.
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 200; x += 7)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }

    TEST (ShadowCache, ShadowColourOnlyLendsItsAlpha)
    {
        // A red shadow and a black one of the same alpha darken a white page alike.
        juce::Image red (juce::Image::ARGB, 160, 160, true), black (juce::Image::ARGB, 160, 160, true);
        const juce::Rectangle<float> area (40.0f, 40.0f, 80.0f, 80.0f);

        // Both pages get the same white fill and a shadow of alpha 122 that differs only in hue.
        for (auto* target : { &red, &black })
        {
            juce::Graphics g (*target);
            g.fillAll (juce::Colours::white);
            g.setColour (juce::Colours::black);
            const auto colour = target == &red ? juce::Colours::red : juce::Colours::black;
            drawShadowLayer (g, area, 12.0f, { colour.withAlpha ((juce::uint8) 122), 8, 2.0f, 3.0f });
        }

        const auto centre = red.getPixelAt (80, 80);
        // Identical centre pixels with equal red and green mean the hue was dropped and only the
        // alpha darkened the page; the value below 255 shows it did darken.
        EXPECT_EQ (centre, black.getPixelAt (80, 80));
        EXPECT_EQ (centre.getRed(), centre.getGreen());
        EXPECT_LT (centre.getRed(), 255);
    }

    TEST (PanelStyles, TintedPanelsDeriveTheirColoursFromTheBaseColour)
    {
        const auto browser = tintedPanelStyle (juce::Colour (0xff4c4c4c));
        // The base channel 0x4c is 76, and 255 − (255 − 76) / 1.16 = 100.7, truncated to 100,
        // which is 0x64.
        EXPECT_EQ (browser.fillTop, juce::Colour (0xe6646464));
        EXPECT_EQ (browser.fillBottom, juce::Colour (0xd63d3d3d));
        EXPECT_EQ (browser.shadowB.colour, juce::Colour (0x246e6e6e));
        EXPECT_EQ (browser.shadowA.blurRadius, 36);

        // Each channel c is brightened to 255 - (255 - c) / 1.16, truncated, so a tint keeps its hue.
        const auto green = tintedPanelStyle (juce::Colour (0xff21833c));
        // For the green base the channels go 33 → 63, 131 → 148 and 60 → 86, with alpha 230 for
        // the top fill.
        EXPECT_EQ (green.fillTop, juce::Colour ((juce::uint8) 63, (juce::uint8) 148, (juce::uint8) 86, (juce::uint8) 230));

        const auto dark = defaultPanelStyle();
        EXPECT_EQ (dark.fillTop, juce::Colour (0xde0f0f12));
        EXPECT_EQ (dark.fillBottom, juce::Colour (0xd1030305));
        // 52 is the same blur value the shadow cache test requests directly.
        EXPECT_EQ (dark.shadowA.blurRadius, 52);
    }

    TEST (InfoPanelClicks, AClickOnAnEmptyPartStopsAtThePanel)
    {
        InfoPanel panel;
        panel.setSize (432, 240);

        // Both corner pixels count too: any point in the bounds that no child covers takes the
        // click, so the click does not reach what lies behind the panel.
        for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (200, 120), juce::Point<int> (431, 239) })
            EXPECT_TRUE (panel.hitTest (p.x, p.y));
    }

    //==============================================================================
    TEST (StackBlur, SpreadsAPointWithoutCreatingOrLosingMuchLightAndLeavesFlatAreasFlat)
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        image.setPixelAt (32, 32, juce::Colours::white);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            // A 5 by 5 white square covering 30..34 and centred on (32, 32), so the blur should be
            // symmetric about that pixel.
            g.fillRect (30, 30, 5, 5);
        }

        // With radius 6, (32, 38) lies 6 below the centre and must be reached; (2, 2) is 30 away
        // and must stay dark.
        stackBlur (image, 6);

        // Spread: the neighbourhood is lit, the far corners stay dark, and the result is
        // symmetric about the square's centre.
        EXPECT_GT (image.getPixelAt (32, 38).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (32, 26).getAlpha(), image.getPixelAt (32, 38).getAlpha());
        EXPECT_EQ (image.getPixelAt (26, 32).getAlpha(), image.getPixelAt (38, 32).getAlpha());
        // The centre must lose light to its neighbours.
        EXPECT_LT (image.getPixelAt (32, 32).getAlpha(), 255);

        int total = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                total += image.getPixelAt (x, y).getAlpha();
        // The square holds 25 × 255 = 6375 of alpha, and the total after blurring must stay within
        // 5 %, which is 318.
        EXPECT_NEAR (total, 25 * 255, 25 * 255 / 20);

        for (auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
        {
            juce::Image flat (format, 40, 30, false);
            flat.clear (flat.getBounds(), juce::Colour (0xff808080));
            const auto before = flat.getPixelAt (20, 15);
            // A radius far beyond the 40 by 30 image must leave a uniform image unchanged at its
            // corners, in each of the three pixel formats.
            stackBlur (flat, 300);
            EXPECT_EQ (flat.getPixelAt (0, 0), before) << (int) format;
            EXPECT_EQ (flat.getPixelAt (39, 29), before) << (int) format;
        }
    }
}
