/*
 * Turns the current sample's smoothed controls, the vintage amount, the block tuning and the
 * sample rate into DerivedValues, the figures the stages read each sample. Most fields are fixed
 * linear maps of one smoothed value, clamped where a stage needs a range, or decibel trims raised
 * from push, glow, smash and vintage. The release's shape is worked out in a separate helper from
 * its own group of smoothed values. Reciprocals are taken here once, so that the release
 * multiplies rather than divides.
 */
#include "engine/DerivedValues.h"
#include "engine/EngineMath.h"

namespace tolo
{
    namespace
    {
        ReleaseShaping computeReleaseShaping (const EngineSmoothers::SmoothedValues& smoothed) noexcept
        {
            using S = EngineSmoothers;
            const auto attackShoulder = smoothed[S::attackShoulder];
            const auto releaseShoulder = smoothed[S::releaseShoulder];
            const auto roundness = smoothed[S::lateTailRoundness];

            ReleaseShaping r;
            // Width 0.01 gives a steepness of 22, and width 6 gives 22 − 21.85 = 0.15, falling
            // linearly in between.
            r.stageSteepness = 22.0f - (smoothed[S::stageWidth] - 0.01f) * 21.85f / 5.99f;
            // A shoulder of 0.05 gives strength 0 and exponent 0.02; a shoulder of 12 gives
            // strength 1 and exponent 0.02 + 21.98 = 22.
            r.attackShoulderStrength = clamp01 ((attackShoulder - 0.05f) / 11.95f);
            r.attackShoulderExponent = (attackShoulder - 0.05f) * 21.98f / 11.95f + 0.02f;
            // A length of 0 gives 0.5 ms and a length of 1 gives 250 ms; the release shoulder
            // below spans 1 ms to 600 ms.
            r.attackShoulderSeconds = 0.0005f + 0.2495f * smoothed[S::attackShoulderLength];
            r.releaseShoulderStrength = clamp01 ((releaseShoulder - 0.05f) / 11.95f);
            r.releaseShoulderExponent = (releaseShoulder - 0.05f) * 21.98f / 11.95f + 0.02f;
            r.releaseShoulderSeconds = 0.001f + 0.599f * smoothed[S::releaseShoulderLength];
            // Roundness 0.05 gives strength 0 and exponent 0.02; roundness 16 gives strength 1 and
            // exponent 28.
            r.roundnessStrength = clamp01 ((roundness - 0.05f) / 15.95f);
            r.roundnessExponent = (roundness - 0.05f) * 27.98f / 15.95f + 0.02f;
            r.lateTailStart = juce::jlimit (0.05f, 0.95f, smoothed[S::lateTailStart]);
            // A tail weight of 0.05 gives 0.35, and 20 gives 0.35 + 19.65 = 20.
            r.tailWeightScale = (smoothed[S::tailWeight] - 0.05f) * 19.65f / 19.95f + 0.35f;
            r.inverseAttackShoulderSeconds = 1.0f / juce::jmax (r.attackShoulderSeconds, 0.00001f);
            r.inverseReleaseShoulderSeconds = 1.0f / juce::jmax (r.releaseShoulderSeconds, 0.00001f);
            // With the start capped at 0.95, the span is at least 0.05, so this reciprocal is at
            // most 20.
            r.inverseLateTailSpan = 1.0f / juce::jmax (1.0f - r.lateTailStart, 0.02f);
            return r;
        }
    }

    DerivedValues computeDerivedValues (const EngineSmoothers::SmoothedValues& smoothed, float vintageAmount,
                                        const BlockTuning& tuning, float sampleRate) noexcept
    {
        const auto releaseShape = smoothed[EngineSmoothers::releaseShape];
        const auto push = smoothed[EngineSmoothers::push];
        const auto glow = smoothed[EngineSmoothers::glow];
        const auto smash = smoothed[EngineSmoothers::smash];

        DerivedValues d;
        // Each unit of release shape takes 0.8 off the activation; the result stays within 0 to 2.
        d.releaseActivation = juce::jlimit (0.0f, 2.0f, smoothed[EngineSmoothers::releaseActivation] - 0.8f * releaseShape);
        d.compressionEven = juce::jlimit (0.0f, 6.0f, releaseShape + tuning.compressionEven + 0.1f * vintageAmount);
        d.compressionOdd = juce::jlimit (0.0f, 6.0f, tuning.compressionOdd + 0.20000005f * releaseShape);
        const auto attackAsymmetry = juce::jlimit (0.0f, 0.6f, tuning.attackAsym + 0.18f + 0.2f * releaseShape);
        // An asymmetry of 0.2 gives powers 1.2 and 0.8; at the 0.6 cap they are 1.6 and 0.4.
        d.attackPowers = { NearOnePower (1.0f + attackAsymmetry), NearOnePower (juce::jmax (1.0f - attackAsymmetry, 0.35f)) };
        // The tau arrives in milliseconds and is floored at 2 ms; at 48 kHz, 10 ms gives
        // exp(−1/480) ≈ 0.9979.
        d.massCoefficient = std::exp (-1.0f / (sampleRate * juce::jmax (0.002f, 0.001f * smoothed[EngineSmoothers::massTauMs])));
        d.pushTrim = std::pow (10.0f, -0.5f * push);
        d.glowTrim = std::pow (10.0f, -0.6f * glow);
        // Below offEpsilon, vintage and smash skip the pow call and trim by exactly 1.
        d.vintageTrim = vintageAmount > offEpsilon ? std::pow (10.0f, -0.15f * vintageAmount) : 1.0f;
        d.smashTrim = smash > offEpsilon ? std::pow (10.0f, -0.15f * smash) : 1.0f;
        d.pushDrive = ColourStages::PushDrive::forAmount (push);
        d.glowDrive = ColourStages::GlowDrive::forAmount (glow, vintageAmount);
        d.releaseShaping = computeReleaseShaping (smoothed);
        return d;
    }
}
