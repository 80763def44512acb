/*
 * Turns one block's per-channel peaks and lowest gains into decibels, stores them as the latest
 * readings, folds them into the held extremes that the editor's takes reset, and then advances the
 * update counter.
 */
#include "engine/MeterValues.h"
#include "engine/EngineMath.h"
#include <functional>

namespace tolo
{
    namespace
    {
        /** Moves held to value when value goes further (higher for peaks, lower for reductions);
            retries when a take resets it in between. */
        template<typename Further>
        void holdFurthest (std::atomic<float>& held, float value, Further further) noexcept
        {
            auto current = held.load (std::memory_order_relaxed);

            // On failure compare_exchange_weak reloads current, so the loop stops as soon as value
            // is no longer further than what is held, including just after a take.
            while (further (value, current) && ! held.compare_exchange_weak (current, value, std::memory_order_relaxed))
            {
            }
        }
    }

    void MeterValues::publish (const std::array<float, 2>& peaks, const std::array<float, 2>& minGains, int numChannels) noexcept
    {
        const auto reductionDb = [] (float gain)
        {
            return juce::jlimit (gainReductionFloorDb, 0.0f, gainToDecibels (gain, gainReductionFloorDb));
        };

        const auto last = numChannels >= 2 ? 1 : 0;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            // With one channel last is 0, so both slots read index 0.
            const auto source = ch == 0 ? 0 : (size_t) last;
            const auto reduction = reductionDb (minGains[source]);
            const auto peak = gainToDecibels (peaks[source], peakFloorDb);

            gainReductionDb[ch].store (reduction, std::memory_order_relaxed);
            outputPeakDb[ch].store (peak, std::memory_order_relaxed);
            holdFurthest (heldGainReductionDb[ch], reduction, std::less<>());
            holdFurthest (heldPeakDb[ch], peak, std::greater<>());
        }

        meterUpdateCounter.fetch_add (1, std::memory_order_relaxed);
    }
}
