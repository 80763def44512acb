#pragma once

#include "core/DevTuning.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

namespace tolo
{
    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** A block ramp's values over one block: a straight line from start to end. The last
        sample reads end exactly, so a ramp that finishes inside a block lands on its target
        (a mix fading to 0 then gives back the dry signal bit for bit). */
    struct RampSegment
    {
        float start = 0.0f;
        float step = 0.0f;
        float end = 0.0f;
        int lastSample = 0;

        float at (int n) const noexcept { return n >= lastSample ? end : start + (float) n * step; }
        bool isMoving() const noexcept { return step != 0.0f; }
    };

    /** Takes a smoother one block forward and returns its straight line over that block. */
    RampSegment lineariseBlock (LinearSmoother& smoother, int numSamples) noexcept;

    /** Every smoothed engine value: the per-sample smoothers, which advance sample by sample
        only while they ramp; the block ramps, which are linearised over each block; and the
        dry/wet mix ramp. All of them glide over 20 ms. */
    class EngineSmoothers
    {
    public:
        enum Smoothed
        {
            inputGain,
            outputGain,
            push,
            glow,
            smash,
            releaseShape,
            concavity,
            stageSplit,
            tailWeight,
            ripple,
            massAmount,
            massTauMs,
            massDepth,
            asymSkew,
            releaseActivation,
            stageWidth,
            detectorBlend,
            attackShoulder,
            attackShoulderLength,
            releaseShoulder,
            releaseShoulderLength,
            lateTailRoundness,
            lateTailStart,
            numSmoothed
        };

        enum Ramp
        {
            inputTransformer,
            outputTransformer,
            vintage,
            sidechainHpfOn,
            sidechainLpfOn,
            link,
            limiterOn,
            limiterCoefficient,
            numRamps
        };

        using SmoothedValues = std::array<float, numSmoothed>;
        using RampValues = std::array<float, numRamps>;

        /** Writes the clamped tuning values that glide into their slots of values. */
        static void readSmoothedTuning (const DevTuning& tuning, SmoothedValues& values);

        /** Sets the ramp lengths for this sample rate and jumps every value to the one given. */
        void prepare (double sampleRate, const SmoothedValues& smoothed, const RampValues& rampValues, float mix);

        void setTargets (const SmoothedValues& smoothed, const RampValues& rampValues, float mix) noexcept;

        /** True when the mix has fully reached 0 and stays there. */
        bool isMixSilent() const noexcept;

        /** True when a ramp has fully reached 0 and stays there. */
        bool isRampOff (Ramp r) const noexcept;

        /** Linearises the ramps for a block of numSamples and notes which smoothers will move. */
        void beginBlock (int numSamples) noexcept;

        /** Moves the ramping per-sample smoothers one sample on; false when none of them moves. */
        bool advanceSample() noexcept;

        /** True when a per-sample smoother moves during the block begun last. */
        bool isAnySmootherMoving() const noexcept { return numRampingNow > 0; }

        /** Moves everything numSamples on at once, for blocks that skip processing. */
        void skip (int numSamples) noexcept;

        float get (Smoothed s) const noexcept { return current[(size_t) s]; }
        const SmoothedValues& getValues() const noexcept { return current; }
        const RampSegment& getSegment (Ramp r) const noexcept { return segments[(size_t) r]; }
        const RampSegment& getMixSegment() const noexcept { return mixSegment; }

        bool isRamping (Smoothed s) const noexcept { return smoothers[(size_t) s].isSmoothing(); }

    private:
        std::array<LinearSmoother, numSmoothed> smoothers;
        std::array<LinearSmoother, numRamps> ramps;
        LinearSmoother mixSmoother;

        SmoothedValues current {};
        std::array<int, numSmoothed> rampingNow {};
        int numRampingNow = 0;

        std::array<RampSegment, numRamps> segments {};
        RampSegment mixSegment;
    };
}
