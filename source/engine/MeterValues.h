#pragma once

#include <array>
#include <cstddef>
#include <atomic>

namespace tolo
{
    /** What the engine publishes once per block for the editor's LED meters: the output peak
        and the gain reduction per channel, and a counter that moves with every block so a reader
        can tell whether anything was processed since it last looked. Beside the last block's
        values it holds the highest peak and the deepest reduction since the meters last took
        them: the LEDs look every 16 ms, and with small host blocks most blocks come and go in
        between. Relaxed atomics: a reader may see values of two neighbouring blocks, which a
        meter does not notice; a block's values are never lost between two takes. */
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

        /** The highest output peak published since the last take, which starts a new hold at the floor. */
        float takeHeldOutputPeakDb (int channel) noexcept { return heldPeakDb[(std::size_t) channel].exchange (peakFloorDb, std::memory_order_relaxed); }

        /** The deepest gain reduction published since the last take, which starts a new hold at 0 dB. */
        float takeHeldGainReductionDb (int channel) noexcept { return heldGainReductionDb[(std::size_t) channel].exchange (0.0f, std::memory_order_relaxed); }

    private:
        std::array<std::atomic<float>, 2> outputPeakDb { peakFloorDb, peakFloorDb };
        std::array<std::atomic<float>, 2> gainReductionDb { 0.0f, 0.0f };
        std::array<std::atomic<float>, 2> heldPeakDb { peakFloorDb, peakFloorDb };
        std::array<std::atomic<float>, 2> heldGainReductionDb { 0.0f, 0.0f };
        std::atomic<int> meterUpdateCounter { 0 };
    };
}
