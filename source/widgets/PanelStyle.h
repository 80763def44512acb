#pragma once

#include <juce_graphics/juce_graphics.h>

/** One blurred shadow under a raised panel. Only the colour's alpha reaches the screen. */
struct ShadowLayer
{
    juce::Colour colour;
    int blurRadius = 0;
    float spread = 0.0f; // added on every side of the panel
    float offsetY = 0.0f; // moves the shadow down
};

/** The look of a raised panel: two shadows, a vertical body gradient, a top highlight band,
    a bottom shade band and a one-line border. */
struct PanelStyle
{
    ShadowLayer shadowA, shadowB;
    juce::Colour fillTop, fillBottom, outline, highlight, shade;
    float cornerRadius = 18.0f;
    float outlineThickness = 1.0f;
};

/** The dark panel of the dialogs and the fold-out panels. */
PanelStyle defaultPanelStyle();

/** A lighter panel tinted from a base colour (the preset browser uses "FF4C4C4C"). */
PanelStyle tintedPanelStyle (juce::Colour base);
