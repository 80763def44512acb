/*
 * Paints knob and fader cap images in code, at whatever size the artwork needs. tonesFor picks one
 * of two tone sets by cap colour, and radial turns a list of stops into a circular gradient. Both
 * painters layer shapes back to front, so each later fill covers part of the one before. The knob
 * is drawn on a 224-unit grid centred at 112 and scaled to the image, while the fader cap is drawn
 * directly in image pixels.
 */
#include "CapArtwork.h"
#include "widgets/Palette.h"

namespace tolo::artwork
{
    namespace
    {
        struct CapTones
        {
            juce::Colour skirtLight, skirtDark, face, faceLight, faceDark, pointer;
        };

        // Any colour other than green gets the dark tones.
        CapTones tonesFor (CapColour colour)
        {
            if (colour == CapColour::green)
                return { juce::Colour (0xff1f7a39), juce::Colour (0xff0d3d1b), Palette::green,
                         juce::Colour (0xff3aa75a), juce::Colour (0xff17612c), Palette::lightText };

            return { juce::Colour (0xff3a3a3a), juce::Colour (0xff0e0e0e), Palette::dark,
                     Palette::darkHover, Palette::darkText, Palette::lightText };
        }

        void fillCircle (juce::Graphics& g, float cx, float cy, float r)
        {
            g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        }

        // The gradient runs from the centre out to a point r to the right, so stop positions are
        // fractions of the radius. The constructor needs two end colours, so it is seeded with the
        // first stop and cleared before every stop is added. stops must not be empty, because the
        // first one is read unconditionally.
        juce::ColourGradient radial (float cx, float cy, float r, std::initializer_list<std::pair<double, juce::Colour>> stops)
        {
            auto first = *stops.begin();
            juce::ColourGradient grad (first.second, cx, cy, first.second, cx + r, cy, true);
            grad.clearColours();

            for (auto& s : stops)
                grad.addColour (s.first, s.second);

            return grad;
        }
    }

