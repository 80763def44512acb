/*
 * Sizes, places and paints a one-line tip. tipWidth measures the bold name and the medium value at
 * 13 px, adds an 8 px gap and 10 px padding on each side. showFor puts the tip 4 px above the
 * control, or below it when it would rise past the area's top, centred on the control and clamped
 * sideways. setValue keeps the tip centred as the value changes width.
 */
#include "widgets/HoverTip.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

#include <cmath>

namespace
{
    constexpr int height = 24;
    constexpr int sidePadding = 10;
    constexpr int gapToControl = 4;
    constexpr int gapBetween = 8; // between the name and the value
    constexpr float textHeight = 13.0f;
    constexpr float backgroundAlpha = 0.92f;

    juce::Font nameFont() { return QorFonts::bold (textHeight); }
    juce::Font valueFont() { return QorFonts::medium (textHeight); }
}

HoverTip::HoverTip()
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

int HoverTip::tipWidth() const
{
    return (int) std::ceil (nameFont().getStringWidthFloat (tipName) + gapBetween + valueFont().getStringWidthFloat (tipValue))
           + 2 * sidePadding;
}

void HoverTip::showFor (const juce::String& name, const juce::String& value, juce::Rectangle<int> control, juce::Rectangle<int> area)
{
    tipName = name;
    tipValue = value;

    const auto width = tipWidth();
    auto y = control.getY() - gapToControl - height;

    if (y < area.getY())
        y = control.getBottom() + gapToControl;

    // Centres the tip on the control, then clamps it into the area: for an area from x 0 to 300,
    // width 80 and control centre 290, x becomes 220. A tip wider than the area is pinned to its
    // left edge by the jmax.
    const auto x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - width), control.getCentreX() - width / 2);
    setBounds (x, y, width, height);
    setVisible (true);
    toFront (false);
    repaint();
}

void HoverTip::setValue (const juce::String& value)
{
    if (value == tipValue)
        return;

    tipValue = value;

    // Grows or shrinks about its centre.
    const auto centre = getBounds().getCentreX();
    const auto width = tipWidth();
    setBounds (centre - width / 2, getY(), width, height);
    repaint();
}

void HoverTip::paint (juce::Graphics& g)
{
    g.setColour (Palette::plainButton.withAlpha (backgroundAlpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), EditorMetrics::cornerRadius * 0.5f);

    auto text = getLocalBounds().reduced (sidePadding, 0);
    g.setColour (Palette::lightText);
    g.setFont (nameFont());
    // The name's box is exactly its measured width, so the value begins gapBetween pixels after
    // the name.
    g.drawText (tipName, text.removeFromLeft ((int) std::ceil (nameFont().getStringWidthFloat (tipName))), juce::Justification::centredLeft, false);
    g.setFont (valueFont());
    g.drawText (tipValue, text.withTrimmedLeft (gapBetween), juce::Justification::centredLeft, false);
}
