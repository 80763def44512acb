#include "engine/CompressorEngine.h"
#include "engine/ColourStages.h"
#include "engine/EngineMath.h"
#include "engine/EnvelopeFollower.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        /** The input stages run 3 dB hot; this brings the signal back before detection and gain. */
        constexpr float preGainPad = 0.707945764f;

        /** Room kept in the dry copy even when the host announces tiny blocks. */
        constexpr int minimumDryBufferLength = 8192;

        /** Whether a ramp is above off anywhere in a stretch of samples, so a stage on it has work
            there: a ramp is a straight line, so its largest value is at one end. */
        bool isOnInStretch (const RampSegment& ramp, int start, int length) noexcept
        {
            return juce::jmax (ramp.at (start), ramp.at (start + length - 1)) > offEpsilon;
        }

        /** A ramp's value at each sample of a stretch, held over the factor samples each becomes
            at a multiple of the rate. */
        [[gnu::always_inline]] inline void holdPerSample (const RampSegment& ramp, int start, int length, int factor, float* amounts) noexcept
        {
            for (int k = 0; k < length; ++k)
                std::fill_n (amounts + k * factor, factor, ramp.at (start + k));
        }

        /** The vintage input shaper over samples, factor of them to each sample of the stretch,
            wherever its amount (amountAt (sample of the stretch)) is on; it runs somewhere in a
            stretch only if it does at one end, as its amount is a ramp or a constant. */
        template<typename AmountAt>
        [[gnu::always_inline]] inline void shapeVintageInput (StereoSample* samples, int length, int factor, int numChannels, AmountAt&& amountAt) noexcept
        {
            if (juce::jmax (amountAt (0), amountAt (length - 1)) <= offEpsilon)
                return;

            for (int n = 0; n < length * factor; ++n)
            {
                const auto amount = amountAt (n / factor);

                if (amount > offEpsilon)
                    for (size_t i = 0; i < (size_t) numChannels; ++i)
                        samples[n][i] = ColourStages::vintageInputShaper (samples[n][i], amount);
            }
        }

        /** GLOW over a run of samples: its drives hold no state, so both channels of the whole
            run go through them in one vectorised pass (in driven, which holds twice numSamples)
            before the filters. */
        [[gnu::always_inline]] inline void applyGlow (ColourFilters& filters, StereoSample* samples, int numSamples, float* driven, float amount,
                                                      const DerivedValues& derived) noexcept
        {
            for (int n = 0; n < numSamples; ++n)
                for (size_t i = 0; i < 2; ++i)
                    driven[2 * (size_t) n + i] = samples[n][i];

            ColourStages::glowDrive (driven, 2 * numSamples, derived.glowDrive);
            ColourStages::glowTone (filters, samples, driven, numSamples, amount, derived.glowDrive, derived.glowTrim);
        }

        /** Calls stage (first, numSamples) for each run of consecutive samples k of a stretch
            for which isIn (k) holds. */
        template<typename Predicate, typename Stage>
        void forEachRunWhere (int length, Predicate&& isIn, Stage&& stage) noexcept
        {
            for (int k = 0; k < length;)
            {
                while (k < length && ! isIn (k))
                    ++k;

                const auto first = k;

                while (k < length && isIn (k))
                    ++k;

                if (k > first)
                    stage (first, k - first);
            }
        }

        /** Calls stage (first, numSamples, amounts) for each run of the stretch's samples over
            which a ramp is on, with the ramp's value at each sample of the run in amounts; the
            samples where it is off are skipped, as the per-sample stages always skipped them. */
        template<typename Amounts, typename Stage>
        void forEachRunOn (const RampSegment& ramp, int start, int length, Amounts& amounts, Stage&& stage) noexcept
        {
            if (! isOnInStretch (ramp, start, length))
                return;

            // A ramp that holds still is on over the whole stretch, at one amount.
            if (ramp.start == ramp.end)
            {
                std::fill_n (amounts.begin(), length, ramp.end);
                stage (0, length, amounts.data());
                return;
            }

            forEachRunWhere (
                length, [&] (int k)
                { return ramp.at (start + k) > offEpsilon; },
                [&] (int first, int numSamples)
                {
                    for (int k = first; k < first + numSamples; ++k)
                        amounts[(size_t) k] = ramp.at (start + k);

                    stage (first, numSamples, amounts.data() + first);
                });
        }
    }

    template<typename Maths>
    BasicCompressorEngine<Maths>::BasicCompressorEngine (const ParameterPointers& parameterPointers, const DevTuning& devTuning)
        : parameters (parameterPointers), tuning (devTuning)
    {
        // Every factor is built here and prepared with the rest, so switching never allocates.
        for (size_t i = 0; i < oversampledColour.size(); ++i)
            oversampledColour[i] = std::make_unique<OversampledColour> (2 << i, StageChunk::maxLength);
    }

    template<typename Maths>
    int BasicCompressorEngine<Maths>::getLatency (int factor) const noexcept
    {
        for (const auto& oversampled : oversampledColour)
            if (oversampled->factor == factor)
                return oversampled->getLatency();

        return 0;
    }

    template<typename Maths>
    OversampledColour* BasicCompressorEngine<Maths>::oversampling() noexcept
    {
        for (const auto& oversampled : oversampledColour)
            if (oversampled->factor == factorSwitch.getActive())
                return oversampled.get();

        return nullptr;
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::clearColourFilters() noexcept
    {
        if (auto* oversampled = oversampling())
            oversampled->reset();
        else
            colour.reset();
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::restartOversampling (int factor) noexcept
    {
        if (factor == factorSwitch.getActive())
        {
            factorSwitch.request (factor);
            return;
        }

        factorSwitch.jumpTo (factor);
        clearColourFilters();
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::delayLikeTheWet (float* const* channels, int numChannels, int numSamples) noexcept
    {
        auto* oversampled = oversampling();

        if (oversampled == nullptr)
            return;

        // Through both chains, as the processed signal goes, in stretches they take; the same
        // signal in both of their lanes.
        std::array<StereoSample, StageChunk::maxLength> signal;

        for (int start = 0; start < numSamples; start += StageChunk::maxLength)
        {
            const auto length = juce::jmin (StageChunk::maxLength, numSamples - start);

            for (int k = 0; k < length; ++k)
                for (int i = 0; i < 2; ++i)
                    signal[(size_t) k][(size_t) i] = i < numChannels ? channels[i][start + k] : 0.0f;

            for (auto* chain : { &oversampled->inputStages, &oversampled->outputStages })
            {
                chain->up (signal.data(), signal.data(), length);
                chain->down (signal.data(), signal.data(), length);
            }

            for (int i = 0; i < numChannels; ++i)
                for (int k = 0; k < length; ++k)
                    channels[i][start + k] = signal[(size_t) k][(size_t) i];
        }
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::targetsFor (const BlockParameters& block, float link,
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

    template<typename Maths>
    void BasicCompressorEngine<Maths>::resetDynamicsState() noexcept
    {
        for (auto& follower : followers)
            follower.clear();

        gainState = { 1.0f, 1.0f };
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        sampleRate = newSampleRate;

        // Two channels at least, so a host that hands over a wider buffer than it announced
        // cannot make the dry copy overrun.
        dryBuffer.setSize (juce::jmax (numChannels, 2), juce::jmax (maximumBlockSize, minimumDryBufferLength),
                           false, false, true);
        delayedDry.setSize (dryBuffer.getNumChannels(), dryBuffer.getNumSamples(), false, false, true);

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

        for (auto& oversampled : oversampledColour)
            oversampled->prepare (sampleRate);

        factorSwitch.prepare (sampleRate, factorSwitch.getRequested());
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::process (juce::AudioBuffer<float>& buffer) noexcept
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

    template<typename Maths>
    void BasicCompressorEngine<Maths>::processBypassed (juce::AudioBuffer<float>& buffer) noexcept
    {
        const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

        if (numChannels > 0 && buffer.getNumSamples() > 0)
            delayLikeTheWet (buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::processSubBlock (float* const* channels, int numChannels, int numSamples) noexcept
    {
        const auto block = readBlockParameters (parameters);
        const auto blockTuning = readBlockTuning (tuning);

        // A factor just taken up starts from clear filters, not from an old stream's.
        if (bool switched = false; factorSwitch.factorForBlock (switched), switched)
            clearColourFilters();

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
        dynamics = makeDynamicsConstants<Maths> (block, blockTuning, (float) sampleRate);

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
        factorSwitch.applyFade (channels, numChannels, numSamples);
        meters.publish (blockPeaks, blockMinGains, numChannels);
        limiter.endLatchIfFadedOut (block.limiterMode, smoothers.isRampOff (EngineSmoothers::limiterOn));
    }

    template<typename Maths>
    bool BasicCompressorEngine<Maths>::isPathRunning (FollowerPath path, int numChannels, float linkWeight) noexcept
    {
        if (path == linkedPath)
            return linkWeight > offEpsilon;

        return linkWeight < onThreshold && path - leftPath < numChannels;
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::feedDetector (FollowerPath path, const SampleLoop& loop, int start, StageChunk& chunk,
                                                     int first, int numSamples) noexcept
    {
        auto& detections = chunk.detections[(size_t) path];

        // What a channel's sidechain passes over the run: the run copied out of the stretch and
        // filtered in place.
        const auto heard = [&] (SidechainFilters::Path sidechainPath, size_t channel, std::array<float, StageChunk::maxLength>& run)
        {
            for (int k = 0; k < numSamples; ++k)
                run[(size_t) k] = chunk.signal[(size_t) (first + k)][channel];

            if (sidechain.isFiltering())
                sidechain.process (sidechainPath, (int) channel, run.data(), start + first, numSamples);
        };

        if (path == linkedPath)
        {
            // The linked detector hears both channels, by default as loud as the louder one.
            std::array<float, StageChunk::maxLength> left, right;
            heard (SidechainFilters::linkedPath, 0, left);
            heard (SidechainFilters::linkedPath, 1, right);

            for (int k = 0; k < numSamples; ++k)
            {
                const auto leftMagnitude = std::abs (left[(size_t) k]);
                const auto rightMagnitude = std::abs (right[(size_t) k]);
                detections.magnitudes[(size_t) (first + k)] = linkMagnitude (leftMagnitude, rightMagnitude, loop.in.tuning.stereoLinkBehavior);
                detections.signedSamples[(size_t) (first + k)] = leftMagnitude >= rightMagnitude ? left[(size_t) k] : right[(size_t) k];
            }
        }
        else
        {
            std::array<float, StageChunk::maxLength> channel;
            heard (SidechainFilters::dualPath, (size_t) (path - leftPath), channel);

            for (int k = 0; k < numSamples; ++k)
            {
                detections.magnitudes[(size_t) (first + k)] = std::abs (channel[(size_t) k]);
                detections.signedSamples[(size_t) (first + k)] = channel[(size_t) k];
            }
        }
    }

    template<typename Maths>
    std::array<float, 2> BasicCompressorEngine<Maths>::followLevels (const StageChunk& chunk, int k, int numChannels,
                                                                     float linkWeight, const DynamicsInputs& in) noexcept
    {
        // The follower reads the detector's RMS as it was at this sample.
        const auto follow = [&] (FollowerPath p, PathKind kind)
        {
            auto& path = followers[(size_t) p];
            const auto& detections = chunk.detections[(size_t) p];
            path.rmsState = detections.rmsLevels[(size_t) k];
            return followerStep<Maths> (path, kind, detections.levels[(size_t) k], detections.signedSamples[(size_t) k], in);
        };

        const auto channelLevels = [&]
        {
            std::array<float, 2> levels {};

            for (int i = 0; i < numChannels; ++i)
                levels[(size_t) i] = follow ((FollowerPath) (leftPath + i), PathKind::channel);

            if (numChannels == 1)
                levels[1] = levels[0];

            return levels;
        };

        std::array<float, 2> levels;

        if (linkWeight >= onThreshold)
        {
            levels[0] = levels[1] = follow (linkedPath, PathKind::linked);
        }
        else if (linkWeight <= offEpsilon)
        {
            levels = channelLevels();
        }
        else
        {
            // Crossfading between the paths: both run, so each is ready when the fade ends.
            const auto linked = follow (linkedPath, PathKind::linked);
            const auto channel = channelLevels();

            for (size_t i = 0; i < 2; ++i)
                levels[i] = channel[i] + linkWeight * (linked - channel[i]);
        }

        levels[0] = clampFinite (levels[0], 0.0f, 64.0f, in.constants.thresholdLin);
        levels[1] = clampFinite (levels[1], 0.0f, 64.0f, levels[0]);
        return levels;
    }

    template<typename Maths>
    std::array<float, 2> BasicCompressorEngine<Maths>::computeGains (const std::array<float, 2>& levels, const std::array<float, 2>& preGain,
                                                                     int numChannels, float linkWeight, const DynamicsInputs& in) noexcept
    {
        const auto even = in.derived.compressionEven;
        const auto odd = in.derived.compressionOdd;

        if (numChannels >= 2 && linkWeight >= onThreshold)
        {
            // One gain for both channels; the louder channel's polarity picks the curve's half-wave.
            const auto polarity = std::abs (preGain[0]) < std::abs (preGain[1]) ? preGain[1] : preGain[0];
            const auto target = targetGain (levels[0], polarity, in.constants, even, odd);
            const auto gain = smoothGain ((gainState[0] + gainState[1]) / 2.0f, target, in.constants);
            gainState = { gain, gain };
            return { gain, gain };
        }

        std::array<float, 2> gains { 1.0f, 1.0f };

        for (size_t i = 0; i < (size_t) numChannels; ++i)
        {
            const auto target = targetGain (levels[i], preGain[i], in.constants, even, odd);
            gainState[i] = clampFinite (smoothGain (gainState[i], target, in.constants), minimumGain, 1.0f, target);
            gains[i] = gainState[i];
        }

        return gains;
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::runSampleLoop (float* const* channels, int numChannels, int numSamples,
                                                      const BlockParameters& block, const BlockTuning& blockTuning,
                                                      bool linkTarget) noexcept
    {
        const auto rate = (float) sampleRate;
        const auto& vintageRamp = smoothers.getSegment (EngineSmoothers::vintage);

        auto derived = computeDerivedValues (smoothers.getValues(), vintageRamp.at (0), blockTuning, rate);
        // The release's shape comes from a table while its two controls hold still; the table is
        // built when they settle on new values.
        if (! smoothers.isRamping (EngineSmoothers::concavity) && ! smoothers.isRamping (EngineSmoothers::stageWidth))
        {
            const auto concavity = smoothers.get (EngineSmoothers::concavity);
            const auto steepness = derived.releaseShaping.stageSteepness;

            if (! releaseShapeTable.isBuiltFor (concavity, steepness))
                releaseShapeTable.build (concavity, steepness);
        }

        const DynamicsInputs in { dynamics, blockTuning, smoothers.getValues(), derived, releaseShapeTable };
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

            if (auto* oversampled = oversampling())
                runOversampledOutputStages (*oversampled, loop, channels, start, chunk);
            else
                runOutputStages (loop, channels, start, chunk);
        }
    }

    template<typename Maths>
    TOLO_TARGET_CLONES void BasicCompressorEngine<Maths>::runInputStages (const SampleLoop& loop, int start, StageChunk& chunk) noexcept
    {
        using S = EngineSmoothers;
        const auto& vintageRamp = smoothers.getSegment (S::vintage);
        const auto& inputTransformerRamp = smoothers.getSegment (S::inputTransformer);
        const auto inputGain = smoothers.get (S::inputGain);
        auto& signal = chunk.signal;

        for (int k = 0; k < chunk.length; ++k)
        {
            if (! loop.block.bypass)
                drift.update (loop.linkTarget);

            // A mono buffer feeds the second lane silence, and its results go nowhere.
            StereoSample x {};

            for (int i = 0; i < loop.numChannels; ++i)
                x[(size_t) i] = inputGain * dryBuffer.getReadPointer (i)[start + k] * drift.nextGain (i);

            signal[(size_t) k] = x;
        }

        const auto shaperAmountAt = [&] (int k)
        {
            return ColourStages::vintageInputShaperAmount (loop.block.vintage, vintageRamp.at (start + k),
                                                           loop.in.tuning.shapeMatchMod);
        };

        if (auto* oversampled = oversampling())
        {
            // Up, through the stages at the higher rate, and back down: their harmonics above
            // half the host's rate are filtered away instead of folding back.
            // The dry signal goes the same way beside it, to stay in step and in phase with it.
            const auto factor = oversampled->factor;
            auto& dry = chunk.dry;

            for (int k = 0; k < chunk.length; ++k)
                for (int i = 0; i < 2; ++i)
                    dry[(size_t) k][(size_t) i] = i < loop.numChannels ? dryBuffer.getReadPointer (i)[start + k] : 0.0f;

            auto* run = oversampled->inputStages.up (signal.data(), dry.data(), chunk.length);

            if (isOnInStretch (inputTransformerRamp, start, chunk.length))
            {
                holdPerSample (inputTransformerRamp, start, chunk.length, factor, oversampled->amounts.data());
                ColourStages::inputTransformer (oversampled->filters, run, chunk.length * factor, oversampled->amounts.data());
            }

            shapeVintageInput (run, chunk.length, factor, loop.numChannels, shaperAmountAt);
            oversampled->inputStages.down (signal.data(), dry.data(), chunk.length);
        }
        else
        {
            forEachRunOn (inputTransformerRamp, start, chunk.length, chunk.amounts, [&] (int first, int numSamples, const float* amounts)
                          { ColourStages::inputTransformer (colour, signal.data() + first, numSamples, amounts); });

            shapeVintageInput (signal.data(), chunk.length, 1, loop.numChannels, shaperAmountAt);
        }

        for (int k = 0; k < chunk.length; ++k)
            for (auto& channel : signal[(size_t) k])
                channel *= preGainPad;
    }

    // Flattened: the per-sample steps defined in this file (the followers' and the gain's
    // bookkeeping) are inlined into its loops, which saves a call or two per sample and path.
    template<typename Maths>
    TOLO_TARGET_CLONES [[gnu::flatten]] void BasicCompressorEngine<Maths>::runDynamics (const SampleLoop& loop, int start, StageChunk& chunk) noexcept
    {
        const auto& linkRamp = smoothers.getSegment (EngineSmoothers::link);

        const auto linkWeightAt = [&] (int k)
        { return clamp01 (linkRamp.at (start + k)); };

        // The detectors run over the stretch first, then the followers and the gain, which
        // depend on them but not the other way round. Each path's sidechain and detector run
        // over the samples where the path runs (all of them unless the link moves).
        const auto runOf = [&] (FollowerPath p, int first) -> DetectorRun
        {
            auto& detections = chunk.detections[(size_t) p];
            const auto at = (size_t) first;
            return { followers[(size_t) p], &detections.magnitudes[at], &detections.signedSamples[at],
                     &detections.levels[at], &detections.rmsLevels[at] };
        };

        const auto runsAt = [&] (FollowerPath p, int k)
        { return isPathRunning (p, loop.numChannels, linkWeightAt (k)); };

        const auto detect = [&] (FollowerPath p, int first, int numSamples)
        {
            feedDetector (p, loop, start, chunk, first, numSamples);
            detectLevels<Maths> (runOf (p, first), loop.in.constants, loop.in.tuning, numSamples);
        };

        if (linkRamp.isMoving())
        {
            for (const auto p : { linkedPath, leftPath, rightPath })
                forEachRunWhere (
                    chunk.length, [&] (int k)
                    { return runsAt (p, k); },
                    [&] (int first, int numSamples)
                    { detect (p, first, numSamples); });
        }
        else
        {
            // While the link holds still, a path runs over the whole stretch or not at all, and
            // the two channels' detectors step together.
            if (runsAt (linkedPath, 0))
                detect (linkedPath, 0, chunk.length);

            if (runsAt (leftPath, 0) && runsAt (rightPath, 0))
            {
                feedDetector (leftPath, loop, start, chunk, 0, chunk.length);
                feedDetector (rightPath, loop, start, chunk, 0, chunk.length);
                detectLevels<Maths> (runOf (leftPath, 0), runOf (rightPath, 0), loop.in.constants, loop.in.tuning, chunk.length);
            }
            else
            {
                for (const auto p : { leftPath, rightPath })
                    if (runsAt (p, 0))
                        detect (p, 0, chunk.length);
            }
        }

        for (int k = 0; k < chunk.length; ++k)
        {
            const auto linkWeight = linkWeightAt (k);
            const auto levels = followLevels (chunk, k, loop.numChannels, linkWeight, loop.in);
            chunk.gains[(size_t) k] = computeGains (levels, chunk.signal[(size_t) k], loop.numChannels, linkWeight, loop.in);
        }
    }

    // Inlined into each build of its callers, so its sums are fused as theirs are.
    template<typename Maths>
    [[gnu::always_inline]] inline void BasicCompressorEngine<Maths>::applyGains (StageChunk& chunk, int numChannels, float smash, float smashTrim) noexcept
    {
        // The smallest gains are kept in a local copy through the loop, which the signal cannot
        // overlap. The loop comes in two forms, so the one without SMASH does not pay for it.
        auto minGains = blockMinGains;

        const auto applyEach = [&] (auto withSmash)
        {
            for (int k = 0; k < chunk.length; ++k)
            {
                auto& y = chunk.signal[(size_t) k];

                for (size_t i = 0; i < (size_t) numChannels; ++i)
                {
                    const auto gain = chunk.gains[(size_t) k][i];
                    minGains[i] = juce::jmin (minGains[i], limit (1e-12f, 1.0f, gain));
                    y[i] *= gain;

                    if constexpr (decltype (withSmash)::value)
                        y[i] = ColourStages::smash (y[i], gain, smash, smashTrim);
                }
            }
        };

        if (smash > offEpsilon)
            applyEach (std::true_type {});
        else
            applyEach (std::false_type {});

        blockMinGains = minGains;
    }

    // Inlined into both forms of the output stages.
    template<typename Maths>
    [[gnu::always_inline]] inline void BasicCompressorEngine<Maths>::writeOutput (const SampleLoop& loop, float* const* channels, int start,
                                                                                  const StageChunk& chunk) noexcept
    {
        for (int i = 0; i < loop.numChannels; ++i)
            for (int k = 0; k < chunk.length; ++k)
                channels[i][start + k] = chunk.signal[(size_t) k][(size_t) i];

        if (limiter.isRunning())
            limiter.process (channels, loop.numChannels, start, chunk.length);

        if (const auto trim = loop.in.derived.vintageTrim; trim != 1.0f)
            for (int i = 0; i < loop.numChannels; ++i)
                juce::FloatVectorOperations::multiply (channels[i] + start, trim, chunk.length);
    }

    template<typename Maths>
    TOLO_TARGET_CLONES void BasicCompressorEngine<Maths>::runOutputStages (const SampleLoop& loop, float* const* channels, int start,
                                                                           StageChunk& chunk) noexcept
    {
        using S = EngineSmoothers;
        const auto& derived = loop.in.derived;
        const auto& vintageRamp = smoothers.getSegment (S::vintage);
        const auto& outputTransformerRamp = smoothers.getSegment (S::outputTransformer);
        const auto outputGain = smoothers.get (S::outputGain);
        const auto smash = smoothers.get (S::smash);
        const auto push = smoothers.get (S::push);
        const auto glow = smoothers.get (S::glow);
        auto& signal = chunk.signal;

        // Stage by stage over the stretch, each stage in a short loop of its own.
        applyGains (chunk, loop.numChannels, smash, derived.smashTrim);

        forEachRunOn (vintageRamp, start, chunk.length, chunk.amounts, [&] (int first, int numSamples, const float* amounts)
                      { ColourStages::vintageHarmonics (colour, signal.data() + first, numSamples, amounts); });

        if (push > offEpsilon)
            ColourStages::push (colour, signal.data(), chunk.length, push, derived.pushDrive, derived.pushTrim);

        if (glow > offEpsilon)
            applyGlow (colour, signal.data(), chunk.length, chunk.driven.data(), glow, derived);

        for (int k = 0; k < chunk.length; ++k)
            chunk.amounts[(size_t) k] = outputTransformerRamp.at (start + k);

        ColourStages::output (colour, signal.data(), chunk.length, chunk.amounts.data(), outputGain);
        writeOutput (loop, channels, start, chunk);
    }

    template<typename Maths>
    TOLO_TARGET_CLONES void BasicCompressorEngine<Maths>::runOversampledOutputStages (OversampledColour& oversampled, const SampleLoop& loop,
                                                                                      float* const* channels, int start, StageChunk& chunk) noexcept
    {
        using S = EngineSmoothers;
        const auto& derived = loop.in.derived;
        const auto& vintageRamp = smoothers.getSegment (S::vintage);
        const auto smash = smoothers.get (S::smash);
        const auto push = smoothers.get (S::push);
        const auto glow = smoothers.get (S::glow);
        const auto factor = oversampled.factor;
        const auto length = chunk.length * factor;
        auto* amounts = oversampled.amounts.data();

        // The gain goes on at the host's rate: it follows the detector there, and moves too
        // slowly to make harmonics of its own. Everything after it runs at the higher rate,
        // SMASH with the gain of the sample each oversampled sample comes from.
        applyGains (chunk, loop.numChannels, 0.0f, derived.smashTrim);
        auto* run = oversampled.outputStages.up (chunk.signal.data(), chunk.dry.data(), chunk.length);

        if (smash > offEpsilon)
            for (int n = 0; n < length; ++n)
                for (size_t i = 0; i < (size_t) loop.numChannels; ++i)
                    run[n][i] = ColourStages::smash (run[n][i], chunk.gains[(size_t) (n / factor)][i], smash, derived.smashTrim);

        if (isOnInStretch (vintageRamp, start, chunk.length))
        {
            holdPerSample (vintageRamp, start, chunk.length, factor, amounts);
            ColourStages::vintageHarmonics (oversampled.filters, run, length, amounts);
        }

        if (push > offEpsilon)
            ColourStages::push (oversampled.filters, run, length, push, derived.pushDrive, derived.pushTrim);

        if (glow > offEpsilon)
            applyGlow (oversampled.filters, run, length, oversampled.driven.data(), glow, derived);

        holdPerSample (smoothers.getSegment (S::outputTransformer), start, chunk.length, factor, amounts);
        ColourStages::output (oversampled.filters, run, length, amounts, smoothers.get (S::outputGain));
        oversampled.outputStages.down (chunk.signal.data(), chunk.dry.data(), chunk.length);

        for (int i = 0; i < loop.numChannels; ++i)
            for (int k = 0; k < chunk.length; ++k)
                delayedDry.getWritePointer (i)[start + k] = chunk.dry[(size_t) k][(size_t) i];

        writeOutput (loop, channels, start, chunk);
    }

    template<typename Maths>
    TOLO_TARGET_CLONES void BasicCompressorEngine<Maths>::runMixLoop (float* const* channels, int numChannels, int numSamples, bool wetDriftOn) noexcept
    {
        const auto& mix = smoothers.getMixSegment();
        blockPeaks = { 0.0f, 0.0f };

        // Oversampling delays the wet signal; the dry one, delayed alike, stays in step with it.
        const auto& dryInStep = oversampling() != nullptr ? delayedDry : dryBuffer;

        // Channel by channel, so the mix runs as one plain loop the compiler vectorises.
        for (int i = 0; i < numChannels; ++i)
        {
            const auto* dry = dryInStep.getReadPointer (i);
            auto* wet = channels[i];

            if (wetDriftOn)
                wetDrift.process (i, wet, numSamples);

            for (int n = 0; n < numSamples; ++n)
                wet[n] = dry[n] + clamp01 (mix.at (n)) * (wet[n] - dry[n]);

            const auto range = juce::FloatVectorOperations::findMinAndMax (wet, numSamples);
            blockPeaks[(size_t) i] = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
        }
    }

    template<typename Maths>
    void BasicCompressorEngine<Maths>::processCompleteBypass (float* const* channels, int numChannels, int numSamples) noexcept
    {
        smoothers.skip (numSamples);
        drift.skip (numSamples);
        resetDynamicsState();
        limiter.resetGains();

        // The input passes untouched but delayed, as processing delays it.
        delayLikeTheWet (channels, numChannels, numSamples);
        factorSwitch.applyFade (channels, numChannels, numSamples);

        std::array<float, 2> peaks {};

        for (int i = 0; i < numChannels; ++i)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (channels[i], numSamples);
            peaks[(size_t) i] = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
        }

        meters.publish (peaks, { 1.0f, 1.0f }, numChannels);
    }

    // Instantiated here, after the definitions, and declared nowhere before them: an earlier
    // instantiation (an extern template in the header, say) would fix the members' declarations
    // without the definitions' TOLO_TARGET_CLONES, and GCC would build them once only.
    template class BasicCompressorEngine<FastMaths>;
    template class BasicCompressorEngine<ExactMaths>;
}
