#include "support/RealtimeCounters.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <mutex>

using namespace tolo::test;

namespace
{
    struct Scenario
    {
        const char* name;
        int numChannels;
        int announcedBlockSize; // what prepareToPlay is told
        int blockSize; // what the host then sends
        std::vector<std::pair<const char*, float>> parameters;
        std::vector<std::pair<const char*, float>> tuning;
    };

    void PrintTo (const Scenario& s, std::ostream* os) { *os << s.name; }

    class RealtimeSafety : public ::testing::TestWithParam<Scenario>
    {
    };
}

// Every processed block must stay off the allocator and off every lock, whatever the settings:
// a block that waits on either can glitch the host's audio.
TEST_P (RealtimeSafety, ProcessedBlocksNeitherAllocateNorLock)
{
    const auto& scenario = GetParam();
    auto processor = makePreparedProcessor (scenario.numChannels, 48000.0, scenario.announcedBlockSize);
    auto audio = makeNoise (scenario.numChannels, scenario.blockSize, 0.7f);
    juce::MidiBuffer midi;

    // A first block before the settings move, so the blocks measured include their glides.
    processor->processBlock (audio, midi);

    for (const auto& [id, value] : scenario.parameters)
        setParameter (*processor, id, value);

    for (const auto& [name, value] : scenario.tuning)
        processor->setDevValue (name, value);

    for (int block = 0; block < 40; ++block)
    {
        const ScopedRealtimeCounter counter;
        processor->processBlock (audio, midi);
        ASSERT_EQ (counter.getAllocations(), 0) << "block " << block;
        ASSERT_EQ (counter.getLocks(), 0) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, RealtimeSafety, ::testing::Values (Scenario { "defaults", 2, 512, 512, {}, {} }, Scenario { "mono", 1, 256, 256, { { "threshold", -40.0f } }, {} }, Scenario { "singleSamples", 2, 1, 1, { { "outputGain", -6.0f } }, {} }, Scenario { "bypassFadeAndCompleteBypass", 2, 480, 480, { { "Bypass", 1.0f } }, {} }, Scenario { "everythingMoving", 2, 512, 512, { { "MOD", 1.0f }, { "EvenSaturation", 100.0f }, { "OddSaturation", 100.0f }, { "ratio", 7.0f }, { "DualMono", 1.0f }, { "HPF_SC", 91.0f }, { "LPF_SC", 1.0f }, { "SafeLimiterMode", 2.0f }, { "Mix", 0.5f }, { "inputGain", 12.0f } }, { { "DevV3", 1.0f }, { "DevMassTauMs", 300.0f }, { "DevConcavity", 5.0f } } }, Scenario { "longerThanTheDryCopy", 2, 512, 20000, { { "Mix", 0.7f } }, {} }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST (RealtimeCounters, SeeAllocationsAndLocksOnThisThread)
{
    // Guards the guard: a counter that never counts would pass every test above.
    static int* volatile escaped = nullptr; // keeps the compiler from eliding the allocation
    const ScopedRealtimeCounter counter;
    escaped = new int[16];
    delete[] escaped;

    std::mutex mutex;
    mutex.lock();
    mutex.unlock();

    EXPECT_EQ (counter.getAllocations(), 1);
    EXPECT_GE (counter.getLocks(), 1);
}
