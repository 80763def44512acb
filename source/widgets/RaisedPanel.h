#pragma once

#include "widgets/PanelStyle.h"

/** Paints a shadowed, rounded, gradient-filled panel over area, clipped to its own shape. */
void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelStyle& style);

/** Draws one blurred shadow of a panel over area with the context's current colour; the
    shadow's own colour only contributes its alpha. Nothing when that alpha is 0. */
void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, const ShadowLayer& shadow);

/** The blurred shadow image of a rounded rectangle of the given size, with a margin of
    2 * blurRadius + 6 pixels on every side. Each distinct size, corner radius, blur radius
    and colour is rendered once per process and shared by every panel that asks for it. */
juce::Image getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** How many distinct shadow images have been rendered so far. */
size_t getShadowCacheSize();
