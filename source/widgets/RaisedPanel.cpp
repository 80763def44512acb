/*
 * Paints raised panels as a clipped rounded shape holding two blurred shadow layers, a vertical
 * fill gradient, a fading top highlight, a bottom shade band and an outline. getShadowImage
 * renders each rounded-rectangle shadow once, blurs it with stackBlur and keeps it in a
 * function-local map keyed by size, corner radius in hundredths, blur radius and ARGB colour.
 * drawShadowLayer grows the rectangle by the layer's spread, shifts it by its vertical offset and
 * draws the cached image as a mask. Entries are never removed, so the map only grows.
 */
#include "widgets/RaisedPanel.h"
#include "widgets/StackBlur.h"

#include <cmath>
#include <map>
#include <tuple>

namespace
{
    using ShadowKey = std::tuple<int, int, int, int, juce::uint32>;

    // Message thread only, like all painting; never pruned, as the set of panel sizes is small.
    std::map<ShadowKey, juce::Image>& shadowCache()
    {
        static std::map<ShadowKey, juce::Image> cache;
        return cache;
    }

    int shadowMargin (int blurRadius)
    {
        // Gives 2r + 6 for r >= 1 (r = 4 gives 14) and 6 for zero or negative radii, so the margin
        // never shrinks below 6.
        return juce::jmax (2 * blurRadius + 6, 6);
    }

    // Half-way cases go to the even neighbour.
    int roundHalfEven (float v)
    {
        // Relies on the default floating-point rounding mode: 2.5 gives 2, 3.5 gives 4.
        return (int) std::nearbyint (v);
    }
}

juce::Image getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    // Sizes of 0, 1 or negative all become 1, so the image is never empty and those sizes share
    // one cache entry.
    width = width < 2 ? 1 : width;
    height = height < 2 ? 1 : height;

    // The radius is keyed in hundredths, so 6.0 and 6.004 (600.4, rounded to 600) share an image;
    // a different alpha or hue renders a new one.
    const ShadowKey key { width, height, juce::roundToInt (cornerRadius * 100.0f), blurRadius, colour.getARGB() };
    auto& cache = shadowCache();

    // Copies of a juce::Image share its pixels, so the caller gets the cached image itself.
    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    const auto margin = shadowMargin (blurRadius);
    // For a 100 x 40 shadow with blur 4 the margin is 14 and the image 128 x 68, leaving room for
    // the blur to spread without being cut off.
    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true, juce::SoftwareImageType());

    {
        // The context lives in its own scope so it is gone before stackBlur locks the pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) width, (float) height, cornerRadius);
    }

    // Blur 0 or below skips blurring; blur 1 still blurs, because stackBlur raises any radius to
    // at least 2.
    if (image.isValid() && blurRadius > 0)
        stackBlur (image, blurRadius);

    cache.emplace (key, image);
    return image;
}

size_t getShadowCacheSize()
{
    return shadowCache().size();
}

void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, const ShadowLayer& shadow)
{
    // A fully transparent layer returns before it can render or cache anything.
    if (shadow.colour.getAlpha() == 0)
        return;

    // Applies getShadowImage's own size rule after rounding, so sizes match cache keys: 98.5 gives
    // 98, 99.5 gives 100, negatives give 1.
    const auto sizeOf = [] (float v)
    {
        const auto n = roundHalfEven (juce::jmax (v, 0.0f));
        return n < 2 ? 1 : n;
    };

    // Spread grows each side: width 100 with spread 2 gives 104.
    const auto width = sizeOf (area.getWidth() + 2.0f * shadow.spread);
    const auto height = sizeOf (area.getHeight() + 2.0f * shadow.spread);
    const auto image = getShadowImage (width, height, cornerRadius, shadow.colour, shadow.blurRadius);
    // Must equal shadowMargin for every radius: 2r + 6 from 1 up, 6 otherwise.
    const auto margin = shadow.blurRadius >= 1 ? 2 * shadow.blurRadius + 6 : 6;
    // For x = 10 and spread 2, dx is 8; with blur 4 the image lands at -6, putting its rectangle
    // over the grown area. offsetY moves the shadow vertically only.
    const auto dx = roundHalfEven (area.getX() - shadow.spread);
    const auto dy = roundHalfEven (area.getY() - shadow.spread + shadow.offsetY);

    // The image is already rendered and cached before this check.
    if (g.isClipEmpty())
        return;

    // Drawn as a mask in the context's current colour: the shadows of every panel are black.
    g.drawImageAt (image, dx - margin, dy - margin, true);
}

void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelStyle& style)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    juce::Path shape;
    shape.addRoundedRectangle (area, style.cornerRadius);

    // The clip confines the shadows as well as the fill to the rounded shape; the saved state
    // gives the caller its clip back on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (shape);

    drawShadowLayer (g, area, style.cornerRadius, style.shadowA);
    drawShadowLayer (g, area, style.cornerRadius, style.shadowB);

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillRoundedRectangle (area, style.cornerRadius);

    // Bands are inset 1.5 px on every side; widths below 3 px clamp to zero.
    const auto left = x + 1.5f;
    const auto top = y + 1.5f;
    const auto bandWidth = juce::jmax (w - 3.0f, 0.0f);
    const auto innerHeight = juce::jmax (h - 3.0f, 0.0f);
    // For h = 50 the inner height is 47 and the highlight covers 23 px, fading to transparent
    // downwards.
    const auto highlightHeight = juce::jmin (innerHeight, 0.46f * h);
    const auto cx = left + bandWidth * 0.5f;

    g.setGradientFill (juce::ColourGradient (style.highlight, cx, top, style.highlight.withAlpha ((juce::uint8) 0), cx, top + highlightHeight, false));
    g.fillRect (juce::Rectangle<float> (left, top, bandWidth, highlightHeight));

    // For h = 50 the shade is 26 px, from y + 22.5 to the inner bottom, overlapping the highlight
    // by 2 px.
    const auto shadeHeight = juce::jmin (innerHeight, 0.52f * h);
    const auto shadeTop = top + innerHeight - shadeHeight;
    g.setGradientFill (juce::ColourGradient (style.shade.withAlpha ((juce::uint8) 0), cx, shadeTop, style.shade, cx, shadeTop + shadeHeight, false));
    g.fillRect (juce::Rectangle<float> (left, shadeTop, bandWidth, shadeHeight));

    // Stroked half a pixel in and one pixel smaller, so the outline sits on the panel's edge.
    g.setColour (style.outline);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f),
                            style.cornerRadius, style.outlineThickness);
}
