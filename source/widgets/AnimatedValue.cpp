/*
 * Drives a TimedRamp from a frame timer. animateTo clamps the target, starts the ramp at the
 * clock's time and runs the timer; each tick feeds the ramp the new time. jumpTo stops the timer
 * and sets the value at once. Both paths call onFrame so the owner can repaint.
 */
#include "widgets/AnimatedValue.h"

AnimatedValue::AnimatedValue (TimedRamp::Shape shape, std::function<void()> frameCallback, Clock clockToUse)
    : ramp (shape), onFrame (std::move (frameCallback)), clock (std::move (clockToUse))
{
}

AnimatedValue::~AnimatedValue()
{
    stopTimer();
}

juce::uint32 AnimatedValue::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

void AnimatedValue::animateTo (float newTarget, int durationMs)
{
    target = juce::jlimit (0.0f, 1.0f, newTarget);
    ramp.start (target, now(), (float) durationMs);
    startTimer (EditorMetrics::frameIntervalMs);
}

void AnimatedValue::jumpTo (float value)
{
    stopTimer();
    target = juce::jlimit (0.0f, 1.0f, value);
    ramp.jumpTo (target);

    if (onFrame)
        onFrame();
}

void AnimatedValue::timerCallback()
{
    // When update returns true the timer stops, but onFrame still runs for this frame, so the
    // owner paints the value the ramp reached.
    if (ramp.update (now()))
        stopTimer();

    if (onFrame)
        onFrame();
}
