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

        /** The detector's settings for a block, copied so the loops need not reread them after
            every store. */
        struct DetectorSettings
        {
            DetectorSettings (const DynamicsConstants& constants, const BlockTuning& tuning) noexcept
                : positiveWeight (1.0f + tuning.detectorAsym),
                  negativeWeight (juce::jmax (1.0f - tuning.detectorAsym, 0.1f)),
                  rmsCoefficient (constants.detectorCoefficient),
                  rmsWeight (constants.rmsWeight * constants.weightNorm),
                  peakWeight (constants.peakWeight * constants.weightNorm),
                  shape (tuning.detectorShape),
                  saturation (tuning.detectorSaturation),
                  saturationDrive (6.0f * saturation + 1.0f),
                  saturationNorm (juce::jmax (saturationDrive, 1.0f)),
                  memoryCoefficient (constants.memoryCoefficient),
                  memory (tuning.detectorMemory)
            {
            }

            float positiveWeight, negativeWeight, rmsCoefficient, rmsWeight, peakWeight, shape, saturation,
                saturationDrive, saturationNorm, memoryCoefficient, memory;
        };

        /** One memory per path through a piece: states[p] = step (states[p], inputs[p][n]),
            written to outputs[p][n] after each sample; every path in the same loop, so that
            their chains from one sample to the next run side by side. A step that goes
            non-finite restarts from fallback (input), and the states stay within 0..maxState.
            With every state within its range and every input sane, a step can neither go below
            zero nor stop being finite, so only the ceiling is left to check: the same result in
            one comparison on the chain instead of four. */
        template<size_t numPaths, typename Step, typename Fallback>
        [[gnu::always_inline]] inline void stepTogether (std::array<float, numPaths>& states, const float (&inputs)[numPaths][maxPiece],
                                                         const std::array<float*, numPaths>& outputs, int numSamples,
                                                         float maxState, Step&& step, Fallback&& fallback) noexcept
        {
            auto sane = true;

            for (size_t p = 0; p < numPaths; ++p)
                sane &= states[p] >= 0.0f && states[p] <= maxState && areAllSane (inputs[p], numSamples);

            const auto run = [&] (auto&& checkedStep)
            {
                for (int n = 0; n < numSamples; ++n)
                {
                    for (size_t p = 0; p < numPaths; ++p)
                    {
                        states[p] = checkedStep (states[p], inputs[p][n]);
                        outputs[p][n] = states[p];
                    }
                }
            };

            if (sane)
                run ([&] (float state, float x)
                     { return juce::jmin (step (state, x), maxState); });
            else
                run ([&] (float state, float x)
                     { return clampFinite (step (state, x), 0.0f, maxState, fallback (x)); });
        }

        /** Some paths' detectors over a piece of the same samples' positions, at first. Each path
            goes through the operations it would go through alone, stage by stage; the stages
            that carry a state from one sample to the next step every path in one loop, so that
            the paths' chains run side by side. */
        template<typename Maths, size_t numPaths>
        [[gnu::always_inline]] inline void detectPiece (const std::array<DetectorRun, numPaths>& runs,
                                                        const DetectorSettings& s, int first, int numSamples) noexcept
        {
            float rectified[numPaths][maxPiece], blended[numPaths][maxPiece], detected[numPaths][maxPiece];
            std::array<float*, numPaths> rmsLevels, levels;

            for (size_t p = 0; p < numPaths; ++p)
            {
                rmsLevels[p] = runs[p].rmsLevels + first;
                levels[p] = runs[p].levels + first;
                const auto* magnitudes = runs[p].magnitudes + first;
                const auto* signedSamples = runs[p].signedSamples + first;

                for (int n = 0; n < numSamples; ++n)
                    rectified[p][n] = magnitudes[n] * (signedSamples[n] >= 0.0f ? s.positiveWeight : s.negativeWeight);
            }

            // The mean square is the RMS memory; its root is taken outside the chain from one
            // sample to the next. A non-finite mean square restarts from the rectified level.
            std::array<float, numPaths> meanSquares;

            for (size_t p = 0; p < numPaths; ++p)
                meanSquares[p] = runs[p].path.meanSquareState;

            stepTogether (
                meanSquares, rectified, rmsLevels, numSamples, 64.0f * 64.0f,
                [&s] (float meanSquare, float r)
                { return r * r * (1.0f - s.rmsCoefficient) + meanSquare * s.rmsCoefficient; },
                [] (float r)
                { return r * r; });

            for (size_t p = 0; p < numPaths; ++p)
            {
                runs[p].path.meanSquareState = meanSquares[p];

                for (int n = 0; n < numSamples; ++n)
                {
                    rmsLevels[p][n] = juce::jmin (std::sqrt (rmsLevels[p][n]), 64.0f);
                    blended[p][n] = finiteOr (rmsLevels[p][n] * s.rmsWeight + rectified[p][n] * s.peakWeight, 0.0f);
                }

                // The shaping curve and the saturation; a shape of 1 leaves the level as it is.
                if (s.shape == 1.0f)
                {
                    for (int n = 0; n < numSamples; ++n)
                        detected[p][n] = juce::jmax (blended[p][n], 0.000001f);
                }
                else
                {
                    for (int n = 0; n < numSamples; ++n)
                        detected[p][n] = finiteOr (std::pow (juce::jmax (blended[p][n], 0.000001f), s.shape), blended[p][n]);
                }

                for (int n = 0; n < numSamples; ++n)
                {
                    const auto shaped = detected[p][n];
                    const auto saturated = finiteOr (Maths::tanh (juce::jmax (shaped, 0.0f) * s.saturationDrive) / s.saturationNorm, shaped);
                    detected[p][n] = juce::jmax (finiteOr (shaped + (saturated - shaped) * s.saturation, blended[p][n]), 0.0f);
                }
            }

            // The memory jumps up at once and decays; the level lies between it and the detection.
            // The levels are worked out from the memory afterwards, off its chain, in the levels'
            // own place.
            std::array<float, numPaths> memoryStates;

            for (size_t p = 0; p < numPaths; ++p)
                memoryStates[p] = runs[p].path.memoryState;

            stepTogether (
                memoryStates, detected, levels, numSamples, 64.0f,
                [&s] (float memoryState, float d)
                { return juce::jmax ((memoryState - d) * s.memoryCoefficient + d, d); },
                [] (float d)
                { return d; });

            for (size_t p = 0; p < numPaths; ++p)
            {
                for (int n = 0; n < numSamples; ++n)
                {
                    const auto d = detected[p][n];
                    levels[p][n] = clampFinite (d + juce::jmax (levels[p][n] - d, 0.0f) * s.memory, 0.0f, 64.0f, rectified[p][n]);
                }

                runs[p].path.memoryState = memoryStates[p];
                runs[p].path.rmsState = rmsLevels[p][numSamples - 1];
            }
        }

        template<typename Maths, size_t numPaths>
        [[gnu::always_inline]] inline void detectInPieces (const std::array<DetectorRun, numPaths>& runs, const DynamicsConstants& constants,
                                                           const BlockTuning& tuning, int numSamples) noexcept
        {
            const DetectorSettings settings (constants, tuning);

            for (int first = 0; first < numSamples; first += maxPiece)
                detectPiece<Maths> (runs, settings, first, juce::jmin (maxPiece, numSamples - first));
        }
    }

    template<typename Maths>
    TOLO_TARGET_CLONES void detectLevels (const DetectorRun& run, const DynamicsConstants& constants, const BlockTuning& tuning,
                                          int numSamples) noexcept
    {
        detectInPieces<Maths> (std::array<DetectorRun, 1> { run }, constants, tuning, numSamples);
    }

    template<typename Maths>
    TOLO_TARGET_CLONES void detectLevels (const DetectorRun& first, const DetectorRun& second, const DynamicsConstants& constants,
                                          const BlockTuning& tuning, int numSamples) noexcept
    {
        detectInPieces<Maths> (std::array<DetectorRun, 2> { first, second }, constants, tuning, numSamples);
    }

    template void detectLevels<FastMaths> (const DetectorRun&, const DynamicsConstants&, const BlockTuning&, int) noexcept;
    template void detectLevels<ExactMaths> (const DetectorRun&, const DynamicsConstants&, const BlockTuning&, int) noexcept;
    template void detectLevels<FastMaths> (const DetectorRun&, const DetectorRun&, const DynamicsConstants&, const BlockTuning&, int) noexcept;
    template void detectLevels<ExactMaths> (const DetectorRun&, const DetectorRun&, const DynamicsConstants&, const BlockTuning&, int) noexcept;
}
