/*
 * Paints the editor's background picture: a face with header strip, frame and screws, plus the
 * printed scales for the knobs, faders and LED meters, at the positions where the editor places
 * its controls. The image is twice the canvas size. The face texture is painted first in image
 * pixels; then a 2x transform is added, and every later painter works in canvas pixels. Fader
 * scales map a 0..1 proportion onto each thumb's travel, and meter scales take their rows,
 * thresholds and tones from LedMeterModel.
 */
#include "PanelArtwork.h"
#include "core/RatioTable.h"
#include "editor/LedMeterModel.h"
#include "widgets/Palette.h"

namespace tolo::artwork
{
    namespace
    {
        // The editor's canvas; the picture is painted at twice this size.
        constexpr float canvasWidth = 832.0f;
        constexpr float canvasHeight = 480.0f;
        constexpr float headerHeight = 64.0f;
        // Both canvas sizes are multiplied by this for the image, giving 1664 by 960.
        constexpr int pictureScale = 2;

        // Printed-ink colours the editor's own texts use too.
        const juce::Colour ink = Palette::dark;
        const juce::Colour green = Palette::green;
        const juce::Colour cream = Palette::lightText;
        const juce::Colour red = Palette::ledRed;
        const juce::Colour grey = Palette::disabledText;

        struct Finish
        {
            juce::Colour faceTop, faceBottom, headerTop, headerBottom, wellDark;
            // aged adds stains, specks, scratches and a darkened rim to the face texture.
            bool aged;
        };

        // Any finish other than vintage gets the plain colours, without ageing.
        Finish finishFor (PanelFinish f)
        {
            if (f == PanelFinish::vintage)
                return { juce::Colour (0xffe8dbbf), juce::Colour (0xffd2c19f), juce::Colour (0xff30281f),
                         juce::Colour (0xff1b1611), juce::Colour (0xff17120d), true };

            return { juce::Colour (0xffeeebe4), juce::Colour (0xffdcd8cf), juce::Colour (0xff282828),
                     juce::Colour (0xff161616), juce::Colour (0xff121212), false };
        }

        // Control positions of the editor's layout, in canvas pixels.
        struct Knob
        {
            juce::Point<float> centre;
            const char* caption;
            const char* scale[3];
            bool captionAbove;
        };

        // Each knob's three scale labels are printed at the left end, the middle and the right end
        // of its sweep.
        const Knob knobs[] = {
            { { 104.0f, 184.0f }, "INPUT", { "-30", "0", "+30" }, true },
            { { 104.0f, 344.0f }, "OUTPUT", { "-30", "0", "+30" }, true },
            { { 232.0f, 184.0f }, "ATTACK", { ".01", "25", "50" }, true },
            { { 232.0f, 344.0f }, "RELEASE", { "1", "100", "1.5k" }, true },
        };

        struct Fader
        {
            float left, top, width, height;
        };

        // Each fader's area in canvas pixels: left, top, width and height.
        constexpr Fader thresholdFader { 304.0f, 96.0f, 80.0f, 352.0f };
        constexpr Fader ratioFader { 424.0f, 176.0f, 48.0f, 272.0f };
        constexpr Fader pushFader { 488.0f, 176.0f, 48.0f, 272.0f };
        constexpr Fader glowFader { 552.0f, 176.0f, 48.0f, 272.0f };

        // The thumb centre travels from 32 px below the top to 48 px above the bottom.
        float travelTop (const Fader& f) { return f.top + 32.0f; }
        // Example for the threshold fader (top 96, height 352): the travel runs from y 128 to y
        // 400, and centreX is 304 + 40 = 344.
        float travelBottom (const Fader& f) { return f.top + f.height - 48.0f; }
        float centreX (const Fader& f) { return f.left + f.width * 0.5f; }
        float positionY (const Fader& f, float proportion)
        {
            // Proportion 0 is the bottom of the travel and 1 the top; the threshold fader at 0.5
            // gives 400 − 0.5 × 272 = 264.
            return travelBottom (f) - proportion * (travelBottom (f) - travelTop (f));
        }

