#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace tolo
{
    /** How far a release has come, shaped: the part of the release that remains raised to the
        concavity, and from it the weight of the slow stage in the release's crossfade,
        1 / (1 + e^(−steepness · (shaped − 1/2))).

        Both sit on the chain of dependent steps from one release sample to the next, where the
        library's pow and exp and a division take some seventy cycles. While the concavity and
        the steepness hold still, both come from a table instead: straight lines between 128
        evenly spaced points in each octave from 2^−8 up to 1, found from the bits of the
        remaining part without a call. Below 2^−8, for a shape the table was not built for (while a control
        glides), for NaN and in the engine's exact maths they are worked out with
        the library's maths, as they are at the table's points. Worst error: at the defaults
        (concavity 0.6, steepness 19) 2e-6 relative for the shaped part and 2e-5 absolute for
        the weight; at the ends of the controls' ranges (concavity 8, steepness 22) 5e-4 and
        2e-3. */
    class ReleaseShapeTable
    {
    public:
        struct Shape
        {
            float shapedRemaining, stageWeight;
        };

        /** Fills the table for a concavity and a steepness. No allocation: it runs on the
            audio thread, once whenever both have settled on new values. */
        void build (float concavity, float steepness) noexcept;

        bool isBuiltFor (float concavity, float steepness) const noexcept
        {
            return concavity == builtConcavity && steepness == builtSteepness;
        }

        /** The shape of a release with remaining (0..1) of it left, from the table where the
            maths (FastMaths or ExactMaths) uses tables. */
        template<typename Maths>
        Shape lookUp (float remaining, float concavity, float steepness) const noexcept
        {
            // Comparisons of floats, so that NaN takes the library's way, as do values out of range.
            if (Maths::usesTables && remaining >= firstPoint && remaining <= 1.0f && isBuiltFor (concavity, steepness))
            {
                std::int32_t bits;
                std::memcpy (&bits, &remaining, sizeof (bits));
                const auto offset = bits - firstPointBits;
                const auto& segment = segments[(size_t) (offset >> fractionBits)];
                const auto fraction = (float) (offset & fractionMask) * fractionScale;
                return { segment.shaped + fraction * segment.shapedRise, segment.weight + fraction * segment.weightRise };
            }

            return compute (remaining, concavity, steepness);
        }

        /** The same with the library's maths. */
        static Shape compute (float remaining, float concavity, float steepness) noexcept;

    private:
        static constexpr int octaves = 8, pointsPerOctave = 128;
        static constexpr int fractionBits = 23 - 7; // the float's mantissa bits below a point's index
        static_assert (1 << (23 - fractionBits) == pointsPerOctave);
        static constexpr int numSegments = octaves * pointsPerOctave;
        static constexpr std::int32_t firstPointBits = (127 - octaves) << 23;
        static constexpr float firstPoint = 1.0f / 256.0f; // 2^−8, whose bits those are
        static constexpr std::int32_t fractionMask = (1 << fractionBits) - 1;
        static constexpr float fractionScale = 1.0f / (float) (1 << fractionBits);

        static float pointAt (int index) noexcept;

        struct Segment
        {
            float shaped, shapedRise, weight, weightRise;
        };

        // One more segment than points below 1, so that 1 itself (the last point, with nothing
        // after it) needs no branch.
        std::array<Segment, numSegments + 1> segments {};
        float builtConcavity = -1.0f, builtSteepness = -1.0f;
    };
}
