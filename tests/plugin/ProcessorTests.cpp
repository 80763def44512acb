/*
 * Google Test cases that drive ToloAudioProcessor the way a host would: its fixed answers to host
 * queries, its bus layouts, its identity constants, the latency and change reports it sends to
 * listeners, how it announces stepped parameters written between steps, saving and restoring
 * state, and the coalescing of state-change notifications. Small listener structs stand in for the
 * host and record what it would see. Some tests flush queued messages by hand, and others run the
 * message loop so that asynchronous work arrives before the checks.
 */
#include "MessageLoop.h"
#include "core/PluginIdentity.h"
#include "state/StateTestHelpers.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <map>
#include <thread>

using tolo::test::ChangeCounter;

namespace
{
    // Builds a layout with exactly one input and one output bus, matching the processor's single
    // main bus pair, so checkBusesLayoutSupported judges only the two channel sets under test.
    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    /** Delivers whatever the processor has queued for the message thread, as the loop would. */
    void deliverPendingMessages (ToloAudioProcessor& processor)
    {
        // The pending async update runs first, so any change message it posts is then delivered
        // synchronously by dispatchPendingMessages, without running the real message loop.
        processor.handleUpdateNowIfNeeded();
        processor.dispatchPendingMessages();
    }
}

TEST (Processor, AnswersTheHostsQuestions)
{
    ToloAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tolo");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    // Mixes out-of-range indices (-1, 7) with in-range ones: each is ignored, the current program
    // stays 0, and every name is empty.
    for (auto index : { -1, 0, 1, 7 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
    }
}

TEST (Processor, StartsWithNamedStereoBusesEnabled)
{
    ToloAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

TEST (Processor, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    ToloAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Each row gives the input set, the output set and whether the pair is accepted. Only equal
    // mono or stereo pairs pass; mismatched widths, wider sets and disabled buses are refused.
    const std::tuple<juce::AudioChannelSet, juce::AudioChannelSet, bool> rows[] {
        { stereo, stereo, true },
        { mono, mono, true },
        { mono, stereo, false },
        { stereo, mono, false },
        { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false },
        { juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), false },
        { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(), false },
    };

    // The streamed descriptions name the failing row in the test output.
    for (const auto& [in, out, accepted] : rows)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (in, out)), accepted)
            << in.getDescription() << " -> " << out.getDescription();
}

TEST (Processor, IdentityIsTolosAndTheFormatsAnnounceTheSame)
{
    struct Text
    {
        const char* what;
        juce::String value, expected, announced;
    };
    // Each row checks both the identity constant and the build macro against one literal, so drift
    // in either one is reported under its label. JUCE_STRINGIFY turns the bundle identifier macro
    // into a string.
    const Text texts[] {
        { "name", tolo::identity::name, "Tolo", JucePlugin_Name },
        { "manufacturer", tolo::identity::manufacturer, "qorDSP", JucePlugin_Manufacturer },
        { "identifier", tolo::identity::bundleIdentifier, "com.qorDSP.Tolo", JUCE_STRINGIFY (JucePlugin_CFBundleIdentifier) },
        { "version", tolo::identity::versionString, "1.3.1", JucePlugin_VersionString },
    };

    for (const auto& t : texts)
    {
        EXPECT_EQ (t.value, t.expected) << t.what;
        EXPECT_EQ (t.announced, t.expected) << t.what;
    }

    // The code packs "1.3.1" as major << 16 | minor << 8 | patch: 1*65536 + 3*256 + 1 = 66305.
    EXPECT_EQ (tolo::identity::versionCode, 66305);
    EXPECT_EQ (JucePlugin_VersionCode, 66305);
    // Four-character codes are packed with the first character in the top byte.
    EXPECT_EQ (tolo::identity::manufacturerCode, ('Q' << 24) | ('R' << 16) | ('V' << 8) | 'X');
    EXPECT_EQ (tolo::identity::pluginCode, ('T' << 24) | ('L' << 16) | ('O' << 8) | '2');
    EXPECT_EQ (JucePlugin_ManufacturerCode, tolo::identity::manufacturerCode);
    EXPECT_EQ (JucePlugin_PluginCode, tolo::identity::pluginCode);
    EXPECT_EQ (tolo::identity::aaxCategories, 66);
}

namespace
{
    /** What a host hears through the processor's listener: latency reports and state changes. */
    struct HostDisplay : juce::AudioProcessorListener
    {
        // Counts audioProcessorChanged calls by flag. One call can raise both counters.
        int latencyReports = 0, stateChanges = 0;

        // Parameter changes are ignored here; only processor-level change details are counted.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyReports += details.latencyChanged ? 1 : 0;
            stateChanges += details.nonParameterStateChanged ? 1 : 0;
        }
    };
}