        // LED meter areas; the LED layout inside them comes from LedMeterModel::geometryFor.
        const juce::Rectangle<float> grMeterBounds (648.0f, 128.0f, 48.0f, 272.0f);
        const juce::Rectangle<float> peakMeterBounds (728.0f, 128.0f, 48.0f, 272.0f);

        //==============================================================================
        void printText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                        juce::Rectangle<float> area, juce::Justification justification, bool engraved = true)
        {
            g.setFont (font);

            // A faint light edge under the print, as ink on a lit metal face shows.
            if (engraved)
            {
                // The light copy goes first, half a pixel lower, so the print covers all but its
                // lower edge.
                g.setColour (juce::Colours::white.withAlpha (0.55f));
                // The false argument keeps text that is too wide for its area from being cut short
                // with an ellipsis.
                g.drawText (text, area.translated (0.0f, 0.5f), justification, false);
            }

            g.setColour (colour);
            g.drawText (text, area, justification, false);
        }

        void fillCircle (juce::Graphics& g, juce::Point<float> c, float r)
        {
            g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
        }

        juce::Point<float> onDial (juce::Point<float> centre, float radius, float angleFromTop)
        {
            // Angle 0 points straight up, and positive angles turn clockwise on screen because y
            // grows downwards, so π/2 lands radius pixels to the right of the centre.
            return { centre.x + radius * std::sin (angleFromTop), centre.y - radius * std::cos (angleFromTop) };
        }

        //==============================================================================
        void paintFaceTexture (juce::Graphics& g, const Finish& finish, juce::Random& random)
        {
            // This is called before the scale transform, so sizes here are in image pixels.
            const auto w = (int) canvasWidth * pictureScale;
            const auto h = (int) canvasHeight * pictureScale;

            g.setGradientFill (juce::ColourGradient (finish.faceTop, 0.0f, 0.0f, finish.faceBottom, 0.0f, (float) h, false));
            g.fillAll();

            // Brushed grain: long, faint horizontal streaks.
            for (int y = 0; y < h; ++y)
            {
                // Five streaks per pixel row, 4800 in all. Each starts up to 200 px left of the
                // image, so streaks also run in from the left edge, and each is 150 to 850 px
                // long. Light streaks reach at most 0.05 alpha, dark ones 0.022.
                for (int s = 0; s < 5; ++s)
                {
                    const auto x = random.nextFloat() * (float) w - 200.0f;
                    const auto length = 150.0f + random.nextFloat() * 700.0f;
                    const auto light = random.nextBool();
                    g.setColour ((light ? juce::Colours::white : juce::Colours::black)
                                     .withAlpha ((light ? 0.05f : 0.022f) * random.nextFloat()));
                    g.fillRect (juce::Rectangle<float> (x, (float) y, length, 1.0f));
                }
            }

            // The plain finish stops here; only the aged one draws the next four layers.
            if (! finish.aged)
                return;

            // Age: uneven yellowing, a few stains, fine specks and a darker rim from years of handling.
            for (int i = 0; i < 70; ++i)
            {
                // 70 radial blotches of radius 30 to 250 px, each fading from a faint brown at its
                // centre to nothing at its edge.
                const juce::Point<float> c (random.nextFloat() * (float) w, random.nextFloat() * (float) h);
                const auto r = 30.0f + random.nextFloat() * 220.0f;
                const auto tone = juce::Colour (0xff8a6a3a).withAlpha (0.025f + 0.05f * random.nextFloat());
                g.setGradientFill (juce::ColourGradient (tone, c.x, c.y, tone.withAlpha (0.0f), c.x + r, c.y, true));
                g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
            }

            for (int i = 0; i < 1400; ++i)
            {
                // 1400 dark specks of radius 0.4 to 1.5 px.
                const juce::Point<float> c (random.nextFloat() * (float) w, random.nextFloat() * (float) h);
                g.setColour (juce::Colour (0xff3b2a17).withAlpha (0.05f + 0.14f * random.nextFloat()));
                fillCircle (g, c, 0.4f + random.nextFloat() * 1.1f);
            }

            for (int i = 0; i < 45; ++i)
            {
                // 45 thin light scratches, 20 to 110 px long, at random angles.
                const juce::Point<float> a (random.nextFloat() * (float) w, random.nextFloat() * (float) h);
                const auto angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
                const auto length = 20.0f + random.nextFloat() * 90.0f;
                g.setColour (juce::Colours::white.withAlpha (0.10f + 0.12f * random.nextFloat()));
                g.drawLine ({ a, a + juce::Point<float> (std::cos (angle), std::sin (angle)) * length }, 0.8f);
            }

            // A radial gradient centred a little below the middle, whose radius is the distance to
            // the top-left corner. It stays clear out to 60 % of that radius, then darkens towards
            // the rim.
            juce::ColourGradient rim (juce::Colours::transparentBlack, (float) w * 0.5f, (float) h * 0.55f,
                                      juce::Colour (0xff4a3010).withAlpha (0.30f), 0.0f, 0.0f, true);
            rim.addColour (0.6, juce::Colours::transparentBlack);
            g.setGradientFill (rim);
            g.fillAll();
        }

