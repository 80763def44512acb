#pragma once

#include <array>
#include <cstddef>
#include <atomic>

namespace tolo
{
    /** What the engine publishes once per block for the editor's LED meters: the output peak
        and the gain reduction per channel, and a counter that moves with every block so a reader
        can tell whether anything was processed since it last looked. Relaxed atomics: a reader
        may see values of two neighbouring blocks, which a meter does not notice. */
    class MeterValues
    {
    public:
        static constexpr float peakFloorDb = -100.0f;
        static constexpr float gainReductionFloorDb = -80.0f;

        /** Publishes one block: the largest absolute output sample and the lowest applied gain
            per channel; with one channel, channel 1 mirrors channel 0. */
        void publish (const std::array<float, 2>& peaks, const std::array<float, 2>& minGains, int numChannels) noexcept;

        float getOutputPeakDb (int channel) const noexcept { return outputPeakDb[(std::size_t) channel].load (std::memory_order_relaxed); }
        float getGainReductionDb (int channel) const noexcept { return gainReductionDb[(std::size_t) channel].load (std::memory_order_relaxed); }
        int getUpdateCounter() const noexcept { return meterUpdateCounter.load (std::memory_order_relaxed); }

    private:
        std::array<std::atomic<float>, 2> outputPeakDb { peakFloorDb, peakFloorDb };
        std::array<std::atomic<float>, 2> gainReductionDb { 0.0f, 0.0f };
        std::atomic<int> meterUpdateCounter { 0 };
    };
}