// A host compensates the delay it is told of; telling it without a change restarts some hosts'
// processing for nothing.
TEST (Processor, TheReportedLatencyIsThatOfTheFactorInForceAndTheHostHearsOnlyOfChanges)
{
    auto processor = tolo::test::makePreparedProcessor (2);
    const auto& engine = processor->getEngine();
    HostDisplay host;
    processor->addListener (&host);
    EXPECT_EQ (processor->getLatencySamples(), 0);

    // A live factor of 4 moves latency off 0. That gives one latency report, plus one state change
    // because the setting is saved with the project.
    processor->setLiveOversampling (4);
    EXPECT_EQ (processor->getLatencySamples(), engine.getLatency (4));
    EXPECT_GT (processor->getLatencySamples(), 0);
    EXPECT_EQ (host.latencyReports, 1);
    EXPECT_EQ (host.stateChanges, 1) << "the project holds the setting, so it has changed";

    // The offline factor leaves the live latency as it is, so no latency report is sent, but the
    // saved state still changes.
    processor->setOfflineOversampling (8);
    EXPECT_EQ (processor->getLatencySamples(), engine.getLatency (4)) << "playing live";
    EXPECT_EQ (host.latencyReports, 1);
    EXPECT_EQ (host.stateChanges, 2);

    // A host's offline render prepares the processor again, non-real-time.
    processor->setNonRealtime (true);
    // Preparing while non-realtime switches to the offline factor's latency (8), which raises the
    // second report.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), engine.getLatency (8));
    EXPECT_EQ (host.latencyReports, 2);

    processor->setNonRealtime (false);
    // Preparing in realtime again restores the live factor's latency.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), engine.getLatency (4));

    processor->removeListener (&host);
}

namespace
{
    /** A host's own copy of each parameter, as a host keeps it: what it wrote, and what the
        plug-in announced since. */
    struct HostParameterCopies : juce::AudioProcessorListener
    {
        // Keyed by parameter index; each announcement overwrites the last value for that index.
        std::map<int, float> copies;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { copies[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };
}

// A host that writes a switch or a choice between its steps keeps its own number until told
// otherwise: the poll tells it, and so does saving the state - on the message thread or on
// another, as hosts do - before the host reads its copies beside the saved state (as a
// validator does).
TEST (Processor, SteppedParametersWrittenBetweenStepsAreAnnouncedAsTheStepTheyHold)
{
    // Rows with announced >= 0 are written between steps and must be announced as a step, e.g.
    // SafeLimiterMode written 0.673 becomes 0.5. Rows with -1 are already on a step or continuous,
    // like SafeLimiterMode at 0.5 or threshold, so the written number must stand.
    const struct
    {
        const char* id;
        float written, announced; // announced < 0: nothing to announce
    } cases[] {
        { "Bypass", 0.744f, 1.0f },
        { "DualMono", 0.26f, 0.0f },
        { "SafeLimiterMode", 0.673f, 0.5f },
        { "kneeType", 0.3f, 0.0f },
        { "SafeLimiterMode", 0.5f, -1.0f },
        { "Bypass", 1.0f, -1.0f },
        { "threshold", 0.37f, -1.0f },
    };

    enum class Told
    {
        bySavingOnTheMessageThread,
        bySavingOnAnotherThread,
        byThePoll
    };

    // Every case runs under each of the three ways of telling the host, each time on a freshly
    // prepared processor.
    for (const auto told : { Told::bySavingOnTheMessageThread, Told::bySavingOnAnotherThread, Told::byThePoll })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.id) + " written " + juce::String (c.written) + (told == Told::byThePoll ? ", polled" : ", saved"));
            auto processor = tolo::test::makePreparedProcessor (2);
            auto* parameter = processor->getValueTreeState().getParameter (c.id);
            ASSERT_NE (parameter, nullptr);
            HostParameterCopies host;
            processor->addListener (&host);

            // As the VST3 wrapper passes a host's write on: the value, then the listeners with
            // the number written.
            parameter->setValue (c.written);
            parameter->sendValueChangedMessageToListeners (c.written);
            // The host's copy is set to the written number, so any later change to it can only
            // come from the processor's announcement.
            host.copies[parameter->getParameterIndex()] = c.written;

            // Starts as the written value, so the check passes unchanged when nothing is
            // announced.
            auto readRightAfterSaving = host.copies[parameter->getParameterIndex()];

