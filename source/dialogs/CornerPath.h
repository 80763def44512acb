#pragma once

#include <juce_graphics/juce_graphics.h>

/** A rectangle whose four corners each carry their own radius (top-left, top-right,
    bottom-left, bottom-right), drawn as quadratic curves; each radius is held to
    0..half the shorter side. Buttons and overlays use it for segmented shapes. */
juce::Path cornerPath (juce::Rectangle<float> area, float topLeft, float topRight, float bottomLeft, float bottomRight);
