#include "ModBackgroundLayer.h"

namespace
{
    constexpr int fadeMs = 150;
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
    alpha = juce::jlimit (0.0f, 1.0f, newAlpha);
    stopTimer();
    repaint();
}

void ModBackgroundLayer::fadeTo (bool on)
{
    const auto target = on ? 1.0f : 0.0f;

    if (juce::approximatelyEqual (alpha, target))
        return;

    fadeStart = alpha;
    fadeTarget = target;
    fadeDurationMs = fadeMs;
    fadeStartMs = (juce::int64) juce::Time::getMillisecondCounter();
    startTimer (tickIntervalMs);
}

void ModBackgroundLayer::updateFade (juce::int64 nowMs)
{
    const auto t = fadeDurationMs > 0 ? juce::jlimit (0.0f, 1.0f, (float) (nowMs - fadeStartMs) / (float) fadeDurationMs)
                                      : 1.0f;
    const auto eased = t * t * (3.0f - 2.0f * t);
    alpha = fadeStart + (fadeTarget - fadeStart) * eased;

    if (eased >= 1.0f)
        stopTimer();

    repaint();
}

void ModBackgroundLayer::timerCallback()
{
    updateFade ((juce::int64) juce::Time::getMillisecondCounter());
}

void ModBackgroundLayer::paint (juce::Graphics& g)
{
    if (! image.isValid() || alpha <= 0.001f || g.isClipEmpty())
        return;

    g.setOpacity (alpha);
    g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
}
