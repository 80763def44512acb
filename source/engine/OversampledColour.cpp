#include "engine/OversampledColour.h"
#include <cmath>

namespace tolo
{
    OversampledColour::OversampledColour (int oversamplingFactor, int maxStretch)
        : factor (oversamplingFactor),
          inputStages (factor, maxStretch),
          outputStages (factor, maxStretch),
          amounts ((size_t) (factor * maxStretch)),
          driven ((size_t) (2 * factor * maxStretch))
    {
        // Rounded up to whole samples so a host can compensate it exactly; a Thiran delay is
        // most even in its delay over the band between about 0.6 and 1.6 samples.
        constexpr double shortestRoundingDelay = 0.618;
        const auto chains = inputStages.getLatency() + outputStages.getLatency();
        auto rounding = std::ceil (chains) - chains;

        if (rounding < shortestRoundingDelay)
            rounding += 1.0;

        outputStages.setRoundingDelay (rounding);
        latency = (int) std::lround (chains + rounding);
    }

    void OversampledColour::prepare (double sampleRate)
    {
        filters.prepareOversampled (sampleRate, factor);
        reset();
    }

    void OversampledColour::reset() noexcept
    {
        filters.reset();
        inputStages.reset();
        outputStages.reset();
    }
}
