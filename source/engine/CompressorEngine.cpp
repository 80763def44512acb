#include "engine/CompressorEngine.h"
#include "engine/ColourStages.h"
#include "engine/EngineMath.h"
#include "engine/EnvelopeFollower.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"

namespace tolo
{
    namespace
    {
        /** The input stages run 3 dB hot; this brings the signal back before detection and gain. */
        constexpr float preGainPad = 0.707945764f;

        /** Room kept in the dry copy even when the host announces tiny blocks. */
        constexpr int minimumDryBufferLength = 8192;
    }

    CompressorEngine::CompressorEngine (const ParameterPointers& parameterPointers, const DevTuning& devTuning)
        : parameters (parameterPointers), tuning (devTuning)
    {
    }

    void CompressorEngine::targetsFor (const BlockParameters& block, float link,
                                       EngineSmoothers::SmoothedValues& smoothed,
                                       EngineSmoothers::RampValues& ramps) const noexcept
    {
        EngineSmoothers::readSmoothedTuning (tuning, smoothed);
        smoothed[EngineSmoothers::inputGain] = block.inputGain;
        smoothed[EngineSmoothers::outputGain] = block.outputGain;
        smoothed[EngineSmoothers::push] = block.push;
        smoothed[EngineSmoothers::glow] = block.glow;
        smoothed[EngineSmoothers::smash] = block.smashAmount;
        smoothed[EngineSmoothers::releaseShape] = block.releaseShape;

        ramps[EngineSmoothers::inputTransformer] = block.inputTransformer;
        ramps[EngineSmoothers::outputTransformer] = block.outputTransformer;
        ramps[EngineSmoothers::vintage] = block.vintageAmount;
        ramps[EngineSmoothers::sidechainHpfOn] = block.sidechainHpfOn;
        ramps[EngineSmoothers::sidechainLpfOn] = block.sidechainLpfOn;
        ramps[EngineSmoothers::link] = link;
        ramps[EngineSmoothers::limiterOn] = block.limiterMode != SafetyLimiter::off ? 1.0f : 0.0f;
        ramps[EngineSmoothers::limiterCoefficient] = limiter.getReleaseCoefficient();
    }

    void CompressorEngine::resetDynamicsState() noexcept
    {
        for (auto& follower : followers)
            follower.clear();

        gainState = { 1.0f, 1.0f };
    }

    void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        sampleRate = newSampleRate;

        // Two channels at least, so a host that hands over a wider buffer than it announced
        // cannot make the dry copy overrun.
        dryBuffer.setSize (juce::jmax (numChannels, 2), juce::jmax (maximumBlockSize, minimumDryBufferLength),
                           false, false, true);

        resetDynamicsState();

        const auto block = readBlockParameters (parameters);
        linkedMode = numChannels == 2 && ! block.dualMono;
        limiter.prepare (sampleRate, block.limiterMode);

        EngineSmoothers::SmoothedValues smoothed {};
        EngineSmoothers::RampValues ramps {};
        targetsFor (block, linkedMode ? 1.0f : 0.0f, smoothed, ramps);

        // GLOW starts from its control value, so the first block glides it onto its curve.
        smoothed[EngineSmoothers::glow] = block.glowUnmapped;
        ramps[EngineSmoothers::limiterOn] = limiter.isRunning() ? 1.0f : 0.0f;

