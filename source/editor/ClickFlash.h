#pragma once

#include "widgets/EphemeralOverlay.h"

/** Acknowledges a click: moves the overlay over the clicked button (into the button's parent,
    or into fallbackParent when it has none), gives it the button's corner radii (12 for a
    button that is not a BarButton) and blinks it white: 60 ms in, 260 ms out, peaking at
    peakAlpha. A second click elsewhere moves the flash there and restarts it. */
void showClickFlash (EphemeralOverlay& overlay, juce::Component& button, float peakAlpha, juce::Component& fallbackParent);
