/*
 * Drives the hover amount: entering or pressing eases it towards 1, and leaving eases it towards
 * 0, each after the base TextButton handling has run.
 */
#include "editor/PanelToggleHitboxButton.h"

PanelToggleHitboxButton::PanelToggleHitboxButton()
{
    setName ("panelToggleHitbox");
}

void PanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    hover.animateTo (1.0f);
}

void PanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    hover.animateTo (0.0f);
}

void PanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    hover.animateTo (1.0f);
}
