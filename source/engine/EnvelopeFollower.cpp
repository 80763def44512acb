/*
 * Runs one envelope-follower step per sample for a detector path, either the linked path or one
 * channel's own, keeping everything in that path's FollowerState. followerStep chooses between two
 * branches. The attack branch runs while the level rises above the envelope or a hold counts down.
 * The release branch builds a mass target, then either hangs or hands the step to releaseStep, and
 * shapeRelease gives the final envelope. After either branch, every state value is forced finite
 * and into range. transferFollowersOnLinkSwitch moves state between the linked path and the
 * channel paths when linking changes, and clears the release bookkeeping of all three.
 */
#include "engine/EnvelopeFollower.h"
#include "engine/EngineMath.h"
#include "engine/ReleaseEngine.h"
#include "engine/TargetClones.h"

namespace tolo
{
    // The floor a release falls toward: the level, raised by the mass state's and the peak hold's
    // excess over the level. Depth is the envelope's height above the threshold over twice the
    // threshold, clamped to 0..1 and then scaled by 0.15 to 1 from massDepth. For example,
    // threshold 0.316 and envelope 0.632 give 0.316 / 0.632 = 0.5.
    float massTarget (const FollowerState& path, float level, const DynamicsInputs& in) noexcept
    {
        using S = EngineSmoothers;
        const auto thresholdLin = in.constants.thresholdLin;

        auto depth = (path.envelope - thresholdLin) * in.constants.inverseDepthSpan;
        depth = (0.85f * in.get (S::massDepth) + 0.15f) * clamp01 (depth);

        const auto target = level + in.get (S::detectorBlend) * (limit (0.0f, 3.0f, depth) * in.get (S::massAmount) * juce::jmax (path.massState - level, 0.0f) + in.get (S::ripple) * juce::jmax (path.peakHold - level, 0.0f));

        // If the blend pulls the target below the level, the level itself is the floor.
        if (level > target)
            return level;

        // The result never exceeds the target, nor the larger of the envelope and the level, so
        // the floor never lifts a release above where it stands.
        return juce::jmin (juce::jmax (path.envelope, level), target);
    }

    template<typename Maths>
    float attackStep (FollowerState& path, float level, float signedSample, float riseDepth, const DynamicsInputs& in) noexcept
    {
        const auto& tuning = in.tuning;
        const auto& constants = in.constants;

        // Ripple damping, and how big a jump this is relative to the level.
        const auto dampedLevel = (1.0f - tuning.attackRippleDamp) * level + tuning.attackRippleDamp * path.rmsState;
        // As a multiply by the reciprocal, which does not wait for the envelope.
        const auto rise = (dampedLevel - path.envelope) * (1.0f / juce::jmax (dampedLevel, 0.000001f));
        const auto clampedRise = rise < 0.0f ? 0.0f : juce::jmin (rise, 1.0f);

        // Hit density, and the hold loaded on the first attack sample.
        const auto density = juce::jmax (constants.hitCoefficient * path.hitDensity, clampedRise);
        // The density decays by hitCoefficient but jumps at once to any larger rise; NaN or a
        // negative value resets it to 0.
        path.hitDensity = (! isFinite (density) || density < 0.0f) ? 0.0f : juce::jmin (density, 1.0f);

        // The hold loads only on the first sample of an attack, while attackArmed is still false;
        // later attack samples leave the counter to count down.
        if (! path.attackArmed)
            path.holdCounter = constants.holdSamples;

        // Small rises use the fast coefficient, big jumps lean toward the slow one;
        // positive half-waves attack a little faster than negative ones.
        const auto jumpWeight = powUnlessOne (clampedRise, tuning.attackCurve);
        // The clamp keeps the distance strictly between 0 and 1, so the coefficient never freezes
        // or skips the envelope.
        const auto distance = limit (0.00001f, 0.99999f, constants.attackFastDistance + jumpWeight * constants.attackJumpDistance);
        // attackPowers index 0 is for samples at or above zero and index 1 for samples below it,
        // so the two half-waves attack at different speeds.
        const auto& power = in.derived.attackPowers[signedSample >= 0.0f ? 0 : 1];
        const auto coefficient = power.ofDistanceBelowOne<Maths> (distance);

        path.attackArmed = true;

        // Aim a little beyond the level, more so the deeper the level is above the threshold.
        const auto aimLevel = dampedLevel + (1.0f + 0.35f * tuning.grDepthCoupling * riseDepth) * tuning.attackOvershoot * juce::jmax (dampedLevel - path.envelope, 0.0f);
        // A coefficient of 0.99 moves the envelope to 0.53 + 0.99 × (0.2 − 0.53) ≈ 0.203. A
        // non-finite result falls back to the previous envelope.
        return clampFinitePredicted (aimLevel + coefficient * (path.envelope - aimLevel), 0.0f, 64.0f, path.envelope);
    }

