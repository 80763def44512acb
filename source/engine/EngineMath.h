#pragma once

#include "engine/MathsForms.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <limits>

/** Small numeric helpers shared by the engine's stages. */
namespace tolo
{
    /** juce::jlimit's result for every x, NaN and signed zeros included, written as a min and a
        max, which the processor does in one instruction each; jlimit's nested comparison
        compiles to branches and selects. */
    inline float limit (float lo, float hi, float x) noexcept
    {
        return juce::jmax (juce::jmin (x, hi), lo);
    }

    /** A rational approximation of tanh, exact at 0 and smooth up to its clamp at ±2.7. */
    inline float padeTanh (float x) noexcept
    {
        const auto y = limit (-2.7f, 2.7f, x);
        const auto y2 = y * y;
        return y * (27.0f + y2) / (27.0f + 9.0f * y2 + 0.000001f);
    }

    /** A harder-reaching variant of padeTanh for the SMASH stage: clamped at ±3, exactly odd. */
    inline float padeTanh3 (float x) noexcept
    {
        const auto y = limit (-3.0f, 3.0f, x);
        const auto y2 = y * y;
        return y * (27.0f + y2) / (27.0f + 9.0f * y2);
    }

    /** A soft saturation of x around a small offset, normalised to unity small-signal gain and
        blended in by amount. */
    inline float biasedSaturate (float x, float drive, float bias, float amount) noexcept
    {
        const auto t0 = padeTanh (drive * bias);
        const auto t1 = padeTanh (drive * (x + bias));
        const auto slope = juce::jmax ((1.0f - t0 * t0) * drive, 0.05f);
        return x + amount * ((t1 - t0) / slope - x);
    }

    /** Decibels to linear gain; -100 dB and below is silence. */
    inline float decibelsToGainOrZero (float decibels) noexcept
    {
        return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
    }

    inline float gainToDecibels (float gain, float floorDb) noexcept
    {
        return juce::Decibels::gainToDecibels (gain, floorDb);
    }

    inline float clamp01 (float x) noexcept { return limit (0.0f, 1.0f, x); }

    /** base^exponent, without the call where the exponent is 1 (the curves' common setting). */
    inline float powUnlessOne (float base, float exponent) noexcept
    {
        return exponent == 1.0f ? base : std::pow (base, exponent);
    }

    /** std::isfinite as a float comparison (false for NaN): std::isfinite tests the bits, which
        moves the value to an integer register and back on the chains every sample runs through. */
    inline bool isFinite (float x) noexcept
    {
        return std::abs (x) <= std::numeric_limits<float>::max();
    }

    /** x, or fallback when x is NaN or infinite, with the likely case marked. The compiler
        mostly makes it a select, which loops over many samples vectorise with. */
    inline float finiteOr (float x, float fallback) noexcept
    {
        if (__builtin_expect (isFinite (x), 1))
            return x;

        return fallback;
    }

    /** x with a NaN or infinity replaced by fallback, then clamped to lo..hi. */
    inline float clampFinite (float x, float lo, float hi, float fallback) noexcept
    {
        return limit (lo, hi, finiteOr (x, fallback));
    }

    /** finiteOr as a branch the processor predicts (audio is finite) rather than a select, so
        that the check stays off the chain of dependent steps from one sample's envelope to the
        next. The empty asm statement on the unlikely way keeps the compiler from turning the
        branch back into a select. */
    inline float finiteOrPredicted (float x, float fallback) noexcept
    {
        if (__builtin_expect (isFinite (x), 1))
            return x;

        asm volatile("");
        return fallback;
    }

    /** clampFinite with the check as a predicted branch, as finiteOrPredicted. */
    inline float clampFinitePredicted (float x, float lo, float hi, float fallback) noexcept
    {
        return limit (lo, hi, finiteOrPredicted (x, fallback));
    }

    /** exp (-1 / (sampleRate * seconds)): the pole of a one-pole smoother with that time constant. */
    template<typename Maths>
    inline float onePoleCoefficient (float sampleRate, float seconds) noexcept
    {
        return Maths::expDecay (1.0f / (sampleRate * seconds));
    }

    /** Nearest integer with ties to even, as the sample counts of holds and hangs are rounded. */
    inline int roundHalfToEven (float x) noexcept
    {
        return (int) std::nearbyint (x);
    }

    /** Thresholds below which a ramp or an amount counts as fully off, and above which as fully on. */
    inline constexpr float offEpsilon = 0.000001f;
    inline constexpr float onThreshold = 0.999999f;
}
