#include "ModBackgroundLayer.h"

namespace
{
    constexpr float fadeMs = 150.0f;
    constexpr int tickIntervalMs = 16;
}

ModBackgroundLayer::ModBackgroundLayer() = default;

ModBackgroundLayer::~ModBackgroundLayer()
{
    stopTimer();
}

void ModBackgroundLayer::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

void ModBackgroundLayer::setAlphaNow (float newAlpha)
{
    fade.jumpTo (juce::jlimit (0.0f, 1.0f, newAlpha));
    stopTimer();
    repaint();
}

void ModBackgroundLayer::fadeTo (bool on)
{
    const auto target = on ? 1.0f : 0.0f;

    if (juce::approximatelyEqual (fade.getValue(), target))
        return;

    fade.start (target, juce::Time::getMillisecondCounter(), fadeMs);
    startTimer (tickIntervalMs);
}

void ModBackgroundLayer::updateFade (juce::int64 nowMs)
{
    if (fade.update ((juce::uint32) nowMs))
        stopTimer();

    repaint();
}

void ModBackgroundLayer::timerCallback()
{
    updateFade ((juce::int64) juce::Time::getMillisecondCounter());
}

void ModBackgroundLayer::paint (juce::Graphics& g)
{
    if (! image.isValid() || fade.getValue() <= 0.001f || g.isClipEmpty())
        return;

    g.setOpacity (fade.getValue());
    g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
}
