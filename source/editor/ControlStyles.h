#pragma once

#include "editor/InteractiveSlider.h"

/** How the editor sets up its knobs and faders, so every control of a kind looks and moves
    the same. */
namespace ControlStyles
{
    /** The face of a knob's value read-out. */
    struct ReadoutText
    {
        float height;
        bool bold, jost;
    };

    /** The big knobs show their value in Jost Black 26; the small ones in Montserrat Medium 16. */
    inline constexpr ReadoutText bigKnobText { 26.0f, true, true };
    inline constexpr ReadoutText smallKnobText { 16.0f, false, false };

    /** A rotary knob drawn from the cap picture knobType: vertical drag, no text box, turning
        through 270 degrees from lower left to lower right, no keyboard focus. */
    void styleKnob (InteractiveSlider& knob, const char* knobType, ReadoutText text);

    /** A vertical fader drawn from the thumb picture knobType: no text box, no jump to the
        mouse, no wheel, no keyboard focus; its value shows in its value label, with quick
        fades, and a full-range drag takes 500 pixels times sensitivity. */
    void styleFader (InteractiveSlider& fader, const char* knobType, float sensitivity);
}
