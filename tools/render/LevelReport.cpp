/*
 * Draws a render's level trace as one picture and encodes it as PNG. drawLevelReport writes the
 * caption text, then stacks two Plot areas over the same time span: levels on a fixed 0 to -60 dB
 * scale, and gain reduction on a scale rounded to the deepest value. The helpers turn seconds and
 * decibels into pixels through Plot, build stepped or centred paths with one step per trace point,
 * and draw the grids, time labels and legend. Fonts come from embedded font data. Each typeface is
 * built once and kept for later calls.
 */
#include "LevelReport.h"
#include <BinaryData.h>

namespace tolo::render
{
    namespace
    {
        // Opaque ARGB colours; the filled areas get their transparency where they are drawn.
        const juce::Colour background { 0xff1b1c1e };
        const juce::Colour panel { 0xff26282b };
        const juce::Colour grid { 0xff3a3d41 };
        const juce::Colour textColour { 0xfff2f0e9 };
        const juce::Colour dimText { 0xff9a9890 };
        const juce::Colour inputColour { 0xff6d7177 };
        const juce::Colour outputColour { 0xff21833c };
        const juce::Colour outputLine { 0xff4cc26b };
        const juce::Colour reductionColour { 0xffe0567a };
        const juce::Colour thresholdColour { 0xffe8a23a };

        // Typefaces are cached by the address of the embedded data, so each font's bytes are
        // turned into a typeface only on its first request. Later calls only set a new height.
        juce::Font font (const char* data, int size, float height)
        {
            static std::map<const char*, juce::Typeface::Ptr> typefaces;
            auto& typeface = typefaces[data];

            if (typeface == nullptr)
                typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

            return juce::Font (typeface).withHeight (height);
        }

        juce::Font regular (float height) { return font (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, height); }
        juce::Font bold (float height) { return font (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize, height); }

        /** Picks a tick spacing that gives about the wanted number of ticks. */
        double niceStep (double range, int wantedTicks)
        {
            // Example: 37 s and 10 ticks give raw 3.7 and magnitude 1, so the step is 5. With 0.4
            // s, raw is 0.04 and magnitude 0.01, so the step is 0.05. A tick count below 1 is
            // taken as 1. The range must be above zero for the logarithm.
            const auto raw = range / juce::jmax (1, wantedTicks);
            const auto magnitude = std::pow (10.0, std::floor (std::log10 (raw)));

            for (const auto multiple : { 1.0, 2.0, 5.0, 10.0 })
                if (raw <= multiple * magnitude)
                    return multiple * magnitude;

            return 10.0 * magnitude;
        }

        /** One plotting area: maps seconds and decibels onto its rectangle. */
        struct Plot
        {
            // seconds is the time at the right edge, topDb the level at the top edge and bottomDb
            // the level at the bottom edge.
            juce::Rectangle<float> area;
            double seconds;
            float topDb, bottomDb;

            // x is not clamped, but y is: a value below bottomDb, such as -100 dB silence on a -60
            // dB scale, sits on the bottom edge. Example in the levels plot (top 130, height 414):
            // -10 dB maps to 130 + 10/60 × 414 = 199.
            float x (double t) const { return area.getX() + (float) (t / seconds) * area.getWidth(); }
            float y (float db) const
            {
                const auto clamped = juce::jlimit (bottomDb, topDb, db);
                return area.getY() + (topDb - clamped) / (topDb - bottomDb) * area.getHeight();
            }
        };

        void drawGrid (juce::Graphics& g, const Plot& plot, float dbStep, const juce::String& unit)
        {
            g.setColour (panel);
            g.fillRoundedRectangle (plot.area.expanded (10.0f), 8.0f);

            g.setFont (regular (15.0f));

            // Steps down from the top by dbStep. The 0.01 slack keeps the bottom line despite
            // float rounding. Labels are rounded to whole dB and right-aligned in a box 88 px left
            // of the area.
            for (auto db = plot.topDb; db >= plot.bottomDb - 0.01f; db -= dbStep)
            {
                const auto y = plot.y (db);
                g.setColour (grid);
                g.drawHorizontalLine (juce::roundToInt (y), plot.area.getX(), plot.area.getRight());
                g.setColour (dimText);
                g.drawText (juce::String (juce::roundToInt (db)) + unit,
                            juce::Rectangle<float> (plot.area.getX() - 88.0f, y - 9.0f, 70.0f, 18.0f),
                            juce::Justification::centredRight);
            }

            // Uses the same niceStep call as drawTimeAxis, so the vertical lines fall under the
            // time labels. The 1e-9 slack keeps the final tick.
            const auto step = niceStep (plot.seconds, 10);

            for (double t = 0.0; t <= plot.seconds + 1e-9; t += step)
            {
                const auto x = plot.x (t);
                g.setColour (grid);
                g.drawVerticalLine (juce::roundToInt (x), plot.area.getY(), plot.area.getBottom());
            }
        }

