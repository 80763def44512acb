#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the invisible hit-box over the logo: only a soft dark highlight while hovered. */
class QorDSPHitboxLNF : public juce::LookAndFeel_V4
{
public:
    QorDSPHitboxLNF() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The highlight's alpha byte for a hover amount a (0..1). */
    static juce::uint8 highlightAlpha (float hoverAmount);
};
