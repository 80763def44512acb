#include "widgets/CornerPath.h"

// Builds outlines with a radius per corner. cornerShape uses JUCE's rectangle or rounded rectangle
// when the radii allow it and otherwise calls cornerPath. cornerPath traces the edges clockwise
// from the top-left, with a quadratic curve at each rounded corner and a sharp corner where the
// radius is 0.
juce::Path cornerPath (juce::Rectangle<float> area, float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    // Each radius is held to half the shorter side, so curves on the same edge never overlap: on a
    // 40×20 area a radius of 12 becomes 10. A negative size gives a limit of 0.
    const auto limit = juce::jmax (0.0f, juce::jmin (w, h) * 0.5f);
    const auto tl = juce::jlimit (0.0f, limit, topLeft);
    const auto tr = juce::jlimit (0.0f, limit, topRight);
    const auto bl = juce::jlimit (0.0f, limit, bottomLeft);
    const auto br = juce::jlimit (0.0f, limit, bottomRight);

    juce::Path p;
    p.startNewSubPath (x + tl, y);
    p.lineTo (x + w - tr, y);

    if (tr > 0.0f)
        p.quadraticTo (x + w, y, x + w, y + tr);
    else
        p.lineTo (x + w, y);

    p.lineTo (x + w, y + h - br);

    if (br > 0.0f)
        p.quadraticTo (x + w, y + h, x + w - br, y + h);
    else
        p.lineTo (x + w, y + h);

    p.lineTo (x + bl, y + h);

    if (bl > 0.0f)
        p.quadraticTo (x, y + h, x, y + h - bl);
    else
        p.lineTo (x, y + h);

    p.lineTo (x, y + tl);

    if (tl > 0.0f)
        p.quadraticTo (x, y, x + tl, y);
    else
        p.lineTo (x, y);

    p.closeSubPath();
    return p;
}

juce::Path cornerShape (juce::Rectangle<float> area, const std::array<float, 4>& radii)
{
    const auto [tl, tr, bl, br] = radii;
    juce::Path p;

    if (tl == 0.0f && tr == 0.0f && bl == 0.0f && br == 0.0f)
        p.addRectangle (area);
    else if (tl == tr && tl == bl && tl == br)
        p.addRoundedRectangle (area, tl);
    else
        p = cornerPath (area, tl, tr, bl, br);

    return p;
}
