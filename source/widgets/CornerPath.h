#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** A rectangle whose four corners each carry their own radius (top-left, top-right,
    bottom-left, bottom-right), drawn as quadratic curves; each radius is held to
    0..half the shorter side. Buttons and overlays use it for segmented shapes. */
juce::Path cornerPath (juce::Rectangle<float> area, float topLeft, float topRight, float bottomLeft, float bottomRight);

/** The outline of a button or overlay with corner radii (top-left, top-right, bottom-left,
    bottom-right): a plain rectangle when all are 0, a rounded rectangle when all are equal,
    otherwise the corner path above. */
juce::Path cornerShape (juce::Rectangle<float> area, const std::array<float, 4>& radii);
