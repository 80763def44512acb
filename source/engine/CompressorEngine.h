#pragma once

#include "engine/BlockParameters.h"
#include "engine/ColourFilters.h"
#include "engine/DerivedValues.h"
#include "engine/DynamicsConstants.h"
#include "engine/EngineSmoothers.h"
#include "engine/FactorSwitch.h"
#include "engine/FollowerState.h"
#include "engine/InputDrift.h"
#include "engine/MathsForms.h"
#include "engine/MeterValues.h"
#include "engine/OversampledColour.h"
#include "engine/SafetyLimiter.h"
#include "engine/SidechainFilters.h"
#include "engine/WetDrift.h"

namespace tolo
{
    /** The compressor's signal path, run on the audio thread. It reads the host parameters
        through the processor's cached raw values and the developer tuning block, processes up
        to two channels in place and publishes meter values. It never allocates, locks or waits
        once prepared. Maths is the form of its maths: FastMaths, as the plug-in runs it
        (CompressorEngine), or ExactMaths. */
    template<typename Maths>
    class BasicCompressorEngine
    {
    public:
        BasicCompressorEngine (const ParameterPointers& parameterPointers, const DevTuning& devTuning);

        /** Sizes the buffers and resets the state for a new sample rate or block size. */
        void prepare (double newSampleRate, int maximumBlockSize, int numChannels);

        /** Processes the first two channels of the buffer in place; further channels are left alone. */
        void process (juce::AudioBuffer<float>& buffer) noexcept;

        /** The oversampling factor of the stages that create harmonics (1, 2, 4 or 8; 1 is the
            engine as designed). Takes effect with the next preparation at once, or from the next
            block with a short fade out and back in. Audio thread. */
        void setOversampling (int factor) noexcept { factorSwitch.request (factor); }

        /** The same, without the fade when the factor changes: the stream starts anew, as when
            a host begins an offline render. Audio thread. */
        void restartOversampling (int factor) noexcept;

        /** The delay the engine adds at a factor, in samples: the oversampling filters' on the
            processed signal, matched on the dry one. */
        int getLatency (int factor) const noexcept;

        /** What a block the host bypasses becomes: the input, delayed as processing delays it,
            so bypassing does not move the audio in time. */
        void processBypassed (juce::AudioBuffer<float>& buffer) noexcept;

        MeterValues& getMeterValues() noexcept { return meters; }
        const MeterValues& getMeterValues() const noexcept { return meters; }

        /** Fixes the input drift's random seed from the next preparation on, for repeatable renders. */
        void setFixedDriftSeed (std::optional<juce::int64> seed) noexcept { drift.setFixedSeed (seed); }

        /** The largest input sample the engine takes as it is (+120 dBFS); beyond it, inputs are
            held there. */
        static constexpr float maxInputLevel = 1.0e6f;

    private:
        /** The followers: one for the linked channels, one for each channel on its own. */
        enum FollowerPath
        {
            linkedPath,
            leftPath,
            rightPath
        };

        /** What the stages of a stretch of samples share: the block's settings and the values
            derived from the smoothed controls, which stay the same over the stretch. */
        struct SampleLoop
        {
            const BlockParameters& block;
            const DynamicsInputs& in;
            int numChannels;
            bool linkTarget;
        };

        /** A stretch of samples between the stages: the signal, which the input stages leave as
            the detectors hear it and the output stages then process in place, what the
            detectors measured, and the gains the dynamics compute. */
        struct StageChunk
        {
            static constexpr int maxLength = 64;

            /** What one path's detector hears over the stretch, and what it measures there for
                the path's follower to take on sample by sample. */
            struct Detections
            {
                std::array<float, maxLength> magnitudes, signedSamples, levels, rmsLevels;
            };

            int length = 0;
            std::array<StereoSample, maxLength> signal;
            std::array<StereoSample, maxLength> dry; // the input beside the signal through the oversampling
            std::array<Detections, 3> detections; // one per follower path
            std::array<StereoSample, maxLength> gains;
            std::array<float, 2 * maxLength> driven; // both channels of each sample, side by side
            std::array<float, maxLength> amounts; // a ramped stage's amount at each sample
        };

        void processSubBlock (float* const* channels, int numChannels, int numSamples) noexcept;
        void processCompleteBypass (float* const* channels, int numChannels, int numSamples) noexcept;
        void runSampleLoop (float* const* channels, int numChannels, int numSamples,
                            const BlockParameters& block, const BlockTuning& blockTuning, bool linkTarget) noexcept;

