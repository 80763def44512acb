#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolo::artwork
{
    enum class CapColour
    {
        green,
        black
    };

    /** A round knob cap, pointer at 12 o'clock, on a transparent square of the given size.
        All shading is rotationally symmetric so that the cap still looks lit from the same
        side when the editor turns the picture. */
    juce::Image paintKnobCap (CapColour colour, int size);

    /** A fader cap with its centre line, filling the whole image. */
    juce::Image paintFaderCap (CapColour colour, int width, int height);
}
