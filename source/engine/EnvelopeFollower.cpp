#include "EnvelopeFollower.h"
#include "EngineMath.h"
#include "ReleaseEngine.h"

namespace tolo
{
    float massTarget (const FollowerState& slot, float f, const DynamicsInputs& in) noexcept
    {
        using S = EngineSmoothers;
        const auto thresholdLin = in.block.thresholdLin;

        auto depth = (slot.envelope - thresholdLin) / juce::jmax (2.0f * thresholdLin, 1e-9f);
        depth = (0.85f * in.get (S::massDepth) + 0.15f) * clamp01 (depth);

        const auto t = f + in.get (S::detectorBlend)
                             * (juce::jlimit (0.0f, 3.0f, depth) * in.get (S::massAmount) * juce::jmax (slot.massState - f, 0.0f)
                                + in.get (S::ripple) * juce::jmax (slot.peakHold - f, 0.0f));

        if (f > t)
            return f;

        return juce::jmin (juce::jmax (slot.envelope, f), t);
    }

    float attackStep (FollowerState& slot, float f, float s, float riseDepth, const DynamicsInputs& in) noexcept
    {
        const auto& t = in.tuning;
        const auto& block = in.block;

        // 1-2. Ripple damping, and how big a jump this is relative to the level.
        const auto y = (1.0f - t.attackRippleDamp) * f + t.attackRippleDamp * slot.rmsState;
        const auto rise = (y - slot.envelope) / juce::jmax (y, 0.000001f);
        const auto r = rise < 0.0f ? 0.0f : juce::jmin (rise, 1.0f);

        // 3-4. Hit density, and the hold loaded on the first attack sample.
        const auto density = juce::jmax (block.hitCoefficient * slot.hitDensity, r);
        slot.hitDensity = (! std::isfinite (density) || density < 0.0f) ? 0.0f : juce::jmin (density, 1.0f);

        if (! slot.attackArmed)
            slot.holdCounter = block.holdSamples;

        // 5-7. Small rises use the fast coefficient, big jumps lean toward the slow one;
        // positive half-waves attack a little faster than negative ones.
        const auto w = t.attackCurve == 1.0f ? r : std::pow (r, t.attackCurve);
        auto k = w * ((1.0f - t.attackBlend) * block.attackFastCoefficient + t.attackBlend * block.attackSlowCoefficient)
                 + (1.0f - w) * block.attackFastCoefficient;
        const auto asymmetry = in.derived.attackAsymmetry;
        k = std::pow (juce::jlimit (0.00001f, 0.99999f, k), s >= 0.0f ? 1.0f + asymmetry : juce::jmax (1.0f - asymmetry, 0.35f));

        slot.attackArmed = true;

        // 9-10. Aim a little beyond the level, more so the deeper the level is above the threshold.
        const auto o = y + (1.0f + 0.35f * t.grDepthCoupling * riseDepth) * t.attackOvershoot * juce::jmax (y - slot.envelope, 0.0f);
        return clampFinite (o + k * (slot.envelope - o), 0.0f, 64.0f, slot.envelope);
    }

    namespace
    {
        void decayMass (FollowerState& slot, float f, float massCoefficient) noexcept
        {
            slot.massState = clampFinite ((slot.massState - f) * massCoefficient + f, 0.0f, 64.0f, f);
        }

        int hangSamples (const DynamicsInputs& in, float densityWeight, float hitDensity) noexcept
        {
            return roundHalfToEven (0.001f * in.tuning.releaseHangMs * in.block.sampleRate * (1.0f + densityWeight * hitDensity));
        }

