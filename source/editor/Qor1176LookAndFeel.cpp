/*
 * Draws knobs and fader thumbs from embedded pictures, held in a map by name and chosen by each
 * slider's "knob_type" property. Rotary knobs draw their picture through a scale, centre and
 * rotate transform. Linear sliders with one of the two fader types draw only a thumb, sized from
 * thumbHeight and thumbScale. A rotary type with no picture, and any other linear type, fall back
 * to LookAndFeel_V4, while a fader type whose picture is missing draws nothing. Vertical sliders
 * get a layout that leaves room above and below the thumb's travel.
 */
#include "editor/Qor1176LookAndFeel.h"
#include "BinaryData.h"

namespace
{
    juce::Image embedded (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Every vertical style is listed, so the layout treats each of them alike.
    bool isVertical (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
               || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
    }
}

Qor1176LookAndFeel::Qor1176LookAndFeel()
{
    // The image cache decodes each picture once per process, however many editors are open.
    knobImages = {
        { "green", embedded (BinaryData::TOLO_KNOB_GREEN_png, BinaryData::TOLO_KNOB_GREEN_pngSize) },
        { "black", embedded (BinaryData::TOLO_KNOB_BLACK_png, BinaryData::TOLO_KNOB_BLACK_pngSize) },
        { "smallBlack", embedded (BinaryData::SMALL_KNOB_BLACK_png, BinaryData::SMALL_KNOB_BLACK_pngSize) },
        { "sliderGreen", embedded (BinaryData::TOLO_SLIDER_GREEN_png, BinaryData::TOLO_SLIDER_GREEN_pngSize) },
        { "sliderBlack", embedded (BinaryData::TOLO_SLIDER_BLACK_png, BinaryData::TOLO_SLIDER_BLACK_pngSize) },
    };
}

juce::Image Qor1176LookAndFeel::getKnobImage (const juce::String& knobType) const
{
    const auto found = knobImages.find (knobType);
    // An unknown or empty name gives an invalid image, which the drawing methods test to choose
    // their fallback.
    return found != knobImages.end() ? found->second : juce::Image();
}

juce::AffineTransform Qor1176LookAndFeel::knobTransform (int imageWidth, int imageHeight, int x, int y, int width, int height,
                                                         float proportion, float startAngle, float endAngle)
{
    const auto iw = (float) imageWidth;
    const auto ih = (float) imageHeight;
    // The tighter of the two ratios keeps the picture's aspect and fits it inside: a 200 × 200
    // picture in a 100 × 80 area scales by 0.4.
    const auto s = juce::jmin ((float) height / ih, (float) width / iw);
    // A proportion of 0 gives startAngle and 1 gives endAngle, linear in between.
    const auto angle = startAngle + proportion * (endAngle - startAngle);

    // The order matters: scale, move the scaled centre to the origin, rotate about it, then move
    // it to the area's centre; rotating before centring would swing the cap around its corner.
    return juce::AffineTransform::scale (s)
        .translated (-iw * 0.5f * s, -ih * 0.5f * s)
        .rotated (angle)
        .translated ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);
}

void Qor1176LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    const auto image = getKnobImage (slider.getProperties()["knob_type"].toString());

    if (! image.isValid())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, proportion, startAngle, endAngle, slider);
        return;
    }

    // Nothing would show, so the costly high-quality transformed draw is skipped.
    if (g.isClipEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, knobTransform (image.getWidth(), image.getHeight(), x, y, width, height,
                                                  proportion, startAngle, endAngle));
}

juce::Rectangle<float> Qor1176LookAndFeel::thumbBounds (const juce::Image& thumb, int x, int width, float sliderPos) const
{
    // The height is thumbHeight × thumbScale, 70 × 0.5 = 35 px by default, and never under 1; the
    // width follows the picture's aspect ratio.
    const auto th = juce::jmax (1.0f, thumbHeight * thumbScale);
    const auto tw = th / (float) thumb.getHeight() * (float) thumb.getWidth();
    // Centred across the slider's width and vertically on sliderPos; the slider's y and height
    // play no part.
    return { (float) x + ((float) width - tw) * 0.5f, sliderPos - th * 0.5f, tw, th };
}

void Qor1176LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    const auto knobType = slider.getProperties()["knob_type"].toString();

    if (knobType != "sliderGreen" && knobType != "sliderBlack")
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto thumb = getKnobImage (knobType);

    if (! thumb.isValid())
        return;

    // No track or value bar: the slot is part of the background picture.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (thumb, thumbBounds (thumb, x, width, sliderPos));
}

juce::Slider::SliderLayout Qor1176LookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    const auto width = slider.getWidth();
    const auto height = slider.getHeight();

    // Vertical sliders keep 32 px above and 48 px below the thumb's travel for the painted
    // scale ends and the value label.
    if (isVertical (slider.getSliderStyle()))
        layout.sliderBounds = height >= 33 ? juce::Rectangle<int> (0, 32, width, juce::jmax (0, height - 80))
                                           : juce::Rectangle<int> (0, 32, width, 0);
    else
        layout.sliderBounds = { 0, 0, width, height };

    return layout;
}
