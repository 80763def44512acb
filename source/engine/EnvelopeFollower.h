#pragma once

#include "engine/DynamicsConstants.h"
#include "engine/FollowerState.h"

namespace tolo
{
    /** One sample of an envelope follower path. Each sample takes either the attack branch
        (toward the level with a program-dependent coefficient, an overshoot and a short hold)
        or the release branch (a floor under the envelope, an optional hang, then the release
        engine). level: the detector level; signedSample: the sample whose polarity the
        detector used. Returns the new envelope, 0..64; every stored field is sanitised. Maths:
        FastMaths or ExactMaths. */
    template<typename Maths>
    float followerStep (FollowerState& path, PathKind kind, float level, float signedSample,
                        const DynamicsInputs& in) noexcept;

    /** The floor a release may not fall below: lifted after dense or sustained material, never
        below the level and never above the envelope. */
    float massTarget (const FollowerState& path, float level, const DynamicsInputs& in) noexcept;

    /** One attack-branch step toward the (ripple-damped) level, with overshoot. */
    template<typename Maths>
    float attackStep (FollowerState& path, float level, float signedSample, float riseDepth,
                      const DynamicsInputs& in) noexcept;

    /** Hands the follower state over when the channels become linked or split: the new path
        starts from the old path's envelope so the gain does not jump, and any release in
        progress starts afresh. */
    void transferFollowersOnLinkSwitch (FollowerState& linked, FollowerState& left, FollowerState& right,
                                        bool becomingLinked) noexcept;
}