    namespace
    {
        void decayMass (FollowerState& path, float level, float massCoefficient) noexcept
        {
            // One-pole glide of the mass state toward the level; a non-finite result becomes the
            // level.
            path.massState = clampFinitePredicted ((path.massState - level) * massCoefficient + level, 0.0f, 64.0f, level);
        }

        int hangSamples (const DynamicsInputs& in, float densityWeight, float hitDensity) noexcept
        {
            // Hang time grows with hit density: 20 ms at 48 kHz, with weight 0.35 and density 1,
            // gives 960 × 1.35 = 1296 samples.
            return roundHalfToEven (0.001f * in.tuning.releaseHangMs * in.constants.sampleRate
                                    * (1.0f + densityWeight * hitDensity));
        }

        template<typename Maths>
        void releaseBranch (FollowerState& path, PathKind kind, float level, float signedSample,
                            const DynamicsInputs& in) noexcept
        {
            const auto& constants = in.constants;

            // Leave the attack; let the memories decay.
            path.attackArmed = false;
            path.holdCounter = 0;
            path.hitDensity = clampFinitePredicted (constants.hitCoefficient * path.hitDensity, 0.0f, 1.0f, 0.0f);
            decayMass (path, level, in.derived.massCoefficient);
            // The peak hold decays each sample, but never below the current level.
            path.peakHold = clampFinitePredicted (juce::jmax (constants.peakHoldCoefficient * path.peakHold, level), 0.0f, 64.0f, level);

            // Depth above the threshold, the floor, and the start of a new release.
            const auto thresholdLin = constants.thresholdLin;
            const auto grDepth = clamp01 ((path.envelope - thresholdLin) * constants.inverseDepthSpan);
            const auto target = massTarget (path, level, in);
            // The first release sample marks where this release began; later samples count time
            // from that point.
            const auto firstSample = ! path.inRelease;

            if (firstSample)
            {
                path.releaseTime = 0.0f;
                path.releaseStartEnvelope = path.envelope;
            }

            // Release variant, the plain one-pole candidate and the hang.
            ReleaseVariant variant;
            float candidate;
            // Only the first sample resets the release engine, and the classic linked variant
            // never asks for a reset.
            bool reset = firstSample;

            if (constants.vintage)
            {
                if (firstSample)
                    path.hangCounter = hangSamples (in, 0.5f, path.hitDensity);

                candidate = (path.envelope - level) * constants.releaseCoefficient + level;
                variant = kind == PathKind::linked ? ReleaseVariant::vintageLinked : ReleaseVariant::vintageChannel;
            }
            else if (kind == PathKind::linked)
            {
                // Long releases run faster while the envelope is below the threshold.
                const auto releasePosition = constants.releasePosition;
                auto coefficient = constants.releaseCoefficient;

                // At full position, an envelope at zero releases in 85% of the release time, while
                // one at or above the threshold releases in nearly all of it. Half the threshold
                // gives 0.85 + 0.075 = 92.5%. This costs one exponential per sample while the
                // position is on.
                if (releasePosition > 0.000001f)
                {
                    const auto thresholdFraction = clamp01 (path.envelope * constants.inverseThreshold);
                    const auto releaseSeconds = constants.releaseSeconds
                                                * (1.0f - releasePosition
                                                   + releasePosition * (0.85f + 0.149999976f * thresholdFraction));
                    coefficient = onePoleCoefficient<Maths> (constants.sampleRate, releaseSeconds);
                }

                if (firstSample)
                {
                    // The classic linked release starts 45% of the way from the level up to the
                    // envelope.
                    path.releaseStartLevel = (path.envelope - level) * 0.45f + level;
                    path.hangCounter = hangSamples (in, 0.35f, path.hitDensity);
                }

                candidate = (path.envelope - level) * coefficient + level;
                variant = ReleaseVariant::classicLinked;
                reset = false;
            }
            else
            {
                if (firstSample)
                    path.hangCounter = hangSamples (in, 0.35f, path.hitDensity);

                candidate = (path.envelope - level) * constants.releaseCoefficient + level;
                variant = ReleaseVariant::classicChannel;
            }

            // Hang, or the release engine; the tail shaping has the last word either way.
            float proposed;

            if (path.hangCounter > 0)
            {
                --path.hangCounter;
                path.bounce = constants.bounceCoefficient * path.bounce;
                // During the hang, the envelope holds, plus a decaying bounce, and never falls
                // below the mass target.
                proposed = clampFinitePredicted (juce::jmax (path.envelope + path.bounce, target), 0.0f, 64.0f, path.envelope);
            }
            else
            {
                proposed = releaseStep<Maths> (variant, path, signedSample, target, reset, candidate, grDepth, in);
            }

            // shapeRelease sees the hang's output too, so the tail shaping applies in both cases.
            path.envelope = shapeRelease (path, path.envelope, target, proposed, in);
            path.releaseTime += constants.secondsPerSample;
            path.inRelease = true;
        }

