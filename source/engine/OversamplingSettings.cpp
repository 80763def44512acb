/*
 * Keeps the playback and offline oversampling factors in atomics, ignores values that are not
 * listed factors, and picks which one applies to a render.
 */
#include "engine/OversamplingSettings.h"
#include <algorithm>

namespace tolo
{
    bool OversamplingSettings::isFactor (int value) noexcept
    {
        return std::find (factors.begin(), factors.end(), value) != factors.end();
    }

    void OversamplingSettings::setLive (int factor) noexcept
    {
        if (isFactor (factor))
            live = factor;
    }

    void OversamplingSettings::setOffline (int factorOrSameAsLive) noexcept
    {
        if (factorOrSameAsLive == sameAsLive || isFactor (factorOrSameAsLive))
            offline = factorOrSameAsLive;
    }

    int OversamplingSettings::factorFor (bool nonRealtime) const noexcept
    {
        // Loaded once so the test and the returned value agree: offline 4 while rendering offline
        // gives 4, while offline 0 gives the live factor.
        const auto offlineFactor = offline.load();
        return nonRealtime && offlineFactor != sameAsLive ? offlineFactor : live.load();
    }
}
