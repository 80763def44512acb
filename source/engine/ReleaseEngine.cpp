#include "engine/ReleaseEngine.h"
#include "engine/EngineMath.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        struct VariantConstants
        {
            float stageSplitOffset, fastScale, slowScale;
        };

        VariantConstants constantsFor (ReleaseVariant variant) noexcept
        {
            switch (variant)
            {
                case ReleaseVariant::vintageLinked: return { 0.0f, 0.85f, 1.6f };
                case ReleaseVariant::classicLinked: return { 0.05f, 0.35f, 2.2f };
                case ReleaseVariant::vintageChannel: return { 0.05f, 0.7f, 1.8f };
                case ReleaseVariant::classicChannel: return { 0.05f, 0.85f, 1.6f };
            }

            return { 0.05f, 0.85f, 1.6f };
        }

        /** max (proposed, target + scale · base^exponent) for a base in 0..1, without the power
            where it cannot win, as it mostly cannot: base^exponent is at most base for exponents
            from 1 up and at most 1 below. The bound is raised by 2^−20 to cover the library's
            rounding of the power, so the result is always the same. */
        float holdUpToShoulder (float proposed, float target, float scale, float base, float exponent) noexcept
        {
            const auto powerBound = exponent >= 1.0f ? base * (1.0f + 1.0f / 1048576.0f) : 1.0f;

            if (proposed >= target + scale * powerBound)
                return proposed;

            return juce::jmax (proposed, target + scale * std::pow (base, exponent));
        }
    }

    template<typename Maths>
    TOLO_TARGET_CLONES float releaseStep (ReleaseVariant variant, FollowerState& path, float signedSample, float target, bool reset,
                                          float candidate, float grDepth, const DynamicsInputs& in) noexcept
    {
        using S = EngineSmoothers;
        const auto& tuning = in.tuning;
        const auto& constants = in.constants;
        const auto variantConstants = constantsFor (variant);

        const auto previousEnvelope = path.envelope;
        const auto hitDensity = path.hitDensity;
        const auto releaseSeconds = constants.releaseSeconds;
        const auto releasePosition = constants.releasePosition;
        const auto sampleRate = constants.sampleRate;

        // Split point, slow weight and, on the first sample, the reference level and bounce.
        const auto splitPoint = limit (0.001f, 0.999f, variantConstants.stageSplitOffset + in.get (S::stageSplit));
        const auto slowWeight = in.get (S::tailWeight) * variantConstants.slowScale;
        const auto distance = previousEnvelope - target;
        const auto excess = juce::jmax (distance, 0.0f);

        if (reset)
        {
            const auto splitLevel = target + splitPoint * distance;
            const auto raisedReference = juce::jmax (path.releaseStartLevel, splitLevel);
            path.releaseStartLevel = raisedReference + tuning.tailReset * (splitLevel - raisedReference);
            path.bounce = excess * tuning.releaseBounce;
        }

        // Coupling to recent attacks and depth, level factor, polarity. The level factor is the
        // level's share times max (1 / couplingFactor, 0.3).
        const auto couplingFactor = 1.0f + 0.6f * tuning.attackReleaseCoupling * hitDensity
                                    + 0.45f * tuning.grDepthCoupling * grDepth;
        const auto levelShare = 1.0f - releasePosition
                                + releasePosition * (0.7f + 0.3f * clamp01 (previousEnvelope * constants.inverseThreshold));
        const auto levelFactor = levelShare * juce::jmax (1.0f / couplingFactor, 0.3f);
        const auto skew = in.get (S::asymSkew);
        const auto polarityScale = signedSample >= 0.0f ? 1.0f + skew : juce::jmax (1.0f - skew, 0.35f);

        // Fast stage. At its 10 ms floor its coefficient is the floor coefficient itself.
        const auto fastTime = juce::jmax (releaseSeconds * variantConstants.fastScale * levelFactor * polarityScale, 0.01f);
        const auto fastCoefficient = fastTime <= 0.01f
                                         ? constants.fastFloorCoefficient
                                         : juce::jmax (constants.fastFloorCoefficient, onePoleCoefficient<Maths> (sampleRate, fastTime));

        // Progress through the release and through its tail.
        const auto remaining = clamp01 (excess / juce::jmax (path.releaseStartLevel - target, 1e-9f));
        const auto shape = in.releaseShapeTable.lookUp<Maths> (remaining, in.get (S::concavity), in.derived.releaseShaping.stageSteepness);
        const auto shapedRemaining = shape.shapedRemaining;
        const auto releaseProgress = 1.0f - shapedRemaining;
        const auto clampedProgress = clamp01 (releaseProgress);
        const auto tailProgress = clampedProgress <= tuning.tailStart
                                      ? 0.0f
                                      : clamp01 ((clampedProgress - tuning.tailStart) * constants.inverseTailSpan);
        const auto curvedTailProgress = powUnlessOne (tailProgress, tuning.tailCurvature);

        // Slow stage. Its time has the coupling factor times the level factor: the level's share
        // times max (1, 0.3 · couplingFactor), as the coupling factor is at least 1, so no
        // division by the coupling factor waits on the envelope. The factors that follow the
        // envelope are multiplied in last, after the sample rate.
        const auto tailCurve = juce::jmax ((1.0f + (0.6f * hitDensity + 0.4f * grDepth) * tuning.tailMemory)
                                                   * tuning.tailStretch * curvedTailProgress
                                               + (1.0f - curvedTailProgress),
                                           0.05f);
        const auto slowScale = tailCurve * slowWeight * releaseSeconds * polarityScale;
        const auto envelopeScale = levelShare * juce::jmax (1.0f, 0.3f * couplingFactor);
        const auto slowCoefficient = slowScale * envelopeScale <= 0.012f
                                         ? constants.slowFloorCoefficient
                                         : juce::jmax (constants.slowFloorCoefficient,
                                                       Maths::expDecay (1.0f / (sampleRate * slowScale * envelopeScale)));

        // Stage weight: slow while far from the target, fast once most of the way there.
        const auto stageWeight = shape.stageWeight;

        // Bounce and the step itself, its coefficient crossfaded from the fast to the slow stage.
        path.bounce = constants.bounceCoefficient * path.bounce;
        const auto coefficient = fastCoefficient + stageWeight * (slowCoefficient - fastCoefficient);
        auto proposed = coefficient * distance + (target + path.bounce);

        // Bloom: late in the tail the envelope is held up above the target, more so after dense attacks.
        const auto bloomLevel = target
                                + juce::jmax (path.releaseStartLevel - target, 0.0f) * curvedTailProgress * tuning.tailBloom
                                      * (0.35f * hitDensity + 0.15f);
        proposed = juce::jmax (bloomLevel, proposed);

        // Then, in turn: drag and floor pull the step back toward the previous envelope; the tail
        // asymmetry scales its distance above the target by the polarity, more so late in the
        // tail; the activation blends it with the plain one-pole candidate. Each is a blend of
        // the step with a value known beforehand, so together they are one: worked out as
        // offset + scale · step, the step waits for one multiply-add instead of eight.
        const auto drag = limit (0.0f, 0.985f, curvedTailProgress * tuning.tailDrag);
        const auto floor = limit (0.0f, 0.985f,
                                  releaseProgress * tuning.releaseFloorDrag + curvedTailProgress * tuning.tailFloor);
        const auto tailAsymmetryScale = signedSample >= 0.0f ? 1.0f + curvedTailProgress * tuning.tailAsym
                                                             : juce::jmax (1.0f - curvedTailProgress * tuning.tailAsym, 0.1f);
        const auto activation = in.derived.releaseActivation;
        const auto kept = (1.0f - drag) * (1.0f - floor);
        const auto asymmetricOffset = target + tailAsymmetryScale * ((1.0f - kept) * previousEnvelope - target);
        const auto offset = candidate + activation * (asymmetricOffset - candidate);
        const auto scale = activation * tailAsymmetryScale * kept;
        proposed = offset + scale * proposed;

        // Keep the stored terms sane.
        path.releaseStartLevel = juce::jmax (target, juce::jmin (finiteOrPredicted (path.releaseStartLevel, target), 64.0f));
        path.bounce = clampFinitePredicted (path.bounce, -64.0f, 64.0f, 0.0f);

        // Never below the target, never above the previous envelope plus the bounce.
        if (! isFinite (proposed))
            return limit (0.0f, 64.0f, previousEnvelope);

        const auto result = proposed < target ? target : juce::jmin (previousEnvelope + path.bounce, proposed);
        return clampFinitePredicted (result, 0.0f, 64.0f, previousEnvelope);
    }

    template float releaseStep<FastMaths> (ReleaseVariant, FollowerState&, float, float, bool, float, float, const DynamicsInputs&) noexcept;
    template float releaseStep<ExactMaths> (ReleaseVariant, FollowerState&, float, float, bool, float, float, const DynamicsInputs&) noexcept;

    TOLO_TARGET_CLONES float shapeRelease (const FollowerState& path, float previousEnvelope, float target, float proposed,
                                           const DynamicsInputs& in) noexcept
    {
        const auto releaseTime = path.releaseTime;
        const auto releaseSpan = juce::jmax (path.releaseStartEnvelope - target, 0.0f);

        if (releaseSpan <= 0.0000001f)
            return clampFinitePredicted (proposed, 0.0f, 64.0f, previousEnvelope);

        const auto& shaping = in.derived.releaseShaping;
        const auto attackShoulderSeconds = shaping.attackShoulderSeconds;
        const auto releaseShoulderSeconds = shaping.releaseShoulderSeconds;
        const auto tailSeconds = juce::jmax (shaping.tailWeightScale * in.constants.releaseSeconds, 0.005f);

        // The first shoulder holds the release up right after the attack, the second after it.
        if (shaping.attackShoulderStrength > 0.00001f && releaseTime < attackShoulderSeconds)
        {
            const auto shoulderProgress = clamp01 (releaseTime * shaping.inverseAttackShoulderSeconds);
            proposed = holdUpToShoulder (proposed, target, 1.8f * shaping.attackShoulderStrength * releaseSpan,
                                         juce::jmax (1.0f - shoulderProgress, 0.0f), shaping.attackShoulderExponent);
        }
        else if (shaping.releaseShoulderStrength > 0.00001f && releaseTime < attackShoulderSeconds + releaseShoulderSeconds)
        {
            const auto shoulderProgress = clamp01 ((releaseTime - attackShoulderSeconds) * shaping.inverseReleaseShoulderSeconds);
            proposed = holdUpToShoulder (proposed, target, 2.2f * shaping.releaseShoulderStrength * releaseSpan,
                                         juce::jmax (1.0f - shoulderProgress, 0.0f), shaping.releaseShoulderExponent);
        }

        // The late tail rounds the end of the release off.
        const auto windowProgress = clamp01 (releaseTime
                                             / juce::jmax (tailSeconds + attackShoulderSeconds + releaseShoulderSeconds, 0.0001f));
        const auto lateTailStart = shaping.lateTailStart;

        if (shaping.roundnessStrength > 0.00001f && windowProgress >= lateTailStart)
        {
            const auto lateTailProgress = clamp01 ((windowProgress - lateTailStart) * shaping.inverseLateTailSpan);
            proposed = target + 1.8f * shaping.roundnessStrength * releaseSpan * std::pow (juce::jmax (1.0f - lateTailProgress, 0.0f), shaping.roundnessExponent);
        }

        // Between the mass target and the previous envelope.
        const auto result = proposed < target ? target : juce::jmin (previousEnvelope, proposed);
        return clampFinitePredicted (result, 0.0f, 64.0f, previousEnvelope);
    }
}
