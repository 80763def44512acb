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
    hoverStart = hoverAmount;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = juce::Time::getMillisecondCounter();
    startTimer (tickIntervalMs);
}

void PanelToggleHitboxButton::updateHover (juce::uint32 nowMs)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (float) (nowMs - hoverStartMs) / hoverRampMs);
    hoverAmount = hoverStart + (hoverTarget - hoverStart) * (t * t * (3.0f - 2.0f * t));

    if (t >= 1.0f)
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