        void drawTimeAxis (juce::Graphics& g, const Plot& plot)
        {
            const auto step = niceStep (plot.seconds, 10);
            g.setFont (regular (15.0f));
            g.setColour (dimText);

            // Labels get one decimal when ticks are less than a second apart, so 0.5 s steps do
            // not all round to whole seconds.
            for (double t = 0.0; t <= plot.seconds + 1e-9; t += step)
                g.drawText (juce::String (t, step < 1.0 ? 1 : 0) + " s",
                            juce::Rectangle<float> (plot.x (t) - 40.0f, plot.area.getBottom() + 14.0f, 80.0f, 18.0f),
                            juce::Justification::centred);
        }

        // Each value is held flat over its own span, from i × secondsPerPoint to the next point.
        // Both ends drop to baseDb and the path is closed, so filling it shades between the steps
        // and the baseline.
        juce::Path areaUnder (const Plot& plot, const std::vector<float>& values, double secondsPerPoint, float baseDb)
        {
            juce::Path path;
            path.startNewSubPath (plot.x (0.0), plot.y (baseDb));

            for (size_t i = 0; i < values.size(); ++i)
            {
                const auto t0 = (double) i * secondsPerPoint;
                path.lineTo (plot.x (t0), plot.y (values[i]));
                path.lineTo (plot.x (t0 + secondsPerPoint), plot.y (values[i]));
            }

            path.lineTo (plot.x ((double) values.size() * secondsPerPoint), plot.y (baseDb));
            path.closeSubPath();
            return path;
        }

        // Points sit at the middle of each span, so the line runs through the centres of the steps
        // drawn by areaUnder. No values give an empty path.
        juce::Path lineThrough (const Plot& plot, const std::vector<float>& values, double secondsPerPoint)
        {
            juce::Path path;

            for (size_t i = 0; i < values.size(); ++i)
            {
                const auto point = juce::Point<float> (plot.x (((double) i + 0.5) * secondsPerPoint), plot.y (values[i]));

                if (i == 0)
                    path.startNewSubPath (point);
                else
                    path.lineTo (point);
            }

            return path;
        }

        // Entries run left to right. Each one moves x on by its 30 px swatch and label, the
        // label's measured width, and a 28 px gap.
        void drawLegend (juce::Graphics& g, juce::Point<float> at, const std::vector<std::pair<juce::Colour, juce::String>>& entries)
        {
            g.setFont (regular (16.0f));

            for (const auto& [colour, label] : entries)
            {
                g.setColour (colour);
                g.fillRoundedRectangle (at.x, at.y + 4.0f, 22.0f, 10.0f, 3.0f);
                g.setColour (textColour);
                const auto width = g.getCurrentFont().getStringWidthFloat (label);
                g.drawText (label, juce::Rectangle<float> (at.x + 30.0f, at.y, width + 4.0f, 18.0f), juce::Justification::centredLeft);
                at.x += 30.0f + width + 28.0f;
            }
        }
    }

    juce::Image drawLevelReport (const LevelTrace& trace, const ReportCaption& caption, int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);

        // The width of both plots in time. The 0.001 s floor keeps Plot::x and niceStep away from
        // dividing by zero, or taking a logarithm of zero, when the trace is empty.
        const auto seconds = juce::jmax (trace.secondsPerPoint * (double) trace.gainReductionDb.size(), 0.001);
        // The left margin leaves room for the dB labels drawn 88 px left of each plot.
        const auto left = 110.0f, right = (float) width - 40.0f;

        // Title and the numbers a producer asks for first.
        g.setColour (textColour);
        g.setFont (bold (30.0f));
        g.drawText (caption.title, juce::Rectangle<float> (left - 10.0f, 22.0f, right - left, 36.0f), juce::Justification::centredLeft);
        g.setFont (regular (17.0f));
        g.setColour (dimText);
        g.drawText (caption.settings, juce::Rectangle<float> (left - 10.0f, 60.0f, right - left, 22.0f), juce::Justification::centredLeft);

