#pragma once

namespace tolo
{
    /** Moves the engine from one oversampling factor to another without a click: the output
        fades out over a few milliseconds at the old factor, the factor changes while it is
        silent, and it fades back in at the new one. The delay changes with the factor, so a
        crossfade of the two would smear a transient twice; a short dip does not. */
    class FactorSwitch
    {
    public:
        /** Takes the factor at once, as when processing starts. */
        void prepare (double sampleRate, int factor) noexcept;

        /** The factor wanted from now on; the switch to it begins with the next block. */
        void request (int factor) noexcept { requested = factor; }

        /** Takes the factor at once, without a fade, as at the start of a new stream. */
        void jumpTo (int factor) noexcept;

        /** At a block's start: the factor to process it at. switched is set when that factor
            was taken up just now, so its filters still hold an old stream. */
        int factorForBlock (bool& switched) noexcept;

        /** The fade over a processed block, in place. */
        void applyFade (float* const* channels, int numChannels, int numSamples) noexcept;

        int getActive() const noexcept { return active; }
        int getRequested() const noexcept { return requested; }

        static constexpr double fadeSeconds = 0.005;

    private:
        enum class Phase
        {
            steady,
            fadingOut,
            fadingIn
        };

        int active = 1, requested = 1;
        Phase phase = Phase::steady;
        float gain = 1.0f, step = 1.0f;
    };
}
