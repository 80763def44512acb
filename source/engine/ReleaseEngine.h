#pragma once

#include "engine/DynamicsConstants.h"
#include "engine/FollowerState.h"

namespace tolo
{
    /** One release sample of the release engine: a fast and a slow one-pole stage whose times
        follow the release knob, the gain-reduction depth, recent attack density and polarity,
        crossfaded by how far the release has come, with bounce, bloom, drag, floor and tail
        asymmetry shaping the late tail; blended with the plain one-pole candidate by the
        release activation. Returns the proposed envelope, never below target nor above the
        previous envelope plus the bounce.
        signedSample: the detector input's sample (its polarity matters); target: the mass
        target; reset: the first sample of a release (never for classicLinked); candidate: the
        plain one-pole value; grDepth: how far the envelope is above the threshold (0..1); Maths:
        FastMaths or ExactMaths. */
    template<typename Maths>
    float releaseStep (ReleaseVariant variant, FollowerState& path, float signedSample, float target, bool reset,
                       float candidate, float grDepth, const DynamicsInputs& in) noexcept;

    /** Imposes the time-based shoulders at the start of a release and the rounded late tail on
        a proposed envelope, and keeps the result between the mass target and the previous
        envelope: a release never makes the envelope rise. */
    float shapeRelease (const FollowerState& path, float previousEnvelope, float target, float proposed,
                        const DynamicsInputs& in) noexcept;
}