        template<typename Maths>
        void attackBranch (FollowerState& path, float level, float signedSample, bool hold, const DynamicsInputs& in) noexcept
        {
            const auto thresholdLin = in.constants.thresholdLin;

            decayMass (path, level, in.derived.massCoefficient);
            // A level at twice the threshold gives 1; a level at or below the threshold gives 0.
            const auto riseDepth = clamp01 ((level - thresholdLin) * in.constants.inverseThreshold);
            path.peakHold = limit (0.0f, 64.0f, level);

            if (hold)
            {
                --path.holdCounter;
                // A hold only runs when the level is no higher than the envelope, so the envelope
                // stays where it is.
                path.envelope = clampFinitePredicted (juce::jmax (path.envelope, level), 0.0f, 64.0f, level);
            }
            else
            {
                path.envelope = attackStep<Maths> (path, level, signedSample, riseDepth, in);
            }

            // The release bookkeeping is cleared, so the next release starts fresh from this
            // envelope.
            path.bounce = 0.0f;
            path.inRelease = false;
            path.hangCounter = 0;
            path.releaseTime = 0.0f;
            path.releaseStartEnvelope = path.envelope;
        }
    }

    // Flattened: the attack, the mass target and the release branch's bookkeeping are inlined
    // into each of its builds.
    template<typename Maths>
    TOLO_TARGET_CLONES [[gnu::flatten]] float followerStep (FollowerState& path, PathKind kind, float level, float signedSample, const DynamicsInputs& in) noexcept
    {
        // A level equal to the envelope counts as falling, so with no hold running it takes the
        // release branch.
        const auto hold = path.holdCounter > 0 && level <= path.envelope;

        if (level <= path.envelope && ! hold)
            releaseBranch<Maths> (path, kind, level, signedSample, in);
        else
            attackBranch<Maths> (path, level, signedSample, hold, in);

        // Nothing non-finite or out of range survives the sample.
        path.envelope = clampFinitePredicted (path.envelope, 0.0f, 64.0f, level);
        path.releaseStartLevel = clampFinitePredicted (path.releaseStartLevel, 0.0f, 64.0f, level);
        path.bounce = clampFinitePredicted (path.bounce, -64.0f, 64.0f, 0.0f);
        // The release time is capped at 60 s, and a negative or non-finite time returns to 0.
        path.releaseTime = (! isFinite (path.releaseTime) || path.releaseTime < 0.0f) ? 0.0f
                                                                                      : juce::jmin (path.releaseTime, 60.0f);
        path.releaseStartEnvelope = clampFinitePredicted (path.releaseStartEnvelope, 0.0f, 64.0f, path.envelope);
        return path.envelope;
    }

    // The explicit instantiations are the only forms of these templates that other files can link
    // to.
    template float attackStep<FastMaths> (FollowerState&, float, float, float, const DynamicsInputs&) noexcept;
    template float attackStep<ExactMaths> (FollowerState&, float, float, float, const DynamicsInputs&) noexcept;
    template float followerStep<FastMaths> (FollowerState&, PathKind, float, float, const DynamicsInputs&) noexcept;
    template float followerStep<ExactMaths> (FollowerState&, PathKind, float, float, const DynamicsInputs&) noexcept;

    // When linking, the linked path takes the louder channel's envelope, mass and peak hold; when
    // unlinking, both channels copy them from the linked path. The attack state and hit density of
    // each path are left as they were.
    void transferFollowersOnLinkSwitch (FollowerState& linked, FollowerState& left, FollowerState& right,
                                        bool becomingLinked) noexcept
    {
        if (becomingLinked)
        {
            linked.envelope = juce::jmax (left.envelope, right.envelope);
            linked.massState = juce::jmax (left.massState, right.massState);
            linked.peakHold = juce::jmax (left.peakHold, right.peakHold);
        }
        else
        {
            for (auto* channel : { &left, &right })
            {
                channel->envelope = linked.envelope;
                channel->massState = linked.massState;
                channel->peakHold = linked.peakHold;
            }
        }

        // All three paths have their release cleared, so whichever path runs next starts a new
        // release or attack instead of continuing one built on state it did not produce.
        for (auto* path : { &linked, &left, &right })
        {
            path->releaseStartLevel = 0.0f;
            path->inRelease = false;
            path->hangCounter = 0;
            path->releaseTime = 0.0f;
            path->releaseStartEnvelope = 0.0f;
        }
    }
}
