#pragma once

#include <juce_core/juce_core.h>

/** The about panel's two oversampling buttons, in words and steps: what each shows for a
    setting, and the setting a click (forwards) or a right-click (backwards) moves it to. */
namespace OversamplingChoice
{
    /** "LIVE OFF", "LIVE 2×" … for the factor used while playing. */
    juce::String liveText (int factor);

    /** "RENDER = LIVE" while offline renders follow playback's factor, else "RENDER OFF",
        "RENDER 2×" … */
    juce::String renderText (int factorOrSameAsLive);

    /** The next playback factor: off, 2×, 4×, 8× and round again; step is +1 or -1. */
    int nextLive (int factor, int direction);

    /** The next render setting: same as live, off, 2×, 4×, 8× and round again. */
    int nextRender (int factorOrSameAsLive, int direction);
}