        void releaseBranch (FollowerState& slot, SlotKind kind, float f, float s, const DynamicsInputs& in) noexcept
        {
            const auto& block = in.block;

            // 3-4. Leave the attack; let the memories decay.
            slot.attackArmed = false;
            slot.holdCounter = 0;
            slot.hitDensity = clampFinite (block.hitCoefficient * slot.hitDensity, 0.0f, 1.0f, 0.0f);
            decayMass (slot, f, in.derived.massCoefficient);
            slot.peakHold = clampFinite (juce::jmax (block.peakHoldCoefficient * slot.peakHold, f), 0.0f, 64.0f, f);

            // 5-6. Depth above the threshold, the floor, and the start of a new release.
            const auto thresholdLin = block.thresholdLin;
            const auto grDepth = clamp01 ((slot.envelope - thresholdLin) / juce::jmax (2.0f * thresholdLin, 0.000001f));
            const auto target = massTarget (slot, f, in);
            const auto firstSample = ! slot.inRelease;

            if (firstSample)
            {
                slot.releaseTime = 0.0f;
                slot.releaseStartEnvelope = slot.envelope;
            }

            // 7. Release variant, the plain one-pole candidate and the hang.
            ReleaseVariant variant;
            float candidate;
            bool reset = firstSample;

            if (block.vintage)
            {
                if (firstSample)
                    slot.hangCounter = hangSamples (in, 0.5f, slot.hitDensity);

                candidate = (slot.envelope - f) * block.releaseCoefficient + f;
                variant = kind == SlotKind::linked ? ReleaseVariant::vintageLinked : ReleaseVariant::vintageChannel;
            }
            else if (kind == SlotKind::linked)
            {
                // Long releases run faster while the envelope is below the threshold.
                const auto p = block.releasePosition;
                auto R = block.releaseCoefficient;

                if (p > 0.000001f)
                {
                    const auto q = clamp01 (slot.envelope / thresholdLin);
                    const auto T = block.releaseSeconds * (1.0f - p + p * (0.85f + 0.149999976f * q));
                    R = onePoleCoefficient (block.sampleRate, T);
                }

                if (firstSample)
                {
                    slot.releaseStartLevel = (slot.envelope - f) * 0.45f + f;
                    slot.hangCounter = hangSamples (in, 0.35f, slot.hitDensity);
                }

                candidate = (slot.envelope - f) * R + f;
                variant = ReleaseVariant::classicLinked;
                reset = false;
            }
            else
            {
                if (firstSample)
                    slot.hangCounter = hangSamples (in, 0.35f, slot.hitDensity);

                candidate = (slot.envelope - f) * block.releaseCoefficient + f;
                variant = ReleaseVariant::classicChannel;
            }

            // 8. Hang, or the release engine; the tail shaping has the last word either way.
            float proposed;

            if (slot.hangCounter > 0)
            {
                --slot.hangCounter;
                slot.bounce = block.bounceCoefficient * slot.bounce;
                proposed = clampFinite (juce::jmax (slot.envelope + slot.bounce, target), 0.0f, 64.0f, slot.envelope);
            }
            else
            {
                proposed = releaseStep (variant, slot, s, target, reset, candidate, grDepth, in);
            }

            slot.envelope = shapeRelease (slot, slot.envelope, target, proposed, in);
            slot.releaseTime += block.secondsPerSample;
            slot.inRelease = true;
        }

        void attackBranch (FollowerState& slot, float f, float s, bool hold, const DynamicsInputs& in) noexcept
        {
            const auto thresholdLin = in.block.thresholdLin;

            decayMass (slot, f, in.derived.massCoefficient);
            const auto riseDepth = clamp01 ((f - thresholdLin) / juce::jmax (thresholdLin, 0.000001f));
            slot.peakHold = juce::jlimit (0.0f, 64.0f, f);

            if (hold)
            {
                --slot.holdCounter;
                slot.envelope = clampFinite (juce::jmax (slot.envelope, f), 0.0f, 64.0f, f);
            }
            else
            {
                slot.envelope = attackStep (slot, f, s, riseDepth, in);
            }

            slot.bounce = 0.0f;
            slot.inRelease = false;
            slot.hangCounter = 0;
            slot.releaseTime = 0.0f;
            slot.releaseStartEnvelope = slot.envelope;
        }
    }

    float followerStep (FollowerState& slot, SlotKind kind, float f, float s, const DynamicsInputs& in) noexcept
    {
        const auto hold = slot.holdCounter > 0 && f <= slot.envelope;

        if (f <= slot.envelope && ! hold)
            releaseBranch (slot, kind, f, s, in);
        else
            attackBranch (slot, f, s, hold, in);

        // 13. Nothing non-finite or out of range survives the sample.
        slot.envelope = clampFinite (slot.envelope, 0.0f, 64.0f, f);
        slot.releaseStartLevel = clampFinite (slot.releaseStartLevel, 0.0f, 64.0f, f);
        slot.bounce = clampFinite (slot.bounce, -64.0f, 64.0f, 0.0f);
        slot.releaseTime = (! std::isfinite (slot.releaseTime) || slot.releaseTime < 0.0f) ? 0.0f
                                                                                             : juce::jmin (slot.releaseTime, 60.0f);
        slot.releaseStartEnvelope = clampFinite (slot.releaseStartEnvelope, 0.0f, 64.0f, slot.envelope);
        return slot.envelope;
    }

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

        for (auto* slot : { &linked, &left, &right })
        {
            slot->releaseStartLevel = 0.0f;
            slot->inRelease = false;
            slot->hangCounter = 0;
            slot->releaseTime = 0.0f;
            slot->releaseStartEnvelope = 0.0f;
        }
    }
}
