#include "MessageLoop.h"
#include "WindowParts.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "support/RealtimeCounters.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace tolo::test;
using tolo::WindowParts::forParameter;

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

// Every oversampling factor is prepared beforehand; playing at one, switching between them (fades
// included) and the host's bypass, which delays the input as processing does, stay off the
// allocator and off every lock.
TEST (RealtimeSafety, EveryOversamplingFactorAndEverySwitchBetweenThemNeitherAllocateNorLock)
{
    auto processor = makePreparedProcessor (2, 48000.0, 256);
    setParameter (*processor, "EvenSaturation", 100.0f);
    setParameter (*processor, "OddSaturation", 100.0f);
    setParameter (*processor, "MOD", 1.0f);
    setParameter (*processor, "ratio", 7.0f);
    setParameter (*processor, "Mix", 0.5f);

    auto audio = makeNoise (2, 256, 0.7f);
    juce::MidiBuffer midi;

    for (const auto factor : { 2, 4, 8, 1, 8, 2, 4, 1 })
    {
        processor->getOversampling().setLive (factor);

        // Enough blocks for the fade out, the switch and the fade in, then steady playing.
        for (int block = 0; block < 8; ++block)
        {
            const ScopedRealtimeCounter counter;
            processor->processBlock (audio, midi);

            if (block == 7)
                processor->processBlockBypassed (audio, midi);

            ASSERT_EQ (counter.getAllocations(), 0) << "factor " << factor << ", block " << block;
            ASSERT_EQ (counter.getLocks(), 0) << "factor " << factor << ", block " << block;
        }
    }
}

namespace
{
    struct AutomationCost
    {
        int changes = 0, allocations = 0, locks = 0;
    };

    /** Plays blocks on a thread of its own, as a host's audio thread does, moving the given
        parameters (normalised values, one list per block, each a real change) before each
        block, and counts what that thread did. */
    AutomationCost automateOnAnAudioThread (ToloAudioProcessor& processor, const std::vector<const char*>& ids,
                                            const std::vector<std::vector<float>>& valuesPerBlock)
    {
        AutomationCost cost;

        std::thread audioThread ([&]
                                 {
            auto audio = makeNoise (2, 512, 0.7f);
            juce::MidiBuffer midi;
            const ScopedRealtimeCounter counter;

            for (const auto& values : valuesPerBlock)
            {
                for (size_t i = 0; i < ids.size(); ++i)
                {
                    processor.getValueTreeState().getParameter (ids[i])->setValueNotifyingHost (values[i]);
                    ++cost.changes;
                }

                processor.processBlock (audio, midi);
            }

            cost.allocations = counter.getAllocations();
            cost.locks = counter.getLocks(); });

        audioThread.join();
        return cost;
    }
}

// Host automation moves parameters on the audio thread. What the plug-in does in answer - the
// A/B slot's dirty tracking, a switch written between its positions - must neither allocate
// nor lock nor post a message. The only lock left is JUCE's own listener lock inside
// setValueNotifyingHost, which a parameter nothing of ours listens to (Bypass) takes as well.
TEST (RealtimeSafety, AutomationOnTheAudioThreadNeitherAllocatesNorLocks)
{
    auto processor = makePreparedProcessor (2, 48000.0, 512);
    tolo::runMessageLoop (100); // nothing of the preparation left pending

    const auto juceOnly = automateOnAnAudioThread (*processor, { "Bypass" }, { { 1.0f }, { 0.0f }, { 1.0f }, { 0.0f } });
    ASSERT_GT (juceOnly.changes, 0);
    ASSERT_EQ (juceOnly.locks % juceOnly.changes, 0);
    const auto juceLocksPerChange = juceOnly.locks / juceOnly.changes;

    ASSERT_FALSE (processor->dirtyA());
    const auto ours = automateOnAnAudioThread (*processor, { "Attack", "threshold", "ratio", "DualMono", "Mix", "TRAFO1" },
                                               { { 0.2f, 0.1f, 1.0f, 1.0f, 0.5f, 0.0f },
                                                 { 0.6f, 0.4f, 0.0f, 0.0f, 0.2f, 1.0f },
                                                 { 0.3f, 0.8f, 1.0f, 1.0f, 0.9f, 0.0f } });

    EXPECT_EQ (ours.allocations, 0);
    EXPECT_EQ (ours.locks, ours.changes * juceLocksPerChange) << "locks beyond JUCE's own listener lock";

    // The message thread picks the flag up and the slot turns dirty.
    EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return processor->dirtyA(); }));
}

// The same with the window open: the editor's controls, its buttons and its relay hear every
// change on the audio thread, and must answer with flags the message thread picks up, never a
// posted message (which takes the message queue's lock and writes to a socket). They still
// follow the automation.
TEST (RealtimeSafety, AutomationWithTheEditorOpenNeitherAllocatesNorLocks)
{
    auto processor = makePreparedProcessor (2, 48000.0, 512);
    tolo::runMessageLoop (100);

    const auto juceOnly = automateOnAnAudioThread (*processor, { "Bypass" }, { { 1.0f }, { 0.0f } });
    ASSERT_GT (juceOnly.changes, 0);
    const auto juceLocksPerChange = juceOnly.locks / juceOnly.changes;

    std::unique_ptr<ToloAudioProcessorEditor> editor (dynamic_cast<ToloAudioProcessorEditor*> (processor->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    tolo::runMessageLoop (200);

    // A knob, a fader, the switches, the limiter's choice, the sidechain filter and Bypass:
    // every kind of binding and every change the relay reports.
    const std::vector<const char*> ids { "Attack", "threshold", "ratio", "DualMono", "TRAFO1", "MOD",
                                         "SafeLimiterMode", "kneeType", "HPF_SC", "Mix", "Bypass" };
    const auto ours = automateOnAnAudioThread (*processor, ids,
                                               { { 0.2f, 0.1f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f, 0.3f, 0.5f, 1.0f },
                                                 { 0.6f, 0.4f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.6f, 0.2f, 0.0f },
                                                 { 0.3f, 0.8f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.9f, 1.0f } });

    EXPECT_EQ (ours.allocations, 0);
    EXPECT_EQ (ours.locks, ours.changes * juceLocksPerChange) << "locks beyond JUCE's own listener lock";

    auto& threshold = forParameter<InteractiveSlider> (*editor, "threshold");
    auto& dualMono = forParameter<BarButton> (*editor, "DualMono");
    const auto* thresholdParameter = processor->getValueTreeState().getParameter ("threshold");
    const auto expectedThreshold = thresholdParameter->convertFrom0to1 (thresholdParameter->getValue());

    EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return std::abs (threshold.getValue() - expectedThreshold) < 1.0e-3 && dualMono.getToggleState(); }))
        << "threshold shows " << threshold.getValue() << ", expected " << expectedThreshold;
}

// A switch or a choice written between its steps on the audio thread only raises a flag for
// the message thread: the write costs what writing the step itself costs.
TEST (RealtimeSafety, AStepWrittenBetweenStepsCostsWhatTheStepCosts)
{
    auto processor = makePreparedProcessor (2, 48000.0, 512);
    tolo::runMessageLoop (100);
    const std::vector<const char*> ids { "DualMono", "SafeLimiterMode", "ratio" };

    const auto onStep = automateOnAnAudioThread (*processor, ids, { { 1.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f } });
    const auto offStep = automateOnAnAudioThread (*processor, ids, { { 0.74f, 0.9f, 0.95f }, { 0.26f, 0.1f, 0.05f } });

    EXPECT_EQ (offStep.allocations, 0);
    EXPECT_EQ (offStep.locks, onStep.locks);
}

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
