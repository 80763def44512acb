#include "PanelToggleHitboxButton.h"

namespace
{
    constexpr float hoverRampMs = 150.0f;
    constexpr int tickIntervalMs = 16;
}

PanelToggleHitboxButton::PanelToggleHitboxButton()
{
    setName ("panelToggleHitbox");
}

PanelToggleHitboxButton::~PanelToggleHitboxButton()
{
    stopTimer();
}

void PanelToggleHitboxButton::setHoverTarget (float target)
{
    hover.start (juce::jlimit (0.0f, 1.0f, target), juce::Time::getMillisecondCounter(), hoverRampMs);
    startTimer (tickIntervalMs);
}

void PanelToggleHitboxButton::updateHover (juce::uint32 nowMs)
{
    if (hover.update (nowMs))
        stopTimer();

    repaint();
}

void PanelToggleHitboxButton::timerCallback()
{
    updateHover (juce::Time::getMillisecondCounter());
}

void PanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    setHoverTarget (1.0f);
}

void PanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    setHoverTarget (0.0f);
}

void PanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    setHoverTarget (1.0f);
}

void PanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
}
