/*
 * Runs the output limiter a sample at a time. prepare and latch keep the latched mode and its
 * one-pole release coefficient in step with the host's mode and rate, and setRamps hands over the
 * block's switch and coefficient ramps. Each channel's gain drops at once to the target and
 * releases back toward it before a hard ceiling, and the switch ramp crossfades dry and limited.
 * endLatchIfFadedOut stops the limiter only after the fade-out.
 */
#include "engine/SafetyLimiter.h"
#include "engine/EngineMath.h"
#include "engine/TargetClones.h"

namespace tolo
{
    void SafetyLimiter::computeCoefficient (double sampleRate) noexcept
    {
        // For "Safe" at 48 kHz there are 48000 × 0.15 = 7200 samples, so the coefficient is
        // e^(−1/7200) ≈ 0.99986; jmax keeps a zero rate from dividing by zero.
        const auto seconds = latchedMode == aggro ? 0.01f : 0.15f;
        releaseCoefficient = std::exp (-1.0f / ((float) juce::jmax (1.0, sampleRate) * seconds));
        coefficientMode = latchedMode;
        coefficientRate = sampleRate;
    }

    void SafetyLimiter::prepare (double sampleRate, int mode) noexcept
    {
        resetGains();
        latchedMode = mode;
        computeCoefficient (sampleRate);
    }

    void SafetyLimiter::latch (int mode, double sampleRate) noexcept
    {
        // "Off" is not latched here, so the limiter keeps running in its last mode while it fades
        // out.
        if (mode != off && mode != latchedMode)
            latchedMode = mode;

        // Rates within half a hertz count as unchanged and cause no recompute.
        if (latchedMode != coefficientMode || std::abs (sampleRate - coefficientRate) > 0.5)
            computeCoefficient (sampleRate);
    }

    void SafetyLimiter::setRamps (const RampSegment& on, const RampSegment& coefficient) noexcept
    {
        onRamp = on;
        coefficientRamp = coefficient;
    }

    float SafetyLimiter::limitSample (float& gain, float y, float release, float on) const noexcept
    {
        const auto a = std::abs (y);
        // For |y| = 1.2 the target is 0.99885 / 1.2 ≈ 0.832; at or below the threshold it is 1.
        const auto target = a > threshold ? threshold / juce::jmax (a, 1e-20f) : 1.0f;

        if (gain > target)
            gain = target; // instant attack
        else
            gain = (1.0f - release) * target + release * gain; // release toward the target

        const auto limited = limit (-ceiling, ceiling, gain * y);

        // Partly on or ramping, the output is the dry sample plus on times the change; when off,
        // the dry sample passes but the gain has still been stepped.
        if (on >= onThreshold)
            return limited;

        if (on > offEpsilon || onRamp.isMoving())
            return y + on * (limited - y);

        return y;
    }

    float SafetyLimiter::process (int channel, float y, int n) noexcept
    {
        return limitSample (gains[(size_t) channel], y, coefficientRamp.at (n), clamp01 (onRamp.at (n)));
    }

    template<int numChannels, typename Ramps>
    void SafetyLimiter::limitRun (float* const* channels, int startSample, int numSamples, Ramps&& rampsAt) noexcept
    {
        // The channels' gains are independent chains from one sample to the next; stepped in
        // one loop, the processor runs them side by side.
        auto runGains = gains;

        for (int n = startSample; n < startSample + numSamples; ++n)
        {
            const auto [release, on] = rampsAt (n);

            for (int i = 0; i < numChannels; ++i)
                channels[i][n] = limitSample (runGains[(size_t) i], channels[i][n], release, on);
        }

        // Written back once, so later runs and the per-sample process carry on from these gains.
        gains = runGains;
    }

    TOLO_TARGET_CLONES void SafetyLimiter::process (float* const* channels, int numChannels, int startSample, int numSamples) noexcept
    {
        // Ramps that hold still, as they nearly always do, are read once for the whole run.
        const auto steady = ! onRamp.isMoving() && ! coefficientRamp.isMoving();
        const auto steadyRamps = std::pair { coefficientRamp.at (startSample), clamp01 (onRamp.at (startSample)) };

        const auto run = [&] (auto rampsAt)
        {
            if (numChannels == 2)
                limitRun<2> (channels, startSample, numSamples, rampsAt);
            else if (numChannels == 1)
                limitRun<1> (channels, startSample, numSamples, rampsAt);
        };

        if (steady)
            run ([&] (int)
                 { return steadyRamps; });
        else
            run ([this] (int n)
                 { return std::pair { coefficientRamp.at (n), clamp01 (onRamp.at (n)) }; });
    }

    void SafetyLimiter::endLatchIfFadedOut (int blockMode, bool fadeOutOver) noexcept
    {
        if (blockMode == off && latchedMode != off && fadeOutOver)
        {
            // coefficientMode goes to off as well, so the next latch of any mode recomputes the
            // coefficient.
            latchedMode = off;
            coefficientMode = off;
            resetGains();
        }
    }
}
