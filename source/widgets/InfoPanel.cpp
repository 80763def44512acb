/*
 * Paints a raised panel in the default style with the editor's corner radius, and claims every
 * point inside its bounds.
 */
#include "widgets/InfoPanel.h"
#include "widgets/RaisedPanel.h"
#include "widgets/EditorMetrics.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = EditorMetrics::cornerRadius;
    drawRaisedPanel (g, getLocalBounds().toFloat(), style);
}

bool InfoPanel::hitTest (int, int)
{
    return true;
}
