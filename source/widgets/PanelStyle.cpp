/*
 * Builds the two panel looks: a fixed dark style, and a style tinted from a base colour by
 * lightening or darkening its RGB channels.
 */
#include "widgets/PanelStyle.h"

namespace
{
    // Both keep the alpha out of it and truncate, as the tinted panel's colours are defined.
    juce::Colour brighterBy (juce::Colour c, float k)
    {
        // Moves each channel toward 255 by dividing its distance from 255 by 1+k. With k 0.24 a
        // channel of 76 becomes 255 - 179/1.24 ≈ 110.6, truncated to 110.
        const auto channel = [k] (juce::uint8 v)
        { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + k)); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
    }

    juce::Colour darkerBy (juce::Colour c, float k)
    {
        // Divides each channel by 1+k: 76 with k 0.24 gives 61.3, truncated to 61.
        const auto channel = [k] (juce::uint8 v)
        { return (juce::uint8) ((float) v / (1.0f + k)); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
    }
}

PanelStyle defaultPanelStyle()
{
    PanelStyle s;
    s.shadowA = { juce::Colours::black.withAlpha ((juce::uint8) 122), 52, 8.0f, 16.0f };
    s.shadowB = { juce::Colours::black.withAlpha ((juce::uint8) 59), 32, 4.0f, 5.0f };
    s.fillTop = juce::Colour (0xde0f0f12); // RGBA 0.06, 0.06, 0.07, 0.87
    s.fillBottom = juce::Colour (0xd1030305); // RGBA 0.01, 0.01, 0.02, 0.82
    s.outline = juce::Colour (0x33ffffff);
    s.highlight = juce::Colour (0x1affffff);
    s.shade = juce::Colours::black.withAlpha ((juce::uint8) 61);
    return s;
}

PanelStyle tintedPanelStyle (juce::Colour base)
{
    PanelStyle s;
    s.shadowA = { juce::Colours::black.withAlpha ((juce::uint8) 76), 36, 5.0f, 10.0f };
    // Each fill and shadow sets its own alpha over the derived colour, so the base colour's alpha
    // never reaches the style.
    s.shadowB = { brighterBy (base, 0.24f).withAlpha ((juce::uint8) 36), 24, 2.0f, 2.0f };
    s.fillTop = brighterBy (base, 0.16f).withAlpha ((juce::uint8) 230);
    s.fillBottom = darkerBy (base, 0.24f).withAlpha ((juce::uint8) 214);
    s.outline = juce::Colours::white.withAlpha ((juce::uint8) 46);
    s.highlight = juce::Colours::white.withAlpha ((juce::uint8) 8);
    s.shade = juce::Colours::black.withAlpha ((juce::uint8) 46);
    return s;
}