        g.setColour (textColour);
        g.setFont (regular (17.0f));
        // Gain reduction is stored as a negative number but shown as a positive one.
        g.drawText ("deepest " + juce::String (std::abs (caption.deepestGainReductionDb), 1) + " dB    average "
                        + juce::String (std::abs (caption.averageGainReductionDb), 1) + " dB of gain reduction",
                    juce::Rectangle<float> (left, 60.0f, right - left, 22.0f), juce::Justification::centredRight);

        // Levels: input as a grey area, output as a green line over it, the threshold dashed.
        const auto levelsTop = 130.0f;
        // The levels plot takes 46% of the image height, 414 px at the default 900.
        const auto levelsHeight = (float) height * 0.46f;
        const Plot levels { { left, levelsTop, right - left, levelsHeight }, seconds, 0.0f, -60.0f };
        drawGrid (g, levels, 6.0f, " dB");

        {
            // The clip keeps fills and clamped values inside the plot. ScopedSaveState removes it
            // at the end of the block, so the labels and legend drawn afterwards are not cut off.
            const juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (levels.area.toNearestInt());
            g.setColour (inputColour.withAlpha (0.55f));
            // Input is filled first and the translucent output on top, so where they differ the
            // grey input shows above the output.
            g.fillPath (areaUnder (levels, trace.inputPeakDb, trace.secondsPerPoint, -60.0f));
            g.setColour (outputColour.withAlpha (0.35f));
            g.fillPath (areaUnder (levels, trace.outputPeakDb, trace.secondsPerPoint, -60.0f));
            g.setColour (outputLine);
            g.strokePath (lineThrough (levels, trace.outputPeakDb, trace.secondsPerPoint), juce::PathStrokeType (1.6f));

            juce::Path threshold;
            threshold.startNewSubPath (levels.area.getX(), levels.y (caption.thresholdDb));
            threshold.lineTo (levels.area.getRight(), levels.y (caption.thresholdDb));
            const float dashes[] { 10.0f, 6.0f };
            // The same path is both source and destination: the line becomes a dashed outline that
            // is filled, not stroked.
            juce::PathStrokeType (2.0f).createDashedStroke (threshold, threshold, dashes, 2);
            g.setColour (thresholdColour);
            g.fillPath (threshold);
        }

        g.setColour (thresholdColour);
        g.setFont (regular (15.0f));
        // Placed just above the right end of the threshold line. Through the clamped y, a
        // threshold below -60 dB is labelled at the bottom edge.
        g.drawText ("threshold " + juce::String (caption.thresholdDb, 1) + " dB",
                    juce::Rectangle<float> (right - 220.0f, levels.y (caption.thresholdDb) - 22.0f, 210.0f, 18.0f),
                    juce::Justification::centredRight);

        drawLegend (g, { left, levelsTop - 34.0f },
                    { { inputColour, "input peak" }, { outputLine, "output peak" }, { thresholdColour, "threshold" }, { reductionColour, "gain reduction" } });

        // Gain reduction hangs down from 0 dB, on a scale that fits the deepest value.
        const auto reductionTop = levelsTop + levelsHeight + 50.0f;
        // Example: a deepest reduction of -13.2 dB gives ceil(13.2 / 6) = 3, so an 18 dB scale
        // with 3 dB gridlines. The scale always has six intervals and is at least 6 dB deep.
        const auto deepest = juce::jmax (6.0f, 6.0f * std::ceil (std::abs (caption.deepestGainReductionDb) / 6.0f));
        // Below the levels plot and its 50 px gap, leaving 60 px for the time labels. At 900 px
        // high: top 594, height 246.
        const Plot reduction { { left, reductionTop, right - left, (float) height - reductionTop - 60.0f }, seconds, 0.0f, -deepest };
        drawGrid (g, reduction, deepest / 6.0f, " dB");

        {
            const juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (reduction.area.toNearestInt());
            g.setColour (reductionColour.withAlpha (0.5f));
            g.fillPath (areaUnder (reduction, trace.gainReductionDb, trace.secondsPerPoint, 0.0f));
            g.setColour (reductionColour);
            g.strokePath (lineThrough (reduction, trace.gainReductionDb, trace.secondsPerPoint), juce::PathStrokeType (1.4f));
        }

        // Only the lower plot gets time labels, as both plots share one time span.
        drawTimeAxis (g, reduction);
        return image;
    }

    juce::String writeLevelReport (juce::OutputStream& out, const LevelTrace& trace, const ReportCaption& caption)
    {
        juce::PNGImageFormat format;

        // Draws at the default 1600 × 900. A failure from the PNG encoder becomes the one returned
        // message.
        if (! format.writeImageToStream (drawLevelReport (trace, caption), out))
            return "cannot encode the report";

        return {};
    }
}