    juce::Image paintKnobCap (CapColour colour, int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        // Drawn on a 224-pixel grid and scaled, so the small cap is the same cap.
        const auto unit = (float) size / 224.0f;
        // Example: size 112 gives unit 0.5, so the grid centre at 112 lands on pixel 56.
        g.addTransform (juce::AffineTransform::scale (unit));

        const auto tones = tonesFor (colour);
        constexpr float c = 112.0f;
        constexpr float skirt = 82.0f;
        constexpr float faceRadius = 63.0f;

        // Soft contact shadow, all round, so it survives rotation.
        g.setGradientFill (radial (c, c + 2.0f, 110.0f, { { 0.0, juce::Colours::black.withAlpha (0.55f) }, { 0.70, juce::Colours::black.withAlpha (0.42f) }, { 0.84, juce::Colours::black.withAlpha (0.12f) }, { 1.0, juce::Colours::transparentBlack } }));
        // Radius 110 leaves 2 units of margin at the sides; the shadow sits 2 units low, so its
        // bottom reaches the edge of the 224 grid.
        fillCircle (g, c, c + 2.0f, 110.0f);

        // Knurled skirt: fine ridges that turn with the cap like a real machined edge.
        g.setGradientFill (radial (c, c, skirt, { { 0.0, tones.skirtLight }, { 0.78, tones.skirtLight }, { 1.0, tones.skirtDark } }));
        fillCircle (g, c, c, skirt);

        // There are 72 ridges of 5 degrees each. A dark wedge covers 45 % of each pitch, and a lit
        // sliver sits from 50 % to 62 %. With inner proportion 0.84, each piece is a ring segment
        // on radius 81, about 13 units deep, leaving the middle for the shoulder and the face.
        constexpr int ridges = 72;
        for (int i = 0; i < ridges; ++i)
        {
            const auto a = juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
            juce::Path ridge;
            ridge.addPieSegment (c - skirt + 1.0f, c - skirt + 1.0f, 2.0f * (skirt - 1.0f), 2.0f * (skirt - 1.0f),
                                 a, a + juce::MathConstants<float>::twoPi / (float) ridges * 0.45f, 0.84f);
            g.setColour (juce::Colours::black.withAlpha (0.30f));
            g.fillPath (ridge);

            juce::Path lit;
            lit.addPieSegment (c - skirt + 1.0f, c - skirt + 1.0f, 2.0f * (skirt - 1.0f), 2.0f * (skirt - 1.0f),
                               a + juce::MathConstants<float>::twoPi / (float) ridges * 0.5f,
                               a + juce::MathConstants<float>::twoPi / (float) ridges * 0.62f, 0.84f);
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.fillPath (lit);
        }

        // A dark rim at the skirt's full radius of 82, drawn over the ridge ends.
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.drawEllipse (c - skirt, c - skirt, 2.0f * skirt, 2.0f * skirt, 2.0f);

        // Shoulder between skirt and face: a bright chamfer ring.
        g.setGradientFill (radial (c, c, faceRadius + 7.0f, { { 0.0, tones.faceLight }, { 0.86, tones.faceLight }, { 0.93, tones.faceLight.brighter (0.25f) }, { 1.0, tones.skirtDark } }));
        // Radius 70 against the face's 63 leaves a 7-unit ring showing once the face is painted
        // over it.
        fillCircle (g, c, c, faceRadius + 7.0f);

        // Spun face: the base tone with fine concentric turning marks.
        g.setGradientFill (radial (c, c, faceRadius, { { 0.0, tones.faceLight }, { 0.35, tones.face }, { 0.85, tones.face }, { 1.0, tones.faceDark } }));
        fillCircle (g, c, c, faceRadius);

        // A fixed seed plus the enum value gives each colour different but repeatable grain. The
        // loop draws 46 rings, from radius 3 up to 61.5 in steps of 1.3. Each ring is randomly
        // lighter or darker, at an alpha between 0.025 and 0.06.
        juce::Random grain (0x70106 + (int) colour);
        for (float r = 3.0f; r < faceRadius - 1.0f; r += 1.3f)
        {
            const auto lighter = grain.nextBool();
            g.setColour ((lighter ? juce::Colours::white : juce::Colours::black).withAlpha (0.025f + 0.035f * grain.nextFloat()));
            g.drawEllipse (c - r, c - r, 2.0f * r, 2.0f * r, 0.8f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawEllipse (c - faceRadius, c - faceRadius, 2.0f * faceRadius, 2.0f * faceRadius, 1.5f);

        // Pointer: an inlaid cream line from the centre boss to the skirt, at 12 o'clock.
        const juce::Line<float> pointer (c, c - 22.0f, c, c - skirt + 5.0f);
        // The pointer runs from 22 units above the centre (y 90) to 5 units inside the skirt edge
        // (y 35). withShortenedStart (-1) lengthens it by 1 unit at the start for the 10-unit
        // shadow under the 6.5-unit line. A thin highlight 1.2 units to the left gives the line a
        // lit edge.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine (pointer.withShortenedStart (-1.0f), 10.0f);
        g.setColour (tones.pointer);
        g.drawLine (pointer, 6.5f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawLine (pointer.getStartX() - 1.2f, pointer.getStartY(), pointer.getEndX() - 1.2f, pointer.getEndY(), 1.4f);

        // Centre boss.
        g.setGradientFill (radial (c, c, 14.0f, { { 0.0, tones.faceDark }, { 0.75, tones.faceDark.darker (0.3f) }, { 1.0, tones.faceLight } }));
        // A boss of radius 14 at the centre, painted last so it sits on top of the face and its
        // grain.
        fillCircle (g, c, c, 14.0f);

        return image;
    }

    juce::Image paintFaderCap (CapColour colour, int width, int height)
    {
        // Unlike the knob, the fader cap has no scale transform: every size below is in image
        // pixels.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        const auto tones = tonesFor (colour);
        const auto w = (float) width;
        const auto h = (float) height;
        // The body is inset 1.5 px on every side, so the 1.6 px outline drawn last stays inside
        // the image.
        const juce::Rectangle<float> body (1.5f, 1.5f, w - 3.0f, h - 3.0f);
        constexpr float radius = 9.0f;

        // Body: lit from above, the lower half curving away into shade.
        juce::ColourGradient shade (tones.faceLight, 0.0f, body.getY(), tones.skirtDark, 0.0f, body.getBottom(), false);
        // Vertical shade from faceLight at the top to skirtDark at the bottom, with face and
        // faceDark close together at 0.42 and 0.58 so the tone turns darker just below the middle.
        shade.addColour (0.42, tones.face);
        shade.addColour (0.58, tones.faceDark);
        g.setGradientFill (shade);
        g.fillRoundedRectangle (body, radius);

        // Side shading, so the cap reads as a solid block and not a flat label.
        juce::ColourGradient sides (juce::Colours::black.withAlpha (0.35f), body.getX(), 0.0f,
                                    juce::Colours::black.withAlpha (0.35f), body.getRight(), 0.0f, false);
        // The sides are dark only within 12 % of either edge and clear in between.
        sides.addColour (0.12, juce::Colours::transparentBlack);
        sides.addColour (0.88, juce::Colours::transparentBlack);
        g.setGradientFill (sides);
        g.fillRoundedRectangle (body, radius);

        // Grip ridges above and below the centre line.
        const auto ridgeLeft = body.getX() + 7.0f;
        const auto ridgeRight = body.getRight() - 7.0f;
        for (int i = 0; i < 4; ++i)
        {
            for (auto sign : { -1.0f, 1.0f })
            {
                // Four ridges on each side of the centre, at 12, 19, 26 and 33 px from h / 2,
                // fixed in pixels whatever the height. Each ridge is a 2 px dark line with a 1.2
                // px light line just below it.
                const auto y = h * 0.5f + sign * (12.0f + (float) i * 7.0f);
                g.setColour (juce::Colours::black.withAlpha (0.38f));
                g.fillRect (juce::Rectangle<float> (ridgeLeft, y - 1.5f, ridgeRight - ridgeLeft, 2.0f));
                g.setColour (juce::Colours::white.withAlpha (0.13f));
                g.fillRect (juce::Rectangle<float> (ridgeLeft, y + 0.5f, ridgeRight - ridgeLeft, 1.2f));
            }
        }

        // Centre line: the mark the scale is read against.
        const juce::Rectangle<float> line (body.getX() + 3.0f, h * 0.5f - 3.0f, body.getWidth() - 6.0f, 6.0f);
        // A 6 px tall pointer band spans the body, 3 px in from each side, over a shadow 1.5 px
        // taller above and below.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (line.expanded (0.0f, 1.5f));
        g.setColour (tones.pointer);
        g.fillRect (line);

        // Top edge highlight and outline.
        g.setColour (juce::Colours::white.withAlpha (0.28f));
        // The highlight stops short of the rounded corners by the corner radius at each end.
        g.drawLine (body.getX() + radius, body.getY() + 1.2f, body.getRight() - radius, body.getY() + 1.2f, 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (body, radius, 1.6f);

        return image;
    }
}
