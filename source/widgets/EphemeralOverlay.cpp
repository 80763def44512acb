/*
 * Animates a translucent overlay in two phases on a frame timer. In phase 0 alpha moves from
 * startAlpha to peakAlpha over fadeInMs; in phase 1 it falls from startAlpha to zero over
 * fadeOutMs. flash, fadeToAndHold and fadeOutFrom set these fields and call start with the first
 * phase. At the end of phase 0 the overlay either stops and holds or enters phase 1 from the peak,
 * and the end of phase 1 hides it.
 */
#include "widgets/EphemeralOverlay.h"
#include "widgets/CornerPath.h"

#include <cmath>

namespace
{
    // Time advances by a fixed step per frame, so a blink always takes the same frames.
    constexpr float secondsPerTick = 0.016666668f;

    // Durations under 2 ms become 1 ms, so a zero or negative time still ends on the first frame
    // and is never used as a divisor.
    int atLeastOne (int ms) { return ms < 2 ? 1 : ms; }
}

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::setOverlayColour (juce::Colour colour)
{
    overlayColour = colour;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void EphemeralOverlay::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    cornerRadii = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void EphemeralOverlay::flash (int newFadeInMs, int newFadeOutMs, float newPeakAlpha)
{
    holdAtPeak = false;
    fadeInMs = atLeastOne (newFadeInMs);
    fadeOutMs = atLeastOne (newFadeOutMs);
    peakAlpha = juce::jlimit (0.0f, 1.0f, newPeakAlpha);
    startAlpha = 0.0f;
    // Starts from transparent at once, so a blink begun during another fade does not start from
    // the old alpha.
    applyAlpha (0.0f);
    start (0);
}

void EphemeralOverlay::fadeToAndHold (float fromAlpha, float newPeakAlpha, int newFadeInMs)
{
    holdAtPeak = true;
    fadeInMs = atLeastOne (newFadeInMs);
    peakAlpha = juce::jlimit (0.0f, 1.0f, newPeakAlpha);
    startAlpha = juce::jlimit (0.0f, 1.0f, fromAlpha);
    start (0);
}

void EphemeralOverlay::fadeOutFrom (float fromAlpha, int newFadeOutMs)
{
    holdAtPeak = false;
    fadeOutMs = atLeastOne (newFadeOutMs);
    startAlpha = juce::jlimit (0.0f, 1.0f, fromAlpha);
    start (1);
}

void EphemeralOverlay::hideNow()
{
    stopTimer();
    setAlpha (0.0f);
    setVisible (false);
}

void EphemeralOverlay::start (int firstPhase)
{
    elapsed = 0.0f;
    phase = firstPhase;
    setVisible (true);
    // Raises the overlay above its sibling controls without taking keyboard focus.
    toFront (false);
    startTimer (EditorMetrics::frameIntervalMs);
}

void EphemeralOverlay::timerCallback()
{
    elapsed += secondsPerTick;
    float alpha = 0.0f;

    if (phase == 0)
    {
        const auto p = juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (fadeInMs, 1) / 1000.0f));
        alpha = startAlpha + (peakAlpha - startAlpha) * p;

        if (p >= 1.0f)
        {
            if (holdAtPeak)
            {
                stopTimer();
            }
            else
            {
                // Phase 1 scales down from startAlpha, so it is set to the peak first and the
                // fade-out continues from the level just reached.
                startAlpha = peakAlpha;
                phase = 1;
                elapsed = 0.0f;
            }
        }
    }
    else
    {
        const auto p = juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (fadeOutMs, 1) / 1000.0f));
        alpha = (1.0f - p) * startAlpha;

        if (p >= 1.0f)
        {
            stopTimer();
            setVisible (false);
        }
    }

    applyAlpha (alpha);
    repaint();
}

void EphemeralOverlay::applyAlpha (float alpha)
{
    // setAlpha runs only when the rounded byte changes: alpha 0.2 and 0.201 both round to 51, so
    // the second step makes no call.
    const auto byte = juce::jlimit (0, 255, (int) std::nearbyint (alpha * 255.0f));

    if (byte != juce::roundToInt (getAlpha() * 255.0f))
        setAlpha ((float) byte / 255.0f);
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (overlayColour);
    g.fillPath (cornerShape (getLocalBounds().toFloat(), cornerRadii));
}
