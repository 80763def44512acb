#pragma once

#include "ArtworkFonts.h"

namespace tolo::artwork
{
    /** The two editor backgrounds share one layout; the vintage one is the same panel aged
        and warmer, so the cross-fade between them reads as the hardware changing colour. */
    enum class PanelFinish
    {
        classic,
        vintage
    };

    /** Paints the whole 832 x 480 front panel into an image twice that size. */
    juce::Image paintBackground (const ArtworkFonts& fonts, PanelFinish finish);
}
