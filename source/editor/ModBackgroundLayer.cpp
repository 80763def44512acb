#include "editor/ModBackgroundLayer.h"

ModBackgroundLayer::ModBackgroundLayer() = default;

void ModBackgroundLayer::setImage (const juce::Image& newImage)
{
    image = PrescaledArtwork (newImage);
    repaint();
}

void ModBackgroundLayer::setAlphaNow (float newAlpha)
{
    fade.jumpTo (newAlpha);
}

void ModBackgroundLayer::fadeTo (bool on)
{
    const auto target = on ? 1.0f : 0.0f;

    // Compared with where a running fade is heading, so a reversal before its first frame
    // still turns it round.
    if (fade.isAnimating() ? juce::approximatelyEqual (fade.getTarget(), target)
                           : juce::approximatelyEqual (fade.getValue(), target))
        return;

    fade.animateTo (target);
}

void ModBackgroundLayer::paint (juce::Graphics& g)
{
    if (! image.isValid() || fade.getValue() <= 0.001f || g.isClipEmpty())
        return;

    g.setOpacity (fade.getValue());
    image.draw (g);
}
