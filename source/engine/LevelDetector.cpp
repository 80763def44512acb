#include "engine/LevelDetector.h"
#include "engine/EngineMath.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        /** The longest stretch worked on at once; longer ones are taken in pieces. */
        constexpr int maxPiece = 64;

        /** Whether every level is non-negative and small enough that its square, scaled by
            anything up to 1 and added to a state within the detector's range, stays finite: false
            for a NaN. Every real signal is; a hostile one takes the checked loops. */
        bool areAllSane (const float* values, int numSamples) noexcept
        {
            constexpr auto saneLimit = 1.0e15f;
            auto sane = true;

            for (int n = 0; n < numSamples; ++n)
                sane &= values[n] >= 0.0f && values[n] <= saneLimit;

            return sane;
        }

        TOLO_TARGET_CLONES void detectPiece (FollowerState& path, const DynamicsConstants& block, const BlockTuning& tuning,
                                             const float* magnitudes, const float* signedSamples, int numSamples,
                                             float* levels, float* rmsLevels) noexcept
        {
            float rectified[maxPiece], blended[maxPiece], detected[maxPiece];

            // The settings, copied so the loops need not reread them after every store.
            const auto positiveWeight = 1.0f + tuning.detectorAsym;
            const auto negativeWeight = juce::jmax (1.0f - tuning.detectorAsym, 0.1f);
            const auto rmsCoefficient = block.detectorCoefficient;
            const auto rmsWeight = block.rmsWeight * block.weightNorm;
            const auto peakWeight = block.peakWeight * block.weightNorm;
            const auto shape = tuning.detectorShape;
            const auto saturation = tuning.detectorSaturation;
            const auto saturationDrive = 6.0f * saturation + 1.0f;
            const auto saturationNorm = juce::jmax (saturationDrive, 1.0f);
            const auto memoryCoefficient = block.memoryCoefficient;
            const auto memory = tuning.detectorMemory;

            for (int n = 0; n < numSamples; ++n)
                rectified[n] = magnitudes[n] * (signedSamples[n] >= 0.0f ? positiveWeight : negativeWeight);

            // The mean square is the RMS memory; its root is taken outside the chain from one
            // sample to the next. A non-finite mean square restarts from the rectified level.
            // With every level of the piece sane, a step from a mean square within its range can
            // neither go below zero nor stop being finite, so only the ceiling is left to check:
            // the same result in one comparison on the chain instead of four.
            auto meanSquare = path.meanSquareState;
            constexpr auto maxMeanSquare = 64.0f * 64.0f;

            if (meanSquare >= 0.0f && meanSquare <= maxMeanSquare && areAllSane (rectified, numSamples))
            {
                for (int n = 0; n < numSamples; ++n)
                {
                    const auto r = rectified[n];
                    meanSquare = juce::jmin (r * r * (1.0f - rmsCoefficient) + meanSquare * rmsCoefficient, maxMeanSquare);
                    rmsLevels[n] = meanSquare;
                }
            }
            else
            {
                for (int n = 0; n < numSamples; ++n)
                {
                    const auto r = rectified[n];
                    meanSquare = clampFinite (r * r * (1.0f - rmsCoefficient) + meanSquare * rmsCoefficient, 0.0f, maxMeanSquare, r * r);
                    rmsLevels[n] = meanSquare;
                }
            }

            path.meanSquareState = meanSquare;

            for (int n = 0; n < numSamples; ++n)
            {
                rmsLevels[n] = juce::jmin (std::sqrt (rmsLevels[n]), 64.0f);
                blended[n] = finiteOr (rmsLevels[n] * rmsWeight + rectified[n] * peakWeight, 0.0f);
            }

            // The shaping curve and the saturation; a shape of 1 leaves the level as it is.
            if (shape == 1.0f)
            {
                for (int n = 0; n < numSamples; ++n)
                    detected[n] = juce::jmax (blended[n], 0.000001f);
            }
            else
            {
                for (int n = 0; n < numSamples; ++n)
                    detected[n] = finiteOr (std::pow (juce::jmax (blended[n], 0.000001f), shape), blended[n]);
            }

            for (int n = 0; n < numSamples; ++n)
            {
                const auto shaped = detected[n];
                const auto saturated = finiteOr (maths::tanh (juce::jmax (shaped, 0.0f) * saturationDrive) / saturationNorm, shaped);
                detected[n] = juce::jmax (finiteOr (shaped + (saturated - shaped) * saturation, blended[n]), 0.0f);
            }

            // The memory jumps up at once and decays; the level lies between it and the detection.
            // As above, sane detections leave only the ceiling to check on the chain; the levels
            // are worked out from the memory afterwards, off it.
            auto memoryState = path.memoryState;
            float* memories = levels;

            if (memoryState >= 0.0f && memoryState <= 64.0f && areAllSane (detected, numSamples))
            {
                for (int n = 0; n < numSamples; ++n)
                {
                    const auto d = detected[n];
                    memoryState = juce::jmin (juce::jmax ((memoryState - d) * memoryCoefficient + d, d), 64.0f);
                    memories[n] = memoryState;
                }
            }
            else
            {
                for (int n = 0; n < numSamples; ++n)
                {
                    const auto d = detected[n];
                    memoryState = clampFinite (juce::jmax ((memoryState - d) * memoryCoefficient + d, d), 0.0f, 64.0f, d);
                    memories[n] = memoryState;
                }
            }

            for (int n = 0; n < numSamples; ++n)
            {
                const auto d = detected[n];
                levels[n] = clampFinite (d + juce::jmax (memories[n] - d, 0.0f) * memory, 0.0f, 64.0f, rectified[n]);
            }

            path.memoryState = memoryState;
            path.rmsState = rmsLevels[numSamples - 1];
        }
    }

    TOLO_TARGET_CLONES void detectLevels (FollowerState& path, const DynamicsConstants& block, const BlockTuning& tuning,
                                          const float* magnitudes, const float* signedSamples, int numSamples,
                                          float* levels, float* rmsLevels) noexcept
    {
        for (int first = 0; first < numSamples; first += maxPiece)
        {
            const auto length = juce::jmin (maxPiece, numSamples - first);
            detectPiece (path, block, tuning, magnitudes + first, signedSamples + first, length,
                         levels + first, rmsLevels + first);
        }
    }
}
