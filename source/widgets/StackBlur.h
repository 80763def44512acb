#pragma once

#include <juce_graphics/juce_graphics.h>

/** Blurs the image in place with the StackBlur algorithm: a horizontal pass, then a vertical
    one, over every channel of its pixels (ARGB, RGB or single-channel). The radius is held
    to 2..254, the range the algorithm's tables cover. */
void stackBlur (juce::Image& image, int radius);