        void paintHeader (juce::Graphics& g, const ArtworkFonts& fonts, const Finish& finish, juce::Random& random)
        {
            // From here on, sizes are canvas pixels under the 2x transform; the strip spans the
            // header's full width and 64 px height.
            const juce::Rectangle<float> strip (0.0f, 0.0f, canvasWidth, headerHeight);
            g.setGradientFill (juce::ColourGradient (finish.headerTop, 0.0f, 0.0f, finish.headerBottom, 0.0f, headerHeight, false));
            g.fillRect (strip);

            // Fine anodised grain.
            for (float y = 0.0f; y < headerHeight; y += 0.5f)
            {
                // 128 grain lines, one every half canvas pixel, which is one image row under the
                // transform.
                g.setColour (juce::Colours::white.withAlpha (0.012f + 0.02f * random.nextFloat()));
                g.fillRect (juce::Rectangle<float> (random.nextFloat() * 300.0f, y, 400.0f + random.nextFloat() * 500.0f, 0.5f));
            }

            // Edge where the strip meets the face: a lit lip and a short shadow on the face.
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            // A 1 px lit lip at the top and a black line on the strip's last row, then a 9 px
            // shadow fading down onto the face.
            g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, canvasWidth, 1.0f));
            g.setColour (juce::Colours::black);
            g.fillRect (juce::Rectangle<float> (0.0f, headerHeight - 1.0f, canvasWidth, 1.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.32f), 0.0f, headerHeight,
                                                     juce::Colours::transparentBlack, 0.0f, headerHeight + 9.0f, false));
            g.fillRect (juce::Rectangle<float> (0.0f, headerHeight, canvasWidth, 9.0f));

            // Recessed tray the header buttons sit in.
            const juce::Rectangle<float> tray (166.0f, 10.0f, 624.0f, 44.0f);
            // The tray is filled dark, shaded again over its top 8 px, then given a faint lit
            // outline 0.6 px lower so it reads as sunk.
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRoundedRectangle (tray, 16.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), 0.0f, tray.getY(),
                                                     juce::Colours::transparentBlack, 0.0f, tray.getY() + 8.0f, false));
            g.fillRoundedRectangle (tray, 16.0f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.drawRoundedRectangle (tray.translated (0.0f, 0.6f), 16.0f, 0.8f);

            // The logo, inside the about panel's hit-box (32, 0, 128, 64).
            const juce::Rectangle<float> logoBox (32.0f, 0.0f, 128.0f, 64.0f);
            // The name, the 7 px lamp and the 3 px gap between them are centred as one block in
            // the logo box: logoLeft = 96 − (text width + 10) / 2.
            const auto logoFont = fonts.jostFont (40.0f);
            const auto logoWidth = logoFont.getStringWidthFloat ("Tolo");
            const auto dot = 7.0f;
            const auto logoLeft = logoBox.getCentreX() - (logoWidth + dot + 3.0f) * 0.5f;
            const juce::Rectangle<float> logoArea (logoLeft, 4.0f, logoWidth + 2.0f, 44.0f);

            g.setFont (logoFont);
            // A dark copy 1 px lower acts as a drop shadow under the cream name.
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawText ("Tolo", logoArea.translated (0.0f, 1.0f), juce::Justification::centredLeft, false);
            g.setColour (cream);
            g.drawText ("Tolo", logoArea, juce::Justification::centredLeft, false);

            // A green lamp after the name, the product's colour.
            const juce::Point<float> lamp (logoLeft + logoWidth + 3.0f + dot * 0.5f, 37.0f);
            // The lamp is centred after the name and the gap, at y 37: a faint green halo of
            // radius 6.3 under a 3.5 px bulb lit from its upper left.
            g.setColour (green.withAlpha (0.35f));
            fillCircle (g, lamp, dot * 0.9f);
            g.setGradientFill (juce::ColourGradient (green.brighter (0.6f), lamp.x - 1.0f, lamp.y - 1.5f, green.darker (0.3f),
                                                     lamp.x + dot * 0.5f, lamp.y + dot * 0.5f, true));
            fillCircle (g, lamp, dot * 0.5f);

            // The tagline spans the logo box widened by 8 px on each side and is printed flat,
            // without the light edge.
            printText (g, "CHARACTER COMPRESSOR", fonts.mediumFont (7.0f).withExtraKerningFactor (0.12f), grey,
                       { logoBox.getX() - 8.0f, 45.0f, logoBox.getWidth() + 16.0f, 10.0f }, juce::Justification::centred, false);
        }

        void paintFaceFrame (juce::Graphics& g)
        {
            // A bevelled inner border and four screws hold the face plate.
            const juce::Rectangle<float> frame (5.0f, headerHeight + 5.0f, canvasWidth - 10.0f, canvasHeight - headerHeight - 10.0f);
            // The frame is inset 5 px from the canvas edges and from the header; a dark line plus
            // a light one offset down and right make the bevel.
            g.setColour (juce::Colours::black.withAlpha (0.16f));
            g.drawRoundedRectangle (frame, 6.0f, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.drawRoundedRectangle (frame.translated (0.5f, 0.8f), 6.0f, 0.7f);

            // Screws sit 16 px in from the sides, at y 80 and 464, each 16 px inside the top and
            // bottom of the face.
            for (auto c : { juce::Point<float> (16.0f, 80.0f), juce::Point<float> (816.0f, 80.0f),
                            juce::Point<float> (16.0f, 464.0f), juce::Point<float> (816.0f, 464.0f) })
            {
                g.setColour (juce::Colours::black.withAlpha (0.22f));
                fillCircle (g, c.translated (0.0f, 0.8f), 5.6f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f3ef), c.x - 2.0f, c.y - 3.0f,
                                                         juce::Colour (0xff8a8780), c.x + 3.0f, c.y + 4.0f, false));
                fillCircle (g, c, 5.0f);
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                g.drawEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f, 0.6f);

                // The cross is built around the origin and rotated there by 0.35 rad before it is
                // moved to the screw, so it turns about its own middle.
                juce::Path cross;
                cross.addRectangle (-3.4f, -0.65f, 6.8f, 1.3f);
                cross.addRectangle (-0.65f, -3.4f, 1.3f, 6.8f);
                cross.applyTransform (juce::AffineTransform::rotation (0.35f).translated (c));
                g.setColour (juce::Colour (0xff3a3835));
                g.fillPath (cross);
            }
        }

        void paintKnobs (juce::Graphics& g, const ArtworkFonts& fonts, const Finish& finish)
        {
            // The sweep is 270 degrees, from 135 degrees left of the top to 135 degrees right of
            // it.
            constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
            constexpr float endAngle = 0.75f * juce::MathConstants<float>::pi;

            for (const auto& knob : knobs)
            {
                const auto c = knob.centre;

                // A shallow well the cap sits in.
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.30f), c.x, c.y - 44.0f,
                                                         juce::Colours::white.withAlpha (0.6f), c.x, c.y + 44.0f, false));
                // The well is a 44.5 px disc shaded dark at the top and light at the bottom, then
                // a 43 px fill in a slightly darker face tone, which leaves a 1.5 px shaded rim.
                fillCircle (g, c, 44.5f);
                g.setColour (finish.faceBottom.darker (0.08f));
                fillCircle (g, c, 43.0f);

                // Scale: 11 ticks through the knob's 270 degrees, longer at the ends and the centre.
                for (int i = 0; i <= 10; ++i)
                {
                    // 11 ticks 27 degrees apart. Ticks 0, 5 and 10 (both ends and the top) are
                    // major, reaching out to 54 px instead of 51.5, and are drawn thicker.
                    const auto angle = startAngle + (endAngle - startAngle) * (float) i / 10.0f;
                    const auto major = i == 0 || i == 5 || i == 10;
                    const auto inner = onDial (c, 47.0f, angle);
                    const auto outer = onDial (c, major ? 54.0f : 51.5f, angle);
                    g.setColour (ink);
                    g.drawLine ({ inner, outer }, major ? 1.6f : 1.0f);
                }

                const auto scaleFont = fonts.mediumFont (8.5f);
                const float labelAngles[] = { startAngle, 0.0f, endAngle };

                for (int i = 0; i < 3; ++i)
                {
                    // The middle label sits at radius 59 and the end labels at 62, each centred in
                    // a 30 by 10 box.
                    const auto p = onDial (c, i == 1 ? 59.0f : 62.0f, labelAngles[i]);
                    printText (g, knob.scale[i], scaleFont, ink, juce::Rectangle<float> (30.0f, 10.0f).withCentre (p),
                               juce::Justification::centred);
                }

                // The caption box is centred on the knob, 88 px above its centre.
                const juce::Rectangle<float> captionArea (c.x - 56.0f, c.y - 88.0f, 112.0f, 16.0f);
                printText (g, knob.caption, fonts.boldFont (12.5f).withExtraKerningFactor (0.16f), ink, captionArea,
                           juce::Justification::centred);
            }
        }

        void paintSlot (juce::Graphics& g, const Fader& f, const Finish& finish)
        {
            const auto x = centreX (f);
            // Plate and slot extend past the thumb travel by 14 and 8 px at each end; for the
            // threshold fader the plate spans y 114 to 414.
            const juce::Rectangle<float> plate (x - 9.0f, travelTop (f) - 14.0f, 18.0f, travelBottom (f) - travelTop (f) + 28.0f);

            g.setColour (juce::Colours::black.withAlpha (0.10f));
            g.fillRoundedRectangle (plate, 9.0f);
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.drawRoundedRectangle (plate.translated (0.0f, 0.7f), 9.0f, 0.7f);

            const juce::Rectangle<float> slot (x - 3.0f, travelTop (f) - 8.0f, 6.0f, travelBottom (f) - travelTop (f) + 16.0f);
            g.setColour (finish.wellDark);
            g.fillRoundedRectangle (slot, 3.0f);
            // The slot's inside is shaded left to right, from black to dark grey, 1 px in from its
            // sides and 1.5 px from its ends.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black, slot.getX(), 0.0f,
                                                     juce::Colour (0xff3a3a3a), slot.getRight(), 0.0f, false));
            g.fillRoundedRectangle (slot.reduced (1.0f, 1.5f), 2.0f);
        }

        void paintTick (juce::Graphics& g, float x0, float x1, float y, bool major)
        {
            g.setColour (ink.withAlpha (major ? 1.0f : 0.75f));
            // x0 and x1 may come in either order, because jmin and abs turn them into a left edge
            // and a width. Minor ticks are thinner and lighter.
            g.fillRect (juce::Rectangle<float> (juce::jmin (x0, x1), y - (major ? 0.6f : 0.45f), std::abs (x1 - x0), major ? 1.2f : 0.9f));
        }

        void paintFaders (juce::Graphics& g, const ArtworkFonts& fonts, const Finish& finish)
        {
            const auto scaleFont = fonts.mediumFont (8.5f);

            // Threshold: -50..0 dB, ticks every 5 dB, numbers every 10 dB on the left.
            paintSlot (g, thresholdFader, finish);
            // Eleven ticks, from 0 dB at the top to −50 at the bottom; for example, −20 gives
            // proportion 0.6 and y = 400 − 0.6 × 272 = 236.8. db % 10 is 0 for 0, −10, … −50, and
            // those get longer ticks and a number.
            for (int db = 0; db >= -50; db -= 5)
            {
                const auto y = positionY (thresholdFader, ((float) db + 50.0f) / 50.0f);
                const auto major = db % 10 == 0;
                const auto x = centreX (thresholdFader);
                paintTick (g, x - 24.0f, x - (major ? 12.0f : 16.0f), y, major);
                paintTick (g, x + (major ? 12.0f : 16.0f), x + 24.0f, y, major);

                if (major)
                    printText (g, juce::String (db), scaleFont, ink, { 278.0f, y - 5.0f, 30.0f, 10.0f },
                               juce::Justification::centredRight);
            }

            // The unit label sits 26 px above the top of the travel.
            printText (g, "dB", fonts.boldFont (8.0f), ink, { 278.0f, travelTop (thresholdFader) - 26.0f, 30.0f, 10.0f },
                       juce::Justification::centredRight);

            // Ratio: the seven ratios and SMASH at the eight positions, names to the left.
            paintSlot (g, ratioFader, finish);
            for (int i = 0; i < tolo::RatioTable::numChoices; ++i)
            {
                // Positions are spread so that index smashIndex lands at the top of the travel and
                // index 0 at the bottom.
                const auto y = positionY (ratioFader, (float) i / (float) tolo::RatioTable::smashIndex);
                const auto x = centreX (ratioFader);
                paintTick (g, x - 16.0f, x - 11.0f, y, true);
                paintTick (g, x + 11.0f, x + 16.0f, y, true);
                const auto smash = i == tolo::RatioTable::smashIndex;
                // The smash position is printed in bold red, and every other ratio in ink.
                printText (g, tolo::RatioTable::names[(size_t) i], smash ? fonts.boldFont (8.0f) : scaleFont, smash ? red : ink,
                           { 376.0f, y - 5.0f, 50.0f, 10.0f }, juce::Justification::centredRight);
            }

            // PUSH and GLOW: 0..100 %, numbers every 25 % on the right.
            for (const auto* f : { &pushFader, &glowFader })
            {
                paintSlot (g, *f, finish);
                for (int step = 0; step <= 8; ++step)
                {
                    // Nine ticks in 12.5 % steps. The even steps are major and numbered 0, 25, 50,
                    // 75 and 100 by the integer step × 100 / 8.
                    const auto y = positionY (*f, (float) step / 8.0f);
                    const auto major = step % 2 == 0;
                    const auto x = centreX (*f);
                    paintTick (g, x - 16.0f, x - (major ? 11.0f : 13.0f), y, major);
                    paintTick (g, x + (major ? 11.0f : 13.0f), x + 16.0f, y, major);

                    if (major)
                        printText (g, juce::String (step * 100 / 8), scaleFont, ink, { x + 19.0f, y - 5.0f, 24.0f, 10.0f },
                                   juce::Justification::centredLeft);
                }

                // The unit sits to the right of the slot, 30 px above the top of the travel.
                printText (g, "%", fonts.boldFont (8.0f), ink, { centreX (*f) + 19.0f, travelTop (*f) - 30.0f, 24.0f, 10.0f },
                           juce::Justification::centredLeft);
            }

            // Section title over the two saturation faders.
            const juce::Rectangle<float> title (pushFader.left, 150.0f, glowFader.left + glowFader.width - pushFader.left, 12.0f);
            // The title spans from PUSH's left edge at 488 to GLOW's right edge at 600, with the
            // word centred in it.
            printText (g, "COLOUR", fonts.boldFont (9.5f).withExtraKerningFactor (0.3f), green, title, juce::Justification::centred);
            // Measured with the same font and kerning as the print, so the rules fit the text's
            // real width.
            const auto textWidth = fonts.boldFont (9.5f).withExtraKerningFactor (0.3f).getStringWidthFloat ("COLOUR");
            g.setColour (green.withAlpha (0.8f));
            // Each 1 px rule runs from 6 px inside the title's edge to 6 px short of the text, a
            // width of 56 − textWidth / 2 − 12.
            g.fillRect (juce::Rectangle<float> (title.getX() + 6.0f, title.getCentreY() - 0.5f, title.getWidth() * 0.5f - textWidth * 0.5f - 12.0f, 1.0f));
            g.fillRect (juce::Rectangle<float> (title.getCentreX() + textWidth * 0.5f + 6.0f, title.getCentreY() - 0.5f,
                                                title.getWidth() * 0.5f - textWidth * 0.5f - 12.0f, 1.0f));
        }

        void paintMeter (juce::Graphics& g, const ArtworkFonts& fonts, const Finish& finish,
                         juce::Rectangle<float> bounds, LedMeterModel::Kind kind, const juce::String& title)
        {
            // Dark bezel the LEDs shine through.
            const auto bezel = bounds.expanded (2.0f, 3.0f);
            // The bezel extends the meter area by 2 px sideways and 3 px up and down. A light copy
            // 0.8 px lower gives it a lit lower lip; then come the dark well, a black-to-grey
            // shade over its top 14 px, and flat dark grey below that.
            g.setColour (juce::Colours::white.withAlpha (0.7f));
            g.fillRoundedRectangle (bezel.translated (0.0f, 0.8f), 7.0f);
            g.setColour (finish.wellDark);
            g.fillRoundedRectangle (bezel, 7.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, bezel.getY(),
                                                     juce::Colour (0xff262626), 0.0f, bezel.getY() + 14.0f, false));
            g.fillRoundedRectangle (bezel.reduced (1.2f), 6.0f);
            g.setColour (juce::Colour (0xff1e1e1e));
            g.fillRoundedRectangle (bezel.reduced (1.2f).withTrimmedTop (14.0f), 6.0f);

            // geometryFor lays out the LEDs for this meter size, and thresholdsFor gives one dB
            // value per LED.
            const auto geometry = LedMeterModel::geometryFor (bounds.getWidth(), bounds.getHeight());
            const auto& thresholds = LedMeterModel::thresholdsFor (kind);

            // Sockets under every LED.
            for (int row = 0; row < LedMeterModel::numLeds; ++row)
                for (auto x : { geometry.leftX, geometry.rightX })
                {
                    // One dark socket per LED in both columns, 0.6 px wider than the LED and
                    // centred on it.
                    const juce::Point<float> c (bounds.getX() + x + geometry.diameter * 0.5f,
                                                bounds.getY() + geometry.rowY (row) + geometry.diameter * 0.5f);
                    g.setColour (juce::Colours::black.withAlpha (0.8f));
                    fillCircle (g, c, geometry.diameter * 0.5f + 0.6f);
                }

            // Scale: the dB of each LED row, beside the meter, with a short pointer tick.
            const auto scaleFont = fonts.mediumFont (7.5f);
            for (int i = 0; i < LedMeterModel::numLeds; ++i)
            {
                // LED index i is mapped to its row with rowOf, so each label lines up with the row
                // where that LED is drawn.
                const auto row = LedMeterModel::rowOf (kind, i);
                const auto y = bounds.getY() + geometry.rowY (row) + geometry.diameter * 0.5f;
                const auto db = thresholds[(size_t) i];
                const auto left = bounds.getRight() + 3.0f;

                const auto tone = LedMeterModel::toneOf (kind, i);
                // Red and green tones print in those colours, and any other tone prints in ink.
                const auto colour = tone == LedMeterModel::Tone::red ? red : tone == LedMeterModel::Tone::green ? green
                                                                                                                : ink;

                // Gain-reduction thresholds print without their sign, and peak thresholds print as
                // they are. Gain reduction shows one decimal above −2 dB except at −1 (−1.5 prints
                // 1.5, −1 prints 1, −3 prints 3). Peak shows one decimal above −1 dB (−0.5 prints
                // −0.5, −6 prints −6).
                const auto text = kind == LedMeterModel::Kind::gainReduction ? juce::String (-db, db > -2.0f && db != -1.0f ? 1 : 0)
                                                                             : juce::String (db, db > -1.0f ? 1 : 0);
                // A 3 px tick starts 3 px right of the meter, and the label begins 1 px after the
                // tick.
                paintTick (g, left, left + 3.0f, y, true);
                printText (g, text, scaleFont, colour, { left + 4.0f, y - 5.0f, 26.0f, 10.0f }, juce::Justification::centredLeft);
            }

            // The title is centred 22 px above the meter in a box 16 px wider on each side; the
            // unit sits below the meter's lower right.
            printText (g, title, fonts.boldFont (11.0f).withExtraKerningFactor (0.12f), ink,
                       { bounds.getX() - 16.0f, bounds.getY() - 22.0f, bounds.getWidth() + 32.0f, 14.0f }, juce::Justification::centred);
            printText (g, "dB", fonts.boldFont (8.0f), ink, { bounds.getRight() + 7.0f, bounds.getBottom() + 4.0f, 26.0f, 10.0f },
                       juce::Justification::centredLeft);
        }

        void paintMaker (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            // A maker mark, right-aligned near the bottom-right corner in the logo's font.
            printText (g, "qorDSP", fonts.jostFont (13.0f), ink.withAlpha (0.85f), { 700.0f, 440.0f, 108.0f, 18.0f },
                       juce::Justification::centredRight);
        }
    }

    juce::Image paintBackground (const ArtworkFonts& fonts, PanelFinish panelFinish)
    {
        const auto finish = finishFor (panelFinish);
        juce::Image image (juce::Image::ARGB, (int) canvasWidth * pictureScale, (int) canvasHeight * pictureScale,
                           true, juce::SoftwareImageType());
        juce::Graphics g (image);

        // One seed per finish: the same source always gives the same grain.
        juce::Random random (panelFinish == PanelFinish::classic ? 0x7010 : 0x7011);

        // The texture goes first, in image pixels; everything after the transform is in canvas
        // pixels scaled by 2. The header grain draws from the same Random after the texture, so
        // its grain depends on how many numbers the texture used.
        paintFaceTexture (g, finish, random);

        g.addTransform (juce::AffineTransform::scale ((float) pictureScale));
        paintHeader (g, fonts, finish, random);
        paintFaceFrame (g);
        paintKnobs (g, fonts, finish);
        paintFaders (g, fonts, finish);
        // Both meters share one painter; kind selects the thresholds, the row order and the label
        // format.
        paintMeter (g, fonts, finish, grMeterBounds, LedMeterModel::Kind::gainReduction, "GR");
        paintMeter (g, fonts, finish, peakMeterBounds, LedMeterModel::Kind::peak, "OUTPUT");
        paintMaker (g, fonts);

        return image;
    }
}
