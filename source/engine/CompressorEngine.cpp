#include "CompressorEngine.h"
#include "EngineMath.h"

namespace tolo
{
    namespace
    {
        /** The input stages run 3 dB hot; this brings the signal back before detection and gain. */
        constexpr float preGainPad = 0.707945764f;

        /** Room kept in the dry copy even when the host announces tiny blocks. */
        constexpr int minimumDryBufferLength = 8192;
    }

    CompressorEngine::CompressorEngine (const ParameterPointers& p, const DevTuning& t)
        : parameters (p), tuning (t)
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
    }

    void CompressorEngine::resetDynamicsState() noexcept
    {
        for (auto& f : followers)
            f.clear();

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

        EngineSmoothers::SmoothedValues smoothed {};
        EngineSmoothers::RampValues ramps {};
        targetsFor (block, linkedMode ? 1.0f : 0.0f, smoothed, ramps);

        // GLOW starts from its control value, so the first block glides it onto its curve.
        smoothed[EngineSmoothers::glow] = block.glowUnmapped;

        smoothers.prepare (sampleRate, smoothed, ramps, block.mix);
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

        const auto linkTarget = ! block.dualMono && numChannels == 2;
        linkedMode = linkTarget;

        if (block.bypass)
            drift.freeze();

        EngineSmoothers::SmoothedValues smoothed {};
        EngineSmoothers::RampValues ramps {};
        targetsFor (block, linkTarget ? 1.0f : 0.0f, smoothed, ramps);
        smoothers.setTargets (smoothed, ramps, block.mix);

        if (block.bypass && smoothers.isMixSilent())
        {
            processCompleteBypass (channels, numChannels, numSamples);
            return;
        }

        for (int i = 0; i < numChannels; ++i)
            juce::FloatVectorOperations::copy (dryBuffer.getWritePointer (i), channels[i], numSamples);

        smoothers.beginBlock (numSamples);
        runSampleLoop (channels, numChannels, numSamples, block, blockTuning, linkTarget);
        runMixLoop (channels, numChannels, numSamples, blockTuning.wetDrift);
        meters.publish (blockPeaks, blockMinGains, numChannels);
    }

    void CompressorEngine::runSampleLoop (float* const* channels, int numChannels, int numSamples,
                                          const BlockParameters& block, const BlockTuning& blockTuning,
                                          bool linkTarget) noexcept
    {
        const auto rate = (float) sampleRate;
        const auto& vintageRamp = smoothers.getSegment (EngineSmoothers::vintage);

        auto derived = computeDerivedValues (smoothers.getValues(), vintageRamp.at (0), blockTuning, rate);
        blockMinGains = { 1.0f, 1.0f };

        for (int n = 0; n < numSamples; ++n)
        {
            // 1. Input drift.
            if (! block.bypass)
                drift.update (linkTarget);

            // 2. Smoothed controls and what derives from them; unchanged inputs give unchanged results.
            if (smoothers.advanceSample() || (n > 0 && vintageRamp.isMoving()))
                derived = computeDerivedValues (smoothers.getValues(), vintageRamp.at (n), blockTuning, rate);

            const auto inputGain = smoothers.get (EngineSmoothers::inputGain);
            const auto outputGain = smoothers.get (EngineSmoothers::outputGain);

            for (int i = 0; i < numChannels; ++i)
            {
                // 3. Input stage: gain and drift, then the pre-gain pad.
                const auto preGain = inputGain * channels[i][n] * drift.nextGain (i) * preGainPad;

                // 4-5. Until the detector and gain computer run, the gain is unity.
                const auto gain = 1.0f;

                // 6. Gain and the output chain.
                blockMinGains[(size_t) i] = juce::jmin (blockMinGains[(size_t) i], juce::jlimit (1e-12f, 1.0f, gain));
                auto y = preGain * gain;
                y *= outputGain;

                if (derived.vintageTrim != 1.0f)
                    y *= derived.vintageTrim;

                channels[i][n] = y;
            }
        }
    }

    void CompressorEngine::runMixLoop (float* const* channels, int numChannels, int numSamples, bool wetDriftOn) noexcept
    {
        const auto& mix = smoothers.getMixSegment();
        blockPeaks = { 0.0f, 0.0f };

        for (int n = 0; n < numSamples; ++n)
        {
            const auto a = clamp01 (mix.at (n));

            for (int i = 0; i < numChannels; ++i)
            {
                const auto dry = dryBuffer.getReadPointer (i)[n];
                auto wet = channels[i][n];

                if (wetDriftOn)
                    wet = wetDrift.process (i, wet);

                const auto out = dry + a * (wet - dry);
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

        std::array<float, 2> peaks {};

        for (int i = 0; i < numChannels; ++i)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (channels[i], numSamples);
            peaks[(size_t) i] = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
        }

        meters.publish (peaks, { 1.0f, 1.0f }, numChannels);
    }
}
