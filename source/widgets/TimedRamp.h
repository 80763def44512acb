#pragma once

#include <juce_core/juce_core.h>

/** A value that glides from where it stands to a target over a fixed time on JUCE's
    millisecond counter, in a straight line or along a smoothstep (t² · (3 − 2t)): the hover
    highlights and cross-fades of the editor. */
class TimedRamp
{
public:
    enum class Shape
    {
        linear,
        smoothstep
    };

    explicit TimedRamp (Shape rampShape) noexcept : shape (rampShape) {}

    /** Starts a glide from the current value to target that takes durationMs from nowMs. */
    void start (float target, juce::uint32 nowMs, float durationMs) noexcept
    {
        startValue = value;
        targetValue = target;
        startMs = nowMs;
        lengthMs = durationMs;
    }

    /** Brings the value to nowMs; true once it has arrived at the target. */
    bool update (juce::uint32 nowMs) noexcept
    {
        const auto t = lengthMs > 0.0f ? juce::jlimit (0.0f, 1.0f, (float) (nowMs - startMs) / lengthMs) : 1.0f;
        const auto eased = shape == Shape::linear ? t : t * t * (3.0f - 2.0f * t);
        value = startValue + (targetValue - startValue) * eased;
        return eased >= 1.0f;
    }

    /** Sets the value at once, with nothing left to glide. */
    void jumpTo (float newValue) noexcept { value = startValue = targetValue = newValue; }

    float getValue() const noexcept { return value; }
    juce::uint32 getStartMs() const noexcept { return startMs; }

private:
    Shape shape;
    float value = 0.0f, startValue = 0.0f, targetValue = 0.0f;
    juce::uint32 startMs = 0;
    float lengthMs = 0.0f;
};
