#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A picture painted at twice the size it is shown at, drawn at its shown size. Resampling it
    on every repaint was most of what a moving meter cost the window, so it is resampled once
    for the display's pixel scale and afterwards only copied, pixel for pixel the same. */
class PrescaledArtwork
{
public:
    PrescaledArtwork() = default;
    explicit PrescaledArtwork (juce::Image doubleSizePicture);

    bool isValid() const noexcept { return picture.isValid(); }

    /** Draws the picture at half its size from the origin of g, with g's opacity. */
    void draw (juce::Graphics& g);

private:
    juce::Image picture, resampled;
    float resampledScale = 0.0f;
};
