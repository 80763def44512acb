/*
 * Draws a double-size picture at half size. It keeps one copy resampled for the current physical
 * pixel scale and rebuilds that copy only when the scale changes, so most paints only copy pixels.
 */
#include "editor/PrescaledArtwork.h"

PrescaledArtwork::PrescaledArtwork (juce::Image doubleSizePicture)
    : picture (std::move (doubleSizePicture))
{
}

void PrescaledArtwork::draw (juce::Graphics& g)
{
    if (! picture.isValid())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Example: at scale 2 the copy is made at 0.5 × 2 = 1, the picture's own size, then drawn at
    // 1/2, so each copy pixel lands on one physical pixel.
    if (! resampled.isValid() || ! juce::approximatelyEqual (scale, resampledScale))
    {
        const auto shownAt = 0.5f * scale;
        // jmax keeps the copy at least 1 × 1 however small the scale.
        resampled = juce::Image (juce::Image::ARGB,
                                 juce::jmax (1, juce::roundToInt ((float) picture.getWidth() * shownAt)),
                                 juce::jmax (1, juce::roundToInt ((float) picture.getHeight() * shownAt)),
                                 true);
        juce::Graphics (resampled).drawImageTransformed (picture, juce::AffineTransform::scale (shownAt));
        resampledScale = scale;
    }

    // At the resampled scale this is a plain copy of pixels.
    g.drawImageTransformed (resampled, juce::AffineTransform::scale (1.0f / resampledScale));
}
