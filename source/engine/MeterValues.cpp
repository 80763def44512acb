#include "engine/MeterValues.h"
#include "engine/EngineMath.h"

namespace tolo
{
    void MeterValues::publish (const std::array<float, 2>& peaks, const std::array<float, 2>& minGains, int numChannels) noexcept
    {
        const auto reductionDb = [] (float gain)
        {
            return juce::jlimit (gainReductionFloorDb, 0.0f, gainToDecibels (gain, gainReductionFloorDb));
        };

        const auto last = numChannels >= 2 ? 1 : 0;

        gainReductionDb[0].store (reductionDb (minGains[0]), std::memory_order_relaxed);
        gainReductionDb[1].store (reductionDb (minGains[(size_t) last]), std::memory_order_relaxed);
        outputPeakDb[0].store (gainToDecibels (peaks[0], peakFloorDb), std::memory_order_relaxed);
        outputPeakDb[1].store (gainToDecibels (peaks[(size_t) last], peakFloorDb), std::memory_order_relaxed);
        meterUpdateCounter.fetch_add (1, std::memory_order_relaxed);
    }
}
