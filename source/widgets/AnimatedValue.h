#pragma once

#include "widgets/EditorMetrics.h"
#include "widgets/TimedRamp.h"
#include <juce_events/juce_events.h>
#include <functional>

/** A value that glides to a target over a fixed time, in a straight line or along a smoothstep,
    for the hover highlights and cross-fades of the interface. Its frame timer runs only while
    the value moves, and onFrame is called after every step so the owner can repaint. */
class AnimatedValue : private juce::Timer
{
public:
    /** Milliseconds since some fixed point; JUCE's millisecond counter unless a test gives another. */
    using Clock = std::function<juce::uint32()>;

    AnimatedValue (TimedRamp::Shape shape, std::function<void()> frameCallback, Clock clockToUse = {});
    ~AnimatedValue() override;

    /** Glides from the present value to target (0..1) in durationMs. */
    void animateTo (float newTarget, int durationMs = EditorMetrics::fadeMs);

    /** Sets the value (0..1) at once and stops any glide. */
    void jumpTo (float value);

    float getValue() const noexcept { return ramp.getValue(); }
    float getTarget() const noexcept { return target; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;
    juce::uint32 now() const;

    TimedRamp ramp;
    std::function<void()> onFrame;
    Clock clock;
    float target = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (AnimatedValue)
};
