#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four faces compiled into the plug-in and the font factories every editor and dialog
    text uses. Each typeface is made from its embedded data once per process, on first use,
    and kept until the process ends. */
namespace QorFonts
{
    juce::Typeface::Ptr montserratLight();
    juce::Typeface::Ptr montserratMedium();
    juce::Typeface::Ptr montserratBold();

    /** Jost Black; nullptr when its data could not be turned into a typeface. */
    juce::Typeface::Ptr jostBlack();

    juce::Font medium (float height);
    juce::Font bold (float height);
    juce::Font light (float height);
    juce::Font jost (float height);
}
