/*
 * Turns a follower level into a smoothed gain. levelToDb maps the level to decibels. computeGain
 * applies threshold, ratio and soft knee, then deepens the reduction above two splits. smoothGain
 * moves the previous gain toward that target with separate attack and release coefficients.
 * Non-finite or out-of-range values are replaced by fallbacks at each stage, so smoothGain's
 * result stays within minimumGain..1.
 */
#include "engine/GainComputer.h"
#include "engine/EngineMath.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        constexpr float maximumReductionDb = 60.0f;
        constexpr float splitRangeDb = 12.0f;
    }

    float levelToDb (float level, const DynamicsConstants& constants) noexcept
    {
        const auto finiteLevel = finiteOr (level, constants.thresholdLin);
        const auto db = juce::jmax (20.0f * std::log10 (juce::jmax (finiteLevel, 1e-12f)), -100.0f);
        return clampFinite (db, -120.0f, 60.0f, constants.thresholdDb);
    }

    TOLO_TARGET_CLONES float computeGain (float levelDb, float polaritySample, const DynamicsConstants& constants,
                                          float compressionEven, float compressionOdd) noexcept
    {
        const auto kneeWidth = constants.kneeWidth;
        const auto ratio = constants.ratio;
        const auto overThreshold = levelDb - constants.thresholdDb;
        float reduction = 0.0f;

        if (overThreshold >= kneeWidth / 2.0f)
        {
            // Above the knee the excess over threshold is divided by the ratio: threshold −20 dB,
            // ratio 4 and level −8 dB give an output of −17 dB, so a reduction of 9 dB.
            reduction = levelDb - (overThreshold / ratio + constants.thresholdDb);
        }
        else if (overThreshold > -kneeWidth / 2.0f)
        {
            // Within the knee the position runs 0..1 and the reduction grows with the square of
            // the shaped position. At the top edge it reaches (1 − 1/ratio) · kneeWidth/2, which
            // is the straight line's value there.
            const auto kneePosition = clamp01 ((overThreshold + kneeWidth / 2.0f) / kneeWidth);
            const auto shaped = powUnlessOne (kneePosition, constants.kneeExponent);
            reduction = (1.0f - 1.0f / ratio) * (shaped * shaped) * kneeWidth / 2.0f;
        }

        const auto aboveFirstSplit = clamp01 (juce::jmax (levelDb - constants.split1Db, 0.0f) / splitRangeDb);
        // The factor blends in linearly over the 12 dB above the split: 6 dB above it,
        // compressionEven 2 scales the reduction by 1.5.
        reduction *= 1.0f + (compressionEven - 1.0f) * aboveFirstSplit;

        if (polaritySample < 0.0f)
        {
            const auto aboveSecondSplit = clamp01 (juce::jmax (levelDb - constants.split2Db, 0.0f) / splitRangeDb);
            reduction *= 1.0f + (compressionOdd - 1.0f) * aboveSecondSplit;
        }

        reduction = clampFinite (reduction, 0.0f, maximumReductionDb, maximumReductionDb);
        // Zero reduction skips pow and returns exactly unity.
        return reduction == 0.0f ? 1.0f : std::pow (10.0f, -reduction / 20.0f);
    }

    TOLO_TARGET_CLONES float smoothGain (float previous, float target, const DynamicsConstants& constants) noexcept
    {
        const auto safePrevious = clampFinite (previous, minimumGain, 1.0f, minimumGain);
        const auto safeTarget = clampFinite (target, minimumGain, 1.0f, safePrevious);
        // Both steps are worked out and one is kept, so the step does not wait for the choice.
        const auto step = [&] (float coefficient)
        { return coefficient * safePrevious + (1.0f - coefficient) * safeTarget; };
        const auto attack = step (constants.gainAttackCoefficient), release = step (constants.gainReleaseCoefficient);
        return clampFinite (safePrevious > safeTarget ? attack : release, minimumGain, 1.0f, safeTarget);
    }
}