            if (told == Told::bySavingOnTheMessageThread)
            {
                juce::MemoryBlock state;
                processor->getStateInformation (state);
                readRightAfterSaving = host.copies[parameter->getParameterIndex()];
            }
            else if (told == Told::bySavingOnAnotherThread)
            {
                // The test thread keeps the message loop running until this flag is set, so a save
                // that needs the message thread can still finish.
                std::atomic<bool> saved { false };
                std::thread saver ([&]
                                   {
                    juce::MemoryBlock state;
                    processor->getStateInformation (state);
                    readRightAfterSaving = host.copies[parameter->getParameterIndex()];
                    saved = true; });
                ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                        { return saved.load(); }));
                // Joining before the checks makes the saver's write to readRightAfterSaving
                // visible here, and a joinable std::thread must not be destroyed.
                saver.join();
            }
            else
            {
                // Lets the processor's poll run on the message loop before the host's copy is
                // read.
                tolo::runMessageLoop (200);
                readRightAfterSaving = host.copies[parameter->getParameterIndex()];
            }

            // A negative announced value means no announcement is expected, so the written value
            // must remain.
            const auto expected = c.announced < 0.0f ? c.written : c.announced;
            EXPECT_EQ (readRightAfterSaving, expected);
            // The parameter itself must also hold the snapped value, so the host's copy and the
            // plug-in agree.
            EXPECT_EQ (parameter->getValue(), expected);
            processor->removeListener (&host);
        }
    }
}

TEST (Processor, HostStateRoundTripsEveryParameter)
{
    juce::MemoryBlock state;

    {
        // The source lives in its own scope, so only the saved block carries the values to the
        // second processor.
        ToloAudioProcessor source;
        tolo::test::setParameter (source, "threshold", -23.5f);
        tolo::test::setParameter (source, "ratio", 7.0f);
        tolo::test::setParameter (source, "Release", 640.0f);
        tolo::test::setParameter (source, "HPF_SC", 91.0f);
        tolo::test::setParameter (source, "TRAFO2", 0.0f);
        source.getStateInformation (state);
    }

    ToloAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    auto& tree = restored.getValueTreeState();

    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("threshold")->load(), -23.5f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("ratio")->load(), 7.0f);
    EXPECT_NEAR (tree.getRawParameterValue ("Release")->load(), 640.0f, 0.001f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("HPF_SC")->load(), 91.0f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("TRAFO2")->load(), 0.0f);
    // Attack is never set, so it is restored at 25.
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("Attack")->load(), 25.0f);
}

TEST (Processor, ForeignOrBrokenStateLeavesParametersAlone)
{
    ToloAudioProcessor processor;
    tolo::test::setParameter (processor, "threshold", -31.0f);

    juce::MemoryBlock foreign;
    // The block is well-formed binary XML with a root tag the processor does not own. The garbage
    // block holds the 18 text bytes without a terminator.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreign);
    const juce::MemoryBlock garbage ("not a state at all", 18);

    for (const auto* block : std::array<const juce::MemoryBlock*, 2> { &foreign, &garbage })
    {
        processor.setStateInformation (block->getData(), (int) block->getSize());
        EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue ("threshold")->load(), -31.0f);
    }

    // A null pointer with zero size must leave parameters alone as well.
    processor.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue ("threshold")->load(), -31.0f);
}

TEST (Processor, StateChangeNotificationsAreCoalesced)
{
    ToloAudioProcessor processor;
    ChangeCounter listener;
    processor.addChangeListener (&listener);

    // Three notifications before delivery must reach the listener only once.
    processor.notifyStateChanged();
    processor.notifyStateChanged();
    processor.notifyStateChanged();
    EXPECT_TRUE (processor.isStateChangeNotificationPending());

    deliverPendingMessages (processor);
    EXPECT_EQ (listener.count, 1);
    EXPECT_FALSE (processor.isStateChangeNotificationPending());

    processor.removeChangeListener (&listener);
}

TEST (Processor, ReleasingResourcesDropsAPendingNotification)
{
    ToloAudioProcessor processor;
    ChangeCounter listener;
    processor.addChangeListener (&listener);

    processor.notifyStateChanged();
    // Releasing resources cancels the queued notification, so the later delivery finds nothing to
    // send.
    processor.releaseResources();
    EXPECT_FALSE (processor.isStateChangeNotificationPending());

    deliverPendingMessages (processor);
    EXPECT_EQ (listener.count, 0);

    processor.removeChangeListener (&listener);
}

TEST (Processor, MeterValuesStartAtTheirFloors)
{
    ToloAudioProcessor processor;
    const auto& meters = processor.getMeterValues();

    // Both stereo channels start at the floors: -100 dB peak and 0 dB gain reduction. The update
    // counter is zero before any audio has run.
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (meters.getOutputPeakDb (ch), -100.0f);
        EXPECT_EQ (meters.getGainReductionDb (ch), 0.0f);
    }

    EXPECT_EQ (meters.getUpdateCounter(), 0);
}