        smoothers.prepare (sampleRate, smoothed, ramps, block.mix);
        sidechain.prepare ((float) sampleRate, block.sidechainHpfIndex);
        colour.prepare (sampleRate);
        drift.prepare (sampleRate);
    }

    void CompressorEngine::process (juce::AudioBuffer<float>& buffer) noexcept
    {
        const juce::ScopedNoDenormals noDenormals;

        const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
        const auto numSamples = buffer.getNumSamples();
        const auto maxSubBlock = dryBuffer.getNumSamples();

        if (numChannels <= 0 || numSamples <= 0 || maxSubBlock <= 0)
            return;

        // A host block longer than the dry copy is processed in pieces that fit it.
        float* channels[2] {};

        for (int start = 0; start < numSamples; start += maxSubBlock)
        {
            for (int i = 0; i < numChannels; ++i)
                channels[i] = buffer.getWritePointer (i, start);

            processSubBlock (channels, numChannels, juce::jmin (maxSubBlock, numSamples - start));
        }
    }

    void CompressorEngine::processSubBlock (float* const* channels, int numChannels, int numSamples) noexcept
    {
        const auto block = readBlockParameters (parameters);
        const auto blockTuning = readBlockTuning (tuning);

        sidechain.followIndex (block.sidechainHpfIndex);

        const auto linkTarget = ! block.dualMono && numChannels == 2;

        if (linkTarget != linkedMode)
        {
            transferFollowersOnLinkSwitch (followers[linkedPath], followers[leftPath], followers[rightPath], linkTarget);
            linkedMode = linkTarget;
        }

        limiter.latch (block.limiterMode, sampleRate);

        if (block.bypass)
            drift.freeze();

        EngineSmoothers::SmoothedValues smoothed {};
        EngineSmoothers::RampValues ramps {};
        targetsFor (block, linkTarget ? 1.0f : 0.0f, smoothed, ramps);
        smoothers.setTargets (smoothed, ramps, block.mix);
        dynamics = makeDynamicsConstants (block, blockTuning, (float) sampleRate);

        if (block.bypass && smoothers.isMixSilent())
        {
            processCompleteBypass (channels, numChannels, numSamples);
            return;
        }

        // The dry copy is also what the processing reads: a NaN or infinite input sample is
        // heard as silence, so it can never lodge in a filter or a follower, and a sample far
        // beyond any real signal is held at +120 dBFS, where squaring it still fits a float.
        for (int i = 0; i < numChannels; ++i)
        {
            auto* dry = dryBuffer.getWritePointer (i);

            for (int n = 0; n < numSamples; ++n)
                dry[n] = clampFinite (channels[i][n], -maxInputLevel, maxInputLevel, 0.0f);
        }

        smoothers.beginBlock (numSamples);
        sidechain.setSwitches (smoothers.getSegment (EngineSmoothers::sidechainHpfOn),
                               smoothers.getSegment (EngineSmoothers::sidechainLpfOn));
        limiter.setRamps (smoothers.getSegment (EngineSmoothers::limiterOn),
                          smoothers.getSegment (EngineSmoothers::limiterCoefficient));
        runSampleLoop (channels, numChannels, numSamples, block, blockTuning, linkTarget);
        runMixLoop (channels, numChannels, numSamples, blockTuning.wetDrift);
        meters.publish (blockPeaks, blockMinGains, numChannels);
        limiter.endLatchIfFadedOut (block.limiterMode, smoothers.isRampOff (EngineSmoothers::limiterOn));
    }

    std::array<float, 2> CompressorEngine::followLevels (const std::array<float, 2>& preGain, int numChannels, int n,
                                                         float linkWeight, const DynamicsInputs& in) noexcept
    {
        const auto linkedLevel = [&]
        {
            // The linked detector hears both channels, by default as loud as the louder one.
            const auto left = sidechain.process (SidechainFilters::linkedPath, 0, preGain[0], n);
            const auto right = sidechain.process (SidechainFilters::linkedPath, 1, preGain[1], n);
            const auto leftMagnitude = std::abs (left);
            const auto rightMagnitude = std::abs (right);
            const auto louder = leftMagnitude >= rightMagnitude ? left : right;
            const auto magnitude = linkMagnitude (leftMagnitude, rightMagnitude, in.tuning.stereoLinkBehavior);

            auto& path = followers[linkedPath];
            const auto level = detectLevel (path, in.block, in.tuning, magnitude, louder);
            return followerStep (path, PathKind::linked, level, louder, in);
        };

        const auto channelLevels = [&]
        {
            std::array<float, 2> levels {};

            for (int i = 0; i < numChannels; ++i)
            {
                const auto filtered = sidechain.process (SidechainFilters::dualPath, i, preGain[(size_t) i], n);
                auto& path = followers[(size_t) (leftPath + i)];
                const auto level = detectLevel (path, in.block, in.tuning, std::abs (filtered), filtered);
                levels[(size_t) i] = followerStep (path, PathKind::channel, level, filtered, in);
            }

            if (numChannels == 1)
                levels[1] = levels[0];

            return levels;
        };

        std::array<float, 2> levels;

        if (linkWeight >= onThreshold)
        {
            levels[0] = levels[1] = linkedLevel();
        }
        else if (linkWeight <= offEpsilon)
        {
            levels = channelLevels();
        }
        else
        {
            // Crossfading between the paths: both run, so each is ready when the fade ends.
            const auto linked = linkedLevel();
            const auto channel = channelLevels();

            for (size_t i = 0; i < 2; ++i)
                levels[i] = channel[i] + linkWeight * (linked - channel[i]);
        }

        levels[0] = clampFinite (levels[0], 0.0f, 64.0f, in.block.thresholdLin);
        levels[1] = clampFinite (levels[1], 0.0f, 64.0f, levels[0]);
        return levels;
    }

    std::array<float, 2> CompressorEngine::computeGains (const std::array<float, 2>& levels, const std::array<float, 2>& preGain,
                                                         int numChannels, float linkWeight, const DynamicsInputs& in) noexcept
    {
        const auto even = in.derived.compressionEven;
        const auto odd = in.derived.compressionOdd;

        if (numChannels >= 2 && linkWeight >= onThreshold)
        {
            // One gain for both channels; the louder channel's polarity picks the curve's half-wave.
            const auto polarity = std::abs (preGain[0]) < std::abs (preGain[1]) ? preGain[1] : preGain[0];
            const auto target = targetGain (levels[0], polarity, in.block, even, odd);
            const auto gain = smoothGain ((gainState[0] + gainState[1]) / 2.0f, target, in.block);
            gainState = { gain, gain };
            return { gain, gain };
        }

        std::array<float, 2> gains { 1.0f, 1.0f };

        for (size_t i = 0; i < (size_t) numChannels; ++i)
        {
            const auto target = targetGain (levels[i], preGain[i], in.block, even, odd);
            gainState[i] = clampFinite (smoothGain (gainState[i], target, in.block), minimumGain, 1.0f, target);
            gains[i] = gainState[i];
        }

        return gains;
    }

    void CompressorEngine::runSampleLoop (float* const* channels, int numChannels, int numSamples,
                                          const BlockParameters& block, const BlockTuning& blockTuning,
                                          bool linkTarget) noexcept
    {
        const auto rate = (float) sampleRate;
        const auto& vintageRamp = smoothers.getSegment (EngineSmoothers::vintage);

        auto derived = computeDerivedValues (smoothers.getValues(), vintageRamp.at (0), blockTuning, rate);
        const DynamicsInputs in { dynamics, blockTuning, smoothers.getValues(), derived };
        const SampleLoop loop { block, in, numChannels, linkTarget };
        blockMinGains = { 1.0f, 1.0f };

        // While the smoothed controls hold still, each stage runs over a stretch of samples before
        // the next takes it: the short loops let the processor overlap one sample's independent
        // work with the next one's recursive chains. While they move, stretches are one sample
        // long, so everything derived from them follows sample by sample. Either way every
        // sample sees the same operations in the same order.
        const auto stretch = smoothers.isAnySmootherMoving() || vintageRamp.isMoving() ? 1 : StageChunk::maxLength;
        StageChunk chunk;

        for (int start = 0; start < numSamples; start += stretch)
        {
            // Unchanged inputs give unchanged results, so the derived values are only recomputed
            // when a control moves.
            if (smoothers.advanceSample() || (start > 0 && vintageRamp.isMoving()))
                derived = computeDerivedValues (smoothers.getValues(), vintageRamp.at (start), blockTuning, rate);

            chunk.length = juce::jmin (stretch, numSamples - start);
            runInputStages (loop, start, chunk);
            runDynamics (loop, start, chunk);
            runOutputStages (loop, channels, start, chunk);
        }
    }

    void CompressorEngine::runInputStages (const SampleLoop& loop, int start, StageChunk& chunk) noexcept
    {
        using S = EngineSmoothers;
        const auto& vintageRamp = smoothers.getSegment (S::vintage);
        const auto& inputTransformerRamp = smoothers.getSegment (S::inputTransformer);
        const auto inputGain = smoothers.get (S::inputGain);

        for (int k = 0; k < chunk.length; ++k)
        {
            const auto n = start + k;

            if (! loop.block.bypass)
                drift.update (loop.linkTarget);

            const auto inputTransformer = inputTransformerRamp.at (n);
            const auto shaperAmount = ColourStages::vintageInputShaperAmount (loop.block.vintage, vintageRamp.at (n),
                                                                              loop.in.tuning.shapeMatchMod);

            // The transformer's filters take both channels at once in one register; a mono
            // buffer feeds the second lane silence, and its results go nowhere.
            StereoSample x {};

            for (int i = 0; i < loop.numChannels; ++i)
                x[(size_t) i] = inputGain * dryBuffer.getReadPointer (i)[n] * drift.nextGain (i);

            if (inputTransformer > offEpsilon)
                x = ColourStages::inputTransformer (colour, x, inputTransformer);

            StereoSample preGain {};

            for (int i = 0; i < loop.numChannels; ++i)
            {
                if (shaperAmount > offEpsilon)
                    x[(size_t) i] = ColourStages::vintageInputShaper (x[(size_t) i], shaperAmount);

                preGain[(size_t) i] = x[(size_t) i] * preGainPad;
            }

            chunk.preGain[(size_t) k] = preGain;
        }
    }

    void CompressorEngine::runDynamics (const SampleLoop& loop, int start, StageChunk& chunk) noexcept
    {
        const auto& linkRamp = smoothers.getSegment (EngineSmoothers::link);

        for (int k = 0; k < chunk.length; ++k)
        {
            const auto n = start + k;
            const auto& preGain = chunk.preGain[(size_t) k];
            const auto linkWeight = clamp01 (linkRamp.at (n));
            const auto levels = followLevels (preGain, loop.numChannels, n, linkWeight, loop.in);
            chunk.gains[(size_t) k] = computeGains (levels, preGain, loop.numChannels, linkWeight, loop.in);
        }
    }

    void CompressorEngine::runOutputStages (const SampleLoop& loop, float* const* channels, int start,
                                            const StageChunk& chunk) noexcept
    {
        using S = EngineSmoothers;
        const auto& derived = loop.in.derived;
        const auto& vintageRamp = smoothers.getSegment (S::vintage);
        const auto& outputTransformerRamp = smoothers.getSegment (S::outputTransformer);
        const auto outputGain = smoothers.get (S::outputGain);
        const auto smash = smoothers.get (S::smash);
        const auto push = smoothers.get (S::push);
        const auto glow = smoothers.get (S::glow);

        for (int k = 0; k < chunk.length; ++k)
        {
            const auto n = start + k;
            const auto vintage = vintageRamp.at (n);
            const auto outputTransformer = outputTransformerRamp.at (n);
            StereoSample y {};

            for (int i = 0; i < loop.numChannels; ++i)
            {
                const auto gain = chunk.gains[(size_t) k][(size_t) i];
                blockMinGains[(size_t) i] = juce::jmin (blockMinGains[(size_t) i], juce::jlimit (1e-12f, 1.0f, gain));
                y[(size_t) i] = chunk.preGain[(size_t) k][(size_t) i] * gain;

                if (smash > offEpsilon)
                    y[(size_t) i] = ColourStages::smash (y[(size_t) i], gain, smash, derived.smashTrim);
            }

            if (vintage > offEpsilon)
                y = ColourStages::vintageHarmonics (colour, y, vintage);

            if (push > offEpsilon)
                y = ColourStages::push (colour, y, push, derived.pushDrive, derived.pushTrim);

            if (glow > offEpsilon)
                y = ColourStages::glow (colour, y, glow, derived.glowDrive, derived.glowTrim);

            if (outputTransformer > offEpsilon)
                y = ColourStages::outputTransformer (colour, y, outputTransformer);

            y = colour.process ({ y[0] * outputGain, y[1] * outputGain }, ColourFilters::dcHighPass15);

            for (int i = 0; i < loop.numChannels; ++i)
            {
                auto out = y[(size_t) i];

                if (limiter.isRunning())
                    out = limiter.process (i, out, n);

                if (derived.vintageTrim != 1.0f)
                    out *= derived.vintageTrim;

                channels[i][n] = out;
            }
        }
    }

    void CompressorEngine::runMixLoop (float* const* channels, int numChannels, int numSamples, bool wetDriftOn) noexcept
    {
        const auto& mix = smoothers.getMixSegment();
        blockPeaks = { 0.0f, 0.0f };

        for (int n = 0; n < numSamples; ++n)
        {
            const auto wetAmount = clamp01 (mix.at (n));

            for (int i = 0; i < numChannels; ++i)
            {
                const auto dry = dryBuffer.getReadPointer (i)[n];
                auto wet = channels[i][n];

                if (wetDriftOn)
                    wet = wetDrift.process (i, wet);

                const auto out = dry + wetAmount * (wet - dry);
                channels[i][n] = out;
                blockPeaks[(size_t) i] = juce::jmax (blockPeaks[(size_t) i], std::abs (out));
            }
        }
    }

    void CompressorEngine::processCompleteBypass (float* const* channels, int numChannels, int numSamples) noexcept
    {
        smoothers.skip (numSamples);
        drift.skip (numSamples);
        resetDynamicsState();
        limiter.resetGains();

        std::array<float, 2> peaks {};

        for (int i = 0; i < numChannels; ++i)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (channels[i], numSamples);
            peaks[(size_t) i] = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
        }

        meters.publish (peaks, { 1.0f, 1.0f }, numChannels);
    }
}
