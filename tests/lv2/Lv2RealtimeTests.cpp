#include "lv2/FakeLv2Host.h"
#include "support/RealtimeCounters.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <thread>

// The LV2 run call is the audio thread's: applying the host's port moves, processing and
// announcing a state change must neither allocate nor lock, beyond the listener lock JUCE takes
// for any parameter change.

using tolo::test::FakeLv2Host;
using tolo::test::ScopedRealtimeCounter;

namespace
{
    struct RunCost
    {
        int changes = 0, allocations = 0, locks = 0;
    };

    /** Runs blocks on a thread of its own, moving the named ports to the next value of their
        list before each block, and counts what that thread did. */
    RunCost runOnAnAudioThread (FakeLv2Host& host, tolo::lv2::PluginInstance& instance,
                                const std::vector<const char*>& ids, const std::vector<std::vector<float>>& valuesPerBlock)
    {
        std::vector<float*> ports;

        for (const auto* id : ids)
            ports.push_back (&host.control (instance, id));

        RunCost cost;
        std::thread audioThread ([&]
                                 {
            const ScopedRealtimeCounter counter;

            for (const auto& values : valuesPerBlock)
            {
                for (size_t i = 0; i < ports.size(); ++i)
                {
                    *ports[i] = values[i];
                    ++cost.changes;
                }

                instance.requestStateChangedNotification();
                host.run (instance, 512);
            }

            cost.allocations = counter.getAllocations();
            cost.locks = counter.getLocks(); });

        audioThread.join();
        return cost;
    }
}

TEST (RealtimeSafety, Lv2RunsMovingItsPortsNeitherAllocateNorLockBeyondJuce)
{
    FakeLv2Host host;
    auto instance = host.instantiate();
    host.run (*instance, 512);

    // What JUCE itself takes for a parameter change, measured on Bypass, which nothing of the
    // engine's listens to.
    const auto juceOnly = runOnAnAudioThread (host, *instance, { "Bypass" }, { { 1.0f }, { 0.0f }, { 1.0f }, { 0.0f } });
    ASSERT_EQ (juceOnly.allocations, 0);
    ASSERT_GT (juceOnly.changes, 0);
    ASSERT_EQ (juceOnly.locks % juceOnly.changes, 0);
    const auto juceLocksPerChange = juceOnly.locks / juceOnly.changes;

    const auto ours = runOnAnAudioThread (host, *instance, { "threshold", "ratio", "DualMono", "Mix", "TRAFO1", "HPF_SC" },
                                          { { -30.0f, 7.0f, 1.0f, 0.5f, 0.0f, 91.0f },
                                            { -20.0f, 2.0f, 0.0f, 0.8f, 1.0f, 11.0f },
                                            { -40.0f, 5.0f, 1.0f, 0.2f, 0.0f, 0.0f } });

    EXPECT_EQ (ours.allocations, 0);
    EXPECT_EQ (ours.locks, ours.changes * juceLocksPerChange) << "locks beyond JUCE's own listener locks";
    EXPECT_EQ (host.notifications(), std::vector<std::string> { LV2_STATE__StateChanged });
}
