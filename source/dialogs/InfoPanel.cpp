/*
 * Paints a raised panel with 12 px corners and claims every click within its bounds.
 */
#include "InfoPanel.h"
#include "RaisedPanel.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawRaisedPanel (g, getLocalBounds().toFloat(), style);
}

bool InfoPanel::hitTest (int, int)
{
    return true;
}
