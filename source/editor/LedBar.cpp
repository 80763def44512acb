#include "editor/LedBar.h"
#include "editor/EditorMetrics.h"
#include "editor/Palette.h"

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

    auto changed = false;

    for (size_t ch = 0; ch < 2; ++ch)
    {
        level[ch] = LedMeterModel::applyBallistics (kind, level[ch], LedMeterModel::sanitise (kind, values[ch]));

        for (int i = 0; i < LedMeterModel::numLeds; ++i)
            changed = LedMeterModel::easeBrightness (brightness[ch][(size_t) i],
                                                     LedMeterModel::targetBrightness (kind, level[ch], i))
                      || changed;
    }

    if (changed)
        repaint();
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

void LedBar::paint (juce::Graphics& g)
{
    const auto geometry = LedMeterModel::geometryFor ((float) getWidth(), (float) getHeight());
    const auto d = geometry.diameter;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (int i = 0; i < LedMeterModel::numLeds; ++i)
    {
        const auto y = geometry.rowY (LedMeterModel::rowOf (kind, i));

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto x = ch == 0 ? geometry.leftX : geometry.rightX;
            const auto led = juce::Rectangle<float> (x, y, d, d).reduced (juce::jmin (0.08f, d * 0.5f));
            const auto b = brightness[ch][(size_t) i];

            g.setColour (Palette::ledUnlit);
            g.fillEllipse (led);

            if (b > 0.001f)
            {
                const auto alpha = b >= 1.0f ? 255 : juce::jlimit (0, 255, juce::roundToInt (b * 255.0f));
                g.setColour (ledColour (i).withAlpha ((juce::uint8) alpha));
                g.fillEllipse (led);
            }
        }
    }
}
