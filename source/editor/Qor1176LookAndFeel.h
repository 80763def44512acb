#pragma once

#include "widgets/QorGlobalLNF.h"
#include <map>

/** The editor's look: knobs are a cap picture rotated to the value, slider thumbs a fader-cap
    picture placed on the painted slot. A slider picks its picture with the component property
    "knob_type"; without one it is drawn the ordinary way. */
class Qor1176LookAndFeel : public QorGlobalLNF
{
public:
    Qor1176LookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                           float startAngle, float endAngle, juce::Slider& slider) override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    void setThumbScale (float scale) noexcept { thumbScale = scale; }
    void setThumbHeight (float height) noexcept { thumbHeight = height; }

    /** The picture a "knob_type" names; invalid when it names none. */
    juce::Image getKnobImage (const juce::String& knobType) const;

    /** How a cap picture of imageWidth x imageHeight is placed in the knob's area: scaled to
        fit, centred, and turned by startAngle + proportion * (endAngle - startAngle). */
    static juce::AffineTransform knobTransform (int imageWidth, int imageHeight, int x, int y, int width, int height,
                                                float proportion, float startAngle, float endAngle);

    /** Where a thumb picture is drawn for the slider position sliderPos. */
    juce::Rectangle<float> thumbBounds (const juce::Image& thumb, int x, int width, float sliderPos) const;

private:
    std::map<juce::String, juce::Image> knobImages;
    float thumbScale = 0.5f;
    float thumbHeight = 70.0f;
};
