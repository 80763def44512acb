/*
 * Checks the editor's look: that the embedded pictures decode at their expected sizes, how
 * Qor1176LookAndFeel places and turns knob caps and lays out and sizes slider thumbs, how
 * QorDSPHitboxLNF turns hover into highlight alpha, and how ModBackgroundLayer clamps, fades and
 * draws. Pure helpers such as knobTransform, highlightAlpha and thumbBounds are called directly
 * with chosen numbers. The hover ease and the layer's fades are animated, so they are driven by
 * pumping the message loop until the state settles.
 */
#include "editor/ModBackgroundLayer.h"
#include "editor/PanelToggleHitboxButton.h"
#include "editor/Qor1176LookAndFeel.h"
#include "editor/QorDSPHitboxLNF.h"
#include "BinaryData.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    // The knob turns from 1.25π to 2.75π radians, a sweep of 1.5π (270 degrees) measured clockwise
    // from 12 o'clock as JUCE rotary angles are.
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float startAngle = 1.25f * pi;
    constexpr float endAngle = 2.75f * pi;

    TEST (EditorArtwork, EveryPictureIsEmbeddedAtTwiceItsOnScreenSize)
    {
        struct Case
        {
            const char* name;
            const char* data;
            int size;
            int width;
            int height;
        };
        // Each picture is listed with its expected pixel size, for example the 1664 x 960
        // backgrounds and the 224 x 224 large knob caps.
        const Case cases[] = {
            { "TOLO_BG", BinaryData::TOLO_BG_png, BinaryData::TOLO_BG_pngSize, 1664, 960 },
            { "TOLO_BG_VINTAGE", BinaryData::TOLO_BG_VINTAGE_png, BinaryData::TOLO_BG_VINTAGE_pngSize, 1664, 960 },
            { "TOLO_KNOB_GREEN", BinaryData::TOLO_KNOB_GREEN_png, BinaryData::TOLO_KNOB_GREEN_pngSize, 224, 224 },
            { "TOLO_KNOB_BLACK", BinaryData::TOLO_KNOB_BLACK_png, BinaryData::TOLO_KNOB_BLACK_pngSize, 224, 224 },
            { "SMALL_KNOB_BLACK", BinaryData::SMALL_KNOB_BLACK_png, BinaryData::SMALL_KNOB_BLACK_pngSize, 128, 128 },
            { "TOLO_SLIDER_GREEN", BinaryData::TOLO_SLIDER_GREEN_png, BinaryData::TOLO_SLIDER_GREEN_pngSize, 84, 82 },
            { "TOLO_SLIDER_BLACK", BinaryData::TOLO_SLIDER_BLACK_png, BinaryData::TOLO_SLIDER_BLACK_pngSize, 148, 82 },
        };

        for (const auto& c : cases)
        {
            const auto image = juce::ImageCache::getFromMemory (c.data, c.size);
            // ASSERT rather than EXPECT: a picture that fails to decode has no meaningful size, so
            // the test stops at the first one.
            ASSERT_TRUE (image.isValid()) << c.name;
            EXPECT_EQ (image.getWidth(), c.width) << c.name;
            EXPECT_EQ (image.getHeight(), c.height) << c.name;
            EXPECT_TRUE (image.hasAlphaChannel()) << c.name;
        }
    }

    // The cap picture points at 12 o'clock; its pointer tip is the top centre of the image.
    juce::Point<float> pointerDirection (float proportion)
    {
        // The four numbers after the 224 x 224 picture size act as the knob's x, y, width and
        // height, as the centring test below confirms, so this 112 px knob at (48, 128) shows the
        // cap at half size.
        const auto t = Qor1176LookAndFeel::knobTransform (224, 224, 48, 128, 112, 112, proportion, startAngle, endAngle);
        const auto centre = juce::Point<float> (112.0f, 112.0f).transformedBy (t);
        const auto tip = juce::Point<float> (112.0f, 0.0f).transformedBy (t);
        // Subtracting the mapped centre removes the translation, leaving only the rotated and
        // scaled pointer vector.
        return tip - centre;
    }

    TEST (KnobLook, CapTurnsFromSevenThirtyAtMinimumToFourThirtyAtMaximum)
    {
        // 225 degrees clockwise from 12 o'clock points down-left, 495 (= 135) down-right;
        // the half-size cap's pointer is 56 px long.
        const auto r = 56.0f * std::sqrt (0.5f);

        // At proportion 0 the angle is 225 degrees: x is negative (left) and y positive (down,
        // since screen y grows downward), each 56 × √0.5 ≈ 39.6 px.
        const auto atMinimum = pointerDirection (0.0f);
        EXPECT_NEAR (atMinimum.x, -r, 1.0e-3f);
        EXPECT_NEAR (atMinimum.y, r, 1.0e-3f);

        const auto atMaximum = pointerDirection (1.0f);
        EXPECT_NEAR (atMaximum.x, r, 1.0e-3f);
        EXPECT_NEAR (atMaximum.y, r, 1.0e-3f);

        // Halfway the angle is 1.25π + 0.75π = 2π, straight up, so the whole 56 px pointer lies
        // along negative y.
        const auto atMiddle = pointerDirection (0.5f);
        EXPECT_NEAR (atMiddle.x, 0.0f, 1.0e-3f);
        EXPECT_NEAR (atMiddle.y, -56.0f, 1.0e-3f);
    }

    TEST (KnobLook, CapIsCentredInTheKnobAndScaledToFit)
    {
        // A 128 x 128 picture goes into a 64 x 64 knob at (240, 112), so the picture centre (64,
        // 64) must land at 240 + 32 = 272 and 112 + 32 = 144.
        const auto t = Qor1176LookAndFeel::knobTransform (128, 128, 240, 112, 64, 64, 0.3f, startAngle, endAngle);
        const auto centre = juce::Point<float> (64.0f, 64.0f).transformedBy (t);
        EXPECT_NEAR (centre.x, 272.0f, 1.0e-3f);
        EXPECT_NEAR (centre.y, 144.0f, 1.0e-3f);

        const auto corner = juce::Point<float> (0.0f, 0.0f).transformedBy (t);
        // Rotation keeps distances, so the corner, 64√2 from the centre in the picture, must sit
        // 32√2 away at half scale whatever angle the 0.3 proportion gives.
        EXPECT_NEAR (corner.getDistanceFrom (centre), 32.0f * std::sqrt (2.0f), 1.0e-3f);
    }

    TEST (SliderLook, VerticalSlidersKeepTheirTravelBetween32PxFromTheTopAnd48PxFromTheBottom)
    {
        struct Case
        {
            juce::Slider::SliderStyle style;
            int width, height;
            juce::Rectangle<int> expected;
        };
        // The travel starts at y = 32 and its height is the slider's height minus 80, never below
        // zero: 272 gives 192, 100 gives 20, and 80, 33, 32 and 0 all give 0 while y stays at 32.
        // Rotary and horizontal styles keep their whole bounds.
        const Case cases[] = {
            { juce::Slider::LinearVertical, 48, 272, { 0, 32, 48, 192 } },
            { juce::Slider::LinearVertical, 80, 352, { 0, 32, 80, 272 } },
            { juce::Slider::LinearBarVertical, 48, 100, { 0, 32, 48, 20 } },
            { juce::Slider::TwoValueVertical, 48, 80, { 0, 32, 48, 0 } },
            { juce::Slider::ThreeValueVertical, 48, 33, { 0, 32, 48, 0 } },
            { juce::Slider::LinearVertical, 48, 32, { 0, 32, 48, 0 } },
            { juce::Slider::LinearVertical, 48, 0, { 0, 32, 48, 0 } },
            { juce::Slider::RotaryVerticalDrag, 112, 112, { 0, 0, 112, 112 } },
            { juce::Slider::LinearHorizontal, 200, 20, { 0, 0, 200, 20 } },
        };

        Qor1176LookAndFeel lnf;

        for (const auto& c : cases)
        {
            juce::Slider slider (c.style, juce::Slider::NoTextBox);
            slider.setSize (c.width, c.height);
            const auto layout = lnf.getSliderLayout (slider);
            EXPECT_EQ (layout.sliderBounds, c.expected) << c.width << " x " << c.height;
            EXPECT_TRUE (layout.textBoxBounds.isEmpty());
        }
    }

    TEST (SliderLook, ThumbIs35PxHighAndCentredOnTheSliderPosition)
    {
        Qor1176LookAndFeel lnf;
        // A scale of 0.5 on a 70 px height gives the 35 px thumb the checks below expect.
        lnf.setThumbScale (0.5f);
        lnf.setThumbHeight (70.0f);

        struct Case
        {
            const char* type;
            int x, width;
            float position;
            float expectedWidth;
        };
        // The width keeps the picture's aspect ratio: the 148 x 82 black thumb becomes 35 / 82 ×
        // 148 ≈ 63.2 px wide, the 84 x 82 green one ≈ 35.9 px.
        const Case cases[] = {
            { "sliderBlack", 304, 80, 128.0f, 35.0f / 82.0f * 148.0f },
            { "sliderGreen", 424, 48, 400.0f, 35.0f / 82.0f * 84.0f },
        };

        for (const auto& c : cases)
        {
            const auto bounds = lnf.thumbBounds (lnf.getKnobImage (c.type), c.x, c.width, c.position);
            EXPECT_FLOAT_EQ (bounds.getHeight(), 35.0f) << c.type;
            EXPECT_NEAR (bounds.getWidth(), c.expectedWidth, 1.0e-4f) << c.type;
            // Horizontally the thumb is centred in the given strip, e.g. 304 + 80 / 2 = 344;
            // vertically its centre is the slider position itself.
            EXPECT_NEAR (bounds.getCentreX(), (float) c.x + (float) c.width * 0.5f, 1.0e-4f) << c.type;
            EXPECT_NEAR (bounds.getCentreY(), c.position, 1.0e-4f) << c.type;
        }
    }

    TEST (SliderLook, KnobTypesWithoutAPictureFallBackToTheOrdinaryDrawing)
    {
        Qor1176LookAndFeel lnf;

        for (auto type : { "green", "black", "smallBlack", "sliderGreen", "sliderBlack" })
            EXPECT_TRUE (lnf.getKnobImage (type).isValid()) << type;

        for (auto type : { "", "red", "Green" })
            EXPECT_FALSE (lnf.getKnobImage (type).isValid()) << type;
    }

    TEST (HitboxLook, HighlightIsEightyPercentOfTheHoverAmountAsAnAlphaByte)
    {
        struct Case
        {
            float hover;
            juce::uint8 alpha;
        };
        // The alpha is hover × 0.8 × 255 clamped to a byte: 0.5 gives 102, 1 gives 204, 2 would
        // give 408 and clamps to 255, and a negative hover gives 0.
        const Case cases[] = {
            { -1.0f, 0 },
            { 0.0f, 0 },
            { 0.5f, 102 },
            { 1.0f, 204 },
            { 2.0f, 255 }
        };

        for (const auto& c : cases)
            EXPECT_EQ (QorDSPHitboxLNF::highlightAlpha (c.hover), c.alpha) << c.hover;
    }

    TEST (HitboxLook, LogoHitboxShowsItsHoverAmountOtherButtonsOnlyWhenHighlighted)
    {
        QorDSPHitboxLNF lnf;
        // Paints the button's background onto a fresh transparent 128 x 64 canvas and returns its
        // centre pixel's alpha, so any drawing there shows as non-zero.
        const auto centreAlpha = [&lnf] (juce::Button& button, bool highlighted)
        {
            button.setSize (128, 64);
            juce::Image canvas (juce::Image::ARGB, 128, 64, true);
            juce::Graphics g (canvas);
            lnf.drawButtonBackground (g, button, juce::Colours::red, highlighted, false);
            return (int) canvas.getPixelAt (64, 32).getAlpha();
        };

        PanelToggleHitboxButton hitbox;
        EXPECT_EQ (centreAlpha (hitbox, true), 0); // its own hover amount rules, not the highlight flag

        const juce::Point<float> p (10.0f, 10.0f);
        // A synthetic mouse-enter at (10, 10) in the hitbox's own coordinates starts its hover
        // easing; the loop is then pumped until the amount reaches 1.
        hitbox.mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &hitbox, &hitbox, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false });
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return hitbox.getHoverAmount() >= 1.0f; }))
            << "the hover never eased in";
        // With full hover the centre shows highlightAlpha (1) = 204 even though the highlight flag
        // is false.
        EXPECT_EQ (centreAlpha (hitbox, false), 204);

        juce::TextButton other;
        EXPECT_EQ (centreAlpha (other, false), 0);
        EXPECT_EQ (centreAlpha (other, true), 204);
    }

    TEST (VintageLayer, FadingToWhereItAlreadyIsStartsNothingAndAlphaIsClamped)
    {
        ModBackgroundLayer layer;
        layer.setAlphaNow (3.0f);
        EXPECT_FLOAT_EQ (layer.getCurrentAlpha(), 1.0f);
        // Asking to be shown while already fully shown starts no fade; the same holds below for
        // hiding at 0.
        layer.fadeTo (true);
        EXPECT_FALSE (layer.isFading());

        layer.setAlphaNow (-1.0f);
        EXPECT_FLOAT_EQ (layer.getCurrentAlpha(), 0.0f);
        layer.fadeTo (false);
        EXPECT_FALSE (layer.isFading());
    }

    TEST (VintageLayer, TheLatestModeWinsEvenBeforeAFadeHasShownAFrame)
    {
        // The mode switched and switched back within one frame: the layer must end where the
        // latest mode wants it, not finish a fade nobody wants any more.
        for (auto startsShown : { true, false })
        {
            ModBackgroundLayer layer;
            layer.setAlphaNow (startsShown ? 1.0f : 0.0f);
            // The fade is reversed before any frame has run, so the second call must cancel the
            // first.
            layer.fadeTo (! startsShown);
            layer.fadeTo (startsShown);

            EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return ! layer.isFading(); }))
                << "the fade never stopped";
            // After the fade stops, five more frame intervals pass to show that nothing restarts
            // it and the alpha stays put.
            tolo::runMessageLoop (5 * EditorMetrics::frameIntervalMs);
            EXPECT_FLOAT_EQ (layer.getCurrentAlpha(), startsShown ? 1.0f : 0.0f) << (startsShown ? "shown" : "hidden");
        }
    }

    TEST (VintageLayer, DrawsThePictureAtHalfScaleOnlyWhenVisible)
    {
        juce::Image picture (juce::Image::ARGB, 40, 20, true);
        picture.clear (picture.getBounds(), juce::Colours::red);

        struct Case
        {
            float alpha;
            bool drawn;
        };
        // A layer at 0.001 counts as not visible and draws nothing, while 0.5 and 1 draw.
        for (const auto& c : {
                 Case { 0.0f, false },
                 Case { 0.001f, false },
                 Case { 0.5f, true },
                 Case { 1.0f, true } })
        {
            ModBackgroundLayer layer;
            layer.setBounds (0, 0, 40, 20);
            layer.setImage (picture);
            layer.setAlphaNow (c.alpha);

            juce::Image canvas (juce::Image::ARGB, 40, 20, true);
            {
                juce::Graphics g (canvas);
                layer.paintEntireComponent (g, false);
            }

            // (5, 5) falls inside the half-size picture drawn from the top-left corner, so it has
            // alpha exactly when the layer draws.
            EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha() > 0, c.drawn) << c.alpha;
            EXPECT_EQ (canvas.getPixelAt (30, 15).getAlpha(), 0) << c.alpha; // half size covers only 20 x 10
        }
    }
}
