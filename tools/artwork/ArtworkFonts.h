#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolo::artwork
{
    /** The four faces the plug-in embeds, loaded from the font files the build copies, so the
        printing on the panel matches the text the editor draws over it. */
    struct ArtworkFonts
    {
        juce::Typeface::Ptr light, medium, bold, jostBlack;

        /** Loads the files in the order Light, Medium, Bold, Jost Black; false when one of
            them cannot be read or is not a font. */
        bool load (const juce::StringArray& paths);

        juce::Font lightFont (float height) const { return juce::Font (light).withHeight (height); }
        juce::Font mediumFont (float height) const { return juce::Font (medium).withHeight (height); }
        juce::Font boldFont (float height) const { return juce::Font (bold).withHeight (height); }
        juce::Font jostFont (float height) const { return juce::Font (jostBlack).withHeight (height); }
    };
}
