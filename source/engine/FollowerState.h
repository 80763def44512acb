#pragma once

namespace tolo
{
    /** The state of one envelope follower: the level detector's memories, the attack and hold
        bookkeeping and the release engine's progress. There is one for the linked channels and
        one per channel for dual-mono work. */
    struct FollowerState
    {
        float envelope = 0.0f; // follower output, linear level 0..64
        float meanSquareState = 0.0f; // the detector's RMS memory
        float rmsState = 0.0f; // its root at the sample the follower is on
        float memoryState = 0.0f;
        float massState = 0.0f;
        float peakHold = 0.0f;
        float hitDensity = 0.0f;
        int holdCounter = 0;
        bool attackArmed = false;
        float bounce = 0.0f;
        float releaseTime = 0.0f; // seconds into the current release
        float releaseStartEnvelope = 0.0f;
        float releaseStartLevel = 0.0f;
        int hangCounter = 0;
        bool inRelease = false;

        /** Forgets everything: the follower starts from silence. */
        void clear() noexcept { *this = FollowerState(); }
    };
}
