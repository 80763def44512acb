/*
 * Applies one shared setup to rotary knobs and vertical faders: style, hidden text box, no
 * keyboard focus and the knob_type property, then the read-out font for knobs or the drag and
 * label behaviour for faders.
 */
#include "editor/ControlStyles.h"

namespace ControlStyles
{
    namespace
    {
        constexpr float pi = juce::MathConstants<float>::pi;
        constexpr int labelFadeMs = 50;
    }

    void styleKnob (InteractiveSlider& knob, const char* knobType, ReadoutText text)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The sweep runs from 1.25π to 2.75π, a span of 1.5π or 270 degrees, and the final true
        // stops a drag at the ends instead of wrapping round.
        knob.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
        knob.setWantsKeyboardFocus (false);
        knob.getProperties().set ("knob_type", knobType);
        knob.setFontSize (text.height);
        knob.setBold (text.bold);
        knob.setJost (text.jost);
    }

    void styleFader (InteractiveSlider& fader, const char* knobType, float sensitivity)
    {
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader.setSliderSnapsToMousePosition (false);
        fader.setScrollWheelEnabled (false);
        fader.setWantsKeyboardFocus (false);
        fader.getProperties().set ("knob_type", knobType);
        fader.setFontSize (18.0f);
        fader.setShowValueOverlay (false);
        // All four label timings take the same 50 ms.
        fader.setLabelTimings (labelFadeMs, labelFadeMs, labelFadeMs, labelFadeMs);
        fader.setDragSensitivity (sensitivity);
    }
}
