#pragma once

#include <array>
#include <atomic>

namespace tolo
{
    /** How many times over an instance runs the stages that create harmonics: one factor for
        playback and one for offline renders, which by default follows playback's. They belong
        to the instance (its saved state), not to presets or the A/B slots, and are no host
        parameters. Lock-free: the editor and a restore set them, the audio thread reads them. */
    class OversamplingSettings
    {
    public:
        /** The factors there are; 1 is the engine as designed, with no oversampling. */
        static constexpr std::array<int, 4> factors { 1, 2, 4, 8 };

        /** The offline setting that follows playback's factor. */
        static constexpr int sameAsLive = 0;

        static bool isFactor (int value) noexcept;

        int getLive() const noexcept { return live.load(); }
        int getOffline() const noexcept { return offline.load(); }

        /** A value that is no factor leaves the setting as it was. */
        void setLive (int factor) noexcept;
        void setOffline (int factorOrSameAsLive) noexcept;

        /** The factor in force: the offline one while rendering offline, unless it follows
            playback's. */
        int factorFor (bool nonRealtime) const noexcept;

    private:
        std::atomic<int> live { 1 }, offline { sameAsLive };
    };
}
