#include "editor/LedBar.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"

using namespace tolo;

LedBar::LedBar (MeterValues& meterValues, ChannelCount numChannels, LedMeterModel::Kind meterKind)
    : meters (meterValues), channelCount (std::move (numChannels)), kind (meterKind)
{
    lastCounter = meters.getUpdateCounter();
    level.fill (LedMeterModel::restLevel (kind));
    lastTaken = level;
    startTimer (EditorMetrics::frameIntervalMs);
}

LedBar::~LedBar()
{
    stopTimer();
}

float LedBar::takeHeld (int channel)
{
    return kind == LedMeterModel::Kind::gainReduction ? meters.takeHeldGainReductionDb (channel) : meters.takeHeldOutputPeakDb (channel);
}

void LedBar::timerCallback()
{
    // Both channels are taken, so a mono output's unused hold never lingers; a mono output
    // shows its one channel in both columns.
    const auto stereo = channelCount != nullptr && channelCount() > 1;
    const auto taken0 = takeHeld (0), taken1 = takeHeld (1);
    std::array<float, 2> values { taken0, stereo ? taken1 : taken0 };
    const auto counter = meters.getUpdateCounter();

    if (counter == lastCounter)
    {
        // No block since the last look: the columns keep what they last took (joined by a block
        // that landed just after that look read the counter), and after about 100 ms the audio
        // has stopped, so they fall back to rest and let the ballistics empty them.
        for (size_t ch = 0; ch < 2; ++ch)
            values[ch] = LedMeterModel::further (kind, lastTaken[ch], values[ch]);

        if (++staleTicks >= LedMeterModel::staleTickLimit)
            values.fill (LedMeterModel::restLevel (kind));
    }
    else
    {
        lastCounter = counter;
        staleTicks = 0;
    }

    lastTaken = values;

    for (size_t ch = 0; ch < 2; ++ch)
    {
        level[ch] = LedMeterModel::applyBallistics (kind, level[ch], LedMeterModel::sanitise (kind, values[ch]));

        // Only the LEDs that changed are painted again; a steady level repaints nothing.
        for (int i = 0; i < LedMeterModel::numLeds; ++i)
            if (LedMeterModel::easeBrightness (brightness[ch][(size_t) i], LedMeterModel::targetBrightness (kind, level[ch], i)))
                repaint (ledBounds ((int) ch, i).getSmallestIntegerContainer());
    }
}

juce::Rectangle<float> LedBar::ledBounds (int channel, int led) const
{
    const auto geometry = LedMeterModel::geometryFor ((float) getWidth(), (float) getHeight());
    const auto d = geometry.diameter;
    const auto x = channel == 0 ? geometry.leftX : geometry.rightX;
    const auto y = geometry.rowY (LedMeterModel::rowOf (kind, led));
    return juce::Rectangle<float> (x, y, d, d).reduced (juce::jmin (0.08f, d * 0.5f));
}

juce::Colour LedBar::ledColour (int led) const
{
    switch (LedMeterModel::toneOf (kind, led))
    {
        case LedMeterModel::Tone::amber: return Palette::ledAmber;
        case LedMeterModel::Tone::green: return Palette::green;
        case LedMeterModel::Tone::red: return Palette::ledRed;
        case LedMeterModel::Tone::white: break;
    }

    return Palette::ledWhite;
}

void LedBar::renderLedImages (float scale)
{
    // Every LED is painted at its own place in two whole-bar pictures, so each cut-out is
    // exactly that LED as a direct fill would have drawn it, edges included.
    const auto width = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    juce::Image unlitImage (juce::Image::ARGB, width, height, true), litImage (juce::Image::ARGB, width, height, true);
    juce::Graphics unlit (unlitImage), lit (litImage);
    unlit.addTransform (juce::AffineTransform::scale (scale));
    lit.addTransform (juce::AffineTransform::scale (scale));

    for (int i = 0; i < LedMeterModel::numLeds; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            unlit.setColour (Palette::ledUnlit);
            unlit.fillEllipse (ledBounds (ch, i));
            lit.setColour (ledColour (i));
            lit.fillEllipse (ledBounds (ch, i));
        }
    }

    for (int i = 0; i < LedMeterModel::numLeds; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& picture = ledPictures[(size_t) ch][(size_t) i];
            picture.area = ledBounds (ch, i).getSmallestIntegerContainer();
            const auto pixels = (picture.area.toFloat() * scale).getSmallestIntegerContainer().getIntersection (unlitImage.getBounds());
            picture.unlit = unlitImage.getClippedImage (pixels);
            picture.lit = litImage.getClippedImage (pixels);
            picture.placement = juce::AffineTransform::translation ((float) pixels.getX(), (float) pixels.getY()).scaled (1.0f / scale);
        }
    }

    picturesScale = scale;
    picturesSize = getLocalBounds().getBottomRight();
}

void LedBar::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! juce::approximatelyEqual (scale, picturesScale) || picturesSize != getLocalBounds().getBottomRight())
        renderLedImages (scale);

    // Pixel for pixel copies, each as small as its LED, which keeps their clipping cheap.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t i = 0; i < (size_t) LedMeterModel::numLeds; ++i)
        {
            const auto& picture = ledPictures[ch][i];

            if (! g.clipRegionIntersects (picture.area))
                continue;

            g.setOpacity (1.0f);
            g.drawImageTransformed (picture.unlit, picture.placement);

            if (const auto b = brightness[ch][i]; b > 0.001f)
            {
                g.setOpacity (b >= 1.0f ? 1.0f : (float) juce::jlimit (0, 255, juce::roundToInt (b * 255.0f)) / 255.0f);
                g.drawImageTransformed (picture.lit, picture.placement);
            }
        }
    }
}
