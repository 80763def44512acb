#include "MessageLoop.h"
#include "StateTestHelpers.h"
#include <future>
#include <thread>

using namespace tolo::test;

namespace
{
    constexpr auto deadlockTimeout = std::chrono::seconds (60);

    /** Plays blocks until told to stop. */
    std::future<int> playAudio (ToloAudioProcessor& processor, std::atomic<bool>& stop)
    {
        return std::async (std::launch::async, [&processor, &stop]
                           {
            auto audio = makeNoise (2, 256, 0.5f);
            juce::MidiBuffer midi;
            int blocks = 0;

            while (! stop.load())
            {
                processor.processBlock (audio, midi);
                ++blocks;
            }

            return blocks; });
    }

    /** Moves tracked and untracked parameters the way host automation does. */
    std::future<int> automate (ToloAudioProcessor& processor, std::atomic<bool>& stop)
    {
        return std::async (std::launch::async, [&processor, &stop]
                           {
            auto& tree = processor.getValueTreeState();
            juce::Random random (7);
            int moves = 0;

            while (! stop.load())
            {
                for (const auto* id : { "Attack", "threshold", "Bypass", "HPF_SC", "kneeType" })
                    tree.getParameter (id)->setValueNotifyingHost (random.nextFloat());

                ++moves;
            }

            return moves; });
    }

    bool isWellFormed (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

        if (xml == nullptr || ! xml->hasTagName ("ToloState"))
            return false;

        for (const auto* slot : { "STATE_A", "STATE_B" })
        {
            juce::MemoryBlock block;

            if (! block.fromBase64Encoding (xml->getChildByName (slot)->getAllSubText()))
                return false;

            const auto snapshot = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

            if (snapshot == nullptr || ! snapshot->hasTagName ("PARAMETERS_V2") || snapshot->getNumChildElements() != 18)
                return false;
        }

        const auto* ui = xml->getChildByName ("UISTATE");
        return ui != nullptr && juce::StringArray::fromTokens (ui->getStringAttribute ("baselineA"), ",", {}).size() == 17;
    }
}

TEST (StateConcurrency, HostStateCallsRaceAudioAndAutomationWithoutDeadlockOrTornDocuments)
{
    const auto processor = makePreparedProcessor (2, 48000.0, 256);
    std::atomic<bool> stop { false };
    auto audio = playAudio (*processor, stop);
    auto automation = automate (*processor, stop);

    auto host = std::async (std::launch::async, [&processor]
                            {
        int wellFormed = 0;

        for (int i = 0; i < 150; ++i)
        {
            const auto state = stateOf (*processor);
            wellFormed += isWellFormed (state) ? 1 : 0;
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }

        return wellFormed; });

    // The message thread runs meanwhile, as in a host: a state call from another thread hands
    // the announcement of stepped values to it, and that runs beside the automation too.
    const auto hostFinished = tolo::runMessageLoopUntil ([&host]
                                                         { return host.wait_for (std::chrono::seconds (0)) == std::future_status::ready; },
                                                         (int) std::chrono::milliseconds (deadlockTimeout).count());
    ASSERT_TRUE (hostFinished) << "state calls deadlocked";
    stop = true;
    ASSERT_EQ (audio.wait_for (deadlockTimeout), std::future_status::ready) << "audio thread deadlocked";
    ASSERT_EQ (automation.wait_for (deadlockTimeout), std::future_status::ready) << "automation deadlocked";

    EXPECT_EQ (host.get(), 150) << "every document was complete";
    EXPECT_GT (audio.get(), 0);
    EXPECT_GT (automation.get(), 0);

    // Once things are quiet, the document restores into a fresh instance and saves back the same.
    const auto finalState = stateOf (*processor);
    ToloAudioProcessor fresh;
    fresh.setStateInformation (finalState.getData(), (int) finalState.getSize());
    EXPECT_TRUE (stateOf (fresh) == finalState);
    EXPECT_EQ (allValues (fresh), allValues (*processor));
}

TEST (StateConcurrency, AudioAndAutomationKeepRunningWhileSlotOperationsHoldTheSlotLock)
{
    // The message thread switches, copies and writes slots (each holding the slot lock) while
    // the audio thread plays and automates: the audio thread never needs that lock, so it
    // finishes its blocks and still tracks the active slot's dirty flag.
    const auto processor = makePreparedProcessor (2, 48000.0, 256);
    auto& tree = processor->getValueTreeState();
    std::atomic<bool> stop { false };

    auto audioThread = std::async (std::launch::async, [&]
                                   {
        auto audio = makeNoise (2, 256, 0.5f);
        juce::MidiBuffer midi;
        int blocks = 0;

        while (! stop.load() || blocks < 50)
        {
            tree.getParameter ("Attack")->setValueNotifyingHost ((float) (blocks % 50) / 50.0f);
            processor->processBlock (audio, midi);
            ++blocks;
        }

        return blocks; });

    for (int i = 0; i < 100; ++i)
    {
        processor->switchToStateB();
        processor->copySlot (1, 0);
        processor->switchToStateA();
        juce::MemoryBlock block;
        processor->readSlotState (1, block);
        processor->writeSlotState (1, block);
    }

    stop = true;
    ASSERT_EQ (audioThread.wait_for (deadlockTimeout), std::future_status::ready) << "the audio thread got stuck";
    EXPECT_GE (audioThread.get(), 50);

    // Automation on the audio thread still marks the live slot dirty: the audio thread only
    // flags the change, and the message thread's poll brings the dirty flag up to date. The
    // value is one the loop above never writes (it writes multiples of 0.02), so it is a change.
    processor->captureBaselineFromParameters (0);
    std::async (std::launch::async, [&]
                { tree.getParameter ("Attack")->setValueNotifyingHost (0.99f); })
        .wait();
    EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return processor->dirtyA(); }))
        << "the automation never reached the dirty flag";
}
