/*
 * Points of the table come straight from float bits, one per mantissa step in each octave; the
 * library's maths is worked out at each point, and each pair of neighbouring points becomes a
 * segment of start value plus rise, which lookUp interpolates.
 */
#include "engine/ReleaseShapeTable.h"
#include "engine/EngineMath.h"
#include <cmath>
#include <cstring>

namespace tolo
{
    float ReleaseShapeTable::pointAt (int index) noexcept
    {
        // Index i adds i to the top seven mantissa bits of 2^−8, so i = 128 carries into the
        // exponent and gives 2^−7, and i = 1024 gives exactly 1.
        const auto bits = firstPointBits + (index << fractionBits);
        float point;
        std::memcpy (&point, &bits, sizeof (point));
        return point;
    }

    ReleaseShapeTable::Shape ReleaseShapeTable::compute (float remaining, float concavity, float steepness) noexcept
    {
        const auto shaped = powUnlessOne (remaining, concavity);
        return { shaped, 1.0f / (1.0f + std::exp (-steepness * (shaped - 0.5f))) };
    }

    void ReleaseShapeTable::build (float concavity, float steepness) noexcept
    {
        auto start = compute (pointAt (0), concavity, steepness);

        for (int i = 0; i < numSegments; ++i)
        {
            const auto end = compute (pointAt (i + 1), concavity, steepness);
            segments[(size_t) i] = { start.shapedRemaining, end.shapedRemaining - start.shapedRemaining,
                                     start.stageWeight, end.stageWeight - start.stageWeight };
            start = end;
        }

        // The extra entry is point 1 with zero rise: a lookUp of exactly 1 lands on it with
        // fraction 0.
        segments[(size_t) numSegments] = { start.shapedRemaining, 0.0f, start.stageWeight, 0.0f };
        builtConcavity = concavity;
        builtSteepness = steepness;
    }
}