        /** Gain and drift, the input transformer, the vintage shaper and the pre-gain pad. */
        void runInputStages (const SampleLoop& loop, int start, StageChunk& chunk) noexcept;

        /** Detector, followers and the gain computer. */
        void runDynamics (const SampleLoop& loop, int start, StageChunk& chunk) noexcept;

        /** The gain, the output colour stages, output gain, DC filter and the safety limiter. */
        void runOutputStages (const SampleLoop& loop, float* const* channels, int start, StageChunk& chunk) noexcept;

        /** Whether a path's detector and follower run at a link weight: the linked path's
            while the link is not fully off, the channels' own while it is not fully on. */
        static bool isPathRunning (FollowerPath path, int numChannels, float linkWeight) noexcept;

        /** What a path's detector hears over samples first to first + numSamples of the
            stretch: its sidechain filters' output, for the linked path from both channels. */
        void feedDetector (FollowerPath path, const SampleLoop& loop, int start, StageChunk& chunk,
                           int first, int numSamples) noexcept;

        /** The followers for sample k of the stretch: the level per channel, from the linked
            path, the channels' own paths, or a crossfade of both while the link moves. */
        std::array<float, 2> followLevels (const StageChunk& chunk, int k, int numChannels, float linkWeight,
                                           const DynamicsInputs& in) noexcept;

        /** The smoothed gain per channel for one sample: one shared gain while fully linked,
            else one per channel. */
        std::array<float, 2> computeGains (const std::array<float, 2>& levels, const std::array<float, 2>& preGain,
                                           int numChannels, float linkWeight, const DynamicsInputs& in) noexcept;
        void runMixLoop (float* const* channels, int numChannels, int numSamples, bool wetDriftOn) noexcept;

        /** Each channel's gain onto the stretch, with SMASH when its amount is on, noting the
            block's smallest gains for the meter. */
        void applyGains (StageChunk& chunk, int numChannels, float smash, float smashTrim) noexcept;

        /** runOutputStages with the colour stages at a multiple of the rate. */
        void runOversampledOutputStages (OversampledColour& oversampled, const SampleLoop& loop, float* const* channels,
                                         int start, StageChunk& chunk) noexcept;

        /** The processed stretch into the host's buffer, through the safety limiter and the
            vintage trim. */
        void writeOutput (const SampleLoop& loop, float* const* channels, int start, const StageChunk& chunk) noexcept;

        /** Clears the colour filters of the factor in force, which hold an older stream's state
            once the factor was taken up again. */
        void clearColourFilters() noexcept;

        /** The oversampling in force for the block, or null at factor 1. */
        OversampledColour* oversampling() noexcept;

        /** The input through the oversampling's filters alone, in place, delayed as the
            processed signal is; nothing at factor 1. */
        void delayLikeTheWet (float* const* channels, int numChannels, int numSamples) noexcept;

        void targetsFor (const BlockParameters& block, float link,
                         EngineSmoothers::SmoothedValues& smoothed, EngineSmoothers::RampValues& ramps) const noexcept;
        void resetDynamicsState() noexcept;

        const ParameterPointers& parameters;
        const DevTuning& tuning;

        double sampleRate = 44100.0;

        EngineSmoothers smoothers;
        SidechainFilters sidechain;
        DynamicsConstants dynamics;
        ColourFilters colour;
        std::array<std::unique_ptr<OversampledColour>, 3> oversampledColour; // factors 2, 4 and 8
        FactorSwitch factorSwitch;
        ReleaseShapeTable releaseShapeTable;
        SafetyLimiter limiter;
        InputDrift drift;
        WetDrift wetDrift;

        std::array<FollowerState, 3> followers {};
        bool linkedMode = false;
        std::array<float, 2> gainState { 1.0f, 1.0f };

        juce::AudioBuffer<float> dryBuffer;
        juce::AudioBuffer<float> delayedDry; // the dry copy in step with the oversampled wet
        std::array<float, 2> blockPeaks {};
        std::array<float, 2> blockMinGains {};

        MeterValues meters;

        JUCE_DECLARE_NON_COPYABLE (BasicCompressorEngine)
    };

    using CompressorEngine = BasicCompressorEngine<FastMaths>;
}
