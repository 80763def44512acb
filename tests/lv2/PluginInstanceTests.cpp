#include "lv2/FakeLv2Host.h"
#include "core/ParameterIDs.h"
#include <gtest/gtest.h>
#include <cmath>

// Tolo's LV2 plug-in as a host drives it: control ports in, audio through, state saved and
// restored, notifications out.

using tolo::test::FakeLv2Host;
namespace id = tolo::ParamID;

namespace
{
    float valueOf (tolo::lv2::PluginInstance& instance, const char* parameterID)
    {
        return instance.getProcessor().getValueTreeState().getRawParameterValue (parameterID)->load();
    }

    void setFromEditor (tolo::lv2::PluginInstance& instance, const char* parameterID, float value)
    {
        auto* parameter = instance.getProcessor().getValueTreeState().getParameter (parameterID);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void fillWithSine (std::vector<float>& channel, float amplitude)
    {
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = amplitude * std::sin (0.05f * (float) i);
    }
}

TEST (Lv2Plugin, APortWriteSetsItsParameterInItsOwnUnits)
{
    struct Case
    {
        const char* parameterID;
        float portValue, expected;
    };

    const Case cases[] {
        { id::threshold, -30.0f, -30.0f },
        { id::release, 800.0f, 800.0f }, // on the upper segment of its two-part knob
        { id::ratio, 5.0f, 5.0f }, // a choice takes its index
        { id::inputTransformer, 0.0f, 0.0f },
        { id::sidechainHpf, 91.0f, 91.0f }, // the stored index of 100 Hz
        { id::safeLimiterMode, 1.6f, 2.0f }, // between two choices: the nearer one
        { id::mix, 0.25f, 0.25f },
    };

    FakeLv2Host host;
    auto instance = host.instantiate();

    for (const auto& c : cases)
    {
        host.control (*instance, c.parameterID) = c.portValue;
        host.run (*instance, 64);
        EXPECT_NEAR (valueOf (*instance, c.parameterID), c.expected, 1.0e-4) << c.parameterID;
    }
}

TEST (Lv2Plugin, APortThatHoldsStillLeavesAnEditorsChangeAlone)
{
    FakeLv2Host host;
    auto instance = host.instantiate();
    host.run (*instance, 64);

    setFromEditor (*instance, id::threshold, -20.0f);
    host.run (*instance, 64);
    EXPECT_FLOAT_EQ (valueOf (*instance, id::threshold), -20.0f) << "the port still holds -10, but did not move";

    host.control (*instance, id::threshold) = -5.0f;
    host.run (*instance, 64);
    EXPECT_FLOAT_EQ (valueOf (*instance, id::threshold), -5.0f) << "a move of the port wins";
}

TEST (Lv2Plugin, PortEchoesDuringAnEditorGestureDoNotUndoIt)
{
    FakeLv2Host host;
    auto instance = host.instantiate();
    host.run (*instance, 64);

    auto* threshold = instance->getProcessor().getValueTreeState().getParameter (id::threshold);
    threshold->beginChangeGesture();
    setFromEditor (*instance, id::threshold, -20.0f);

    // The host is still applying the editor's earlier writes.
    host.control (*instance, id::threshold) = -15.0f;
    host.run (*instance, 64);
    EXPECT_FLOAT_EQ (valueOf (*instance, id::threshold), -20.0f);

    threshold->endChangeGesture();
    host.control (*instance, id::threshold) = -20.0f;
    host.run (*instance, 64);
    EXPECT_FLOAT_EQ (valueOf (*instance, id::threshold), -20.0f);

    host.control (*instance, id::threshold) = -40.0f;
    host.run (*instance, 64);
    EXPECT_FLOAT_EQ (valueOf (*instance, id::threshold), -40.0f) << "after the gesture the host's moves count again";
}

// A project saved before Tolo had control ports holds the document alone: its host leaves the
// ports at their defaults, and those must not undo what the document restored.
TEST (Lv2Plugin, AnOldProjectsDocumentStandsAgainstPortsItsHostLeftAtTheirDefaults)
{
    FakeLv2Host host;
    auto source = host.instantiate();
    setFromEditor (*source, id::threshold, -30.0f);
    setFromEditor (*source, id::ratio, 7.0f);
    const auto saved = FakeLv2Host::withoutPorts (host.save (*source));
    ASSERT_EQ (saved.size(), 1u);

    FakeLv2Host otherHost;
    auto restored = otherHost.instantiate();
    otherHost.run (*restored, 64);
    ASSERT_EQ (otherHost.restore (*restored, saved), LV2_STATE_SUCCESS);
    otherHost.run (*restored, 64);

    EXPECT_FLOAT_EQ (valueOf (*restored, id::threshold), -30.0f);
    EXPECT_FLOAT_EQ (valueOf (*restored, id::ratio), 7.0f);

    otherHost.control (*restored, id::ratio) = 1.0f;
    otherHost.run (*restored, 64);
    EXPECT_FLOAT_EQ (valueOf (*restored, id::ratio), 1.0f) << "the host's next move still counts";
    EXPECT_FLOAT_EQ (valueOf (*restored, id::threshold), -30.0f);
}

// A host saves the ports beside the document and sets them again before it restores; the ports
// are what its controls show, so they win, even over a document saved before a port's change
// reached the plug-in (a host that saves between two blocks, or while the plug-in is off).
TEST (Lv2Plugin, InAProjectSavedWithItsPortsThePortsWin)
{
    FakeLv2Host host;
    auto source = host.instantiate();
    host.run (*source, 64);
    setFromEditor (*source, id::threshold, -20.0f);
    host.control (*source, id::ratio) = 5.0f; // not yet run
    const auto saved = host.save (*source);

    FakeLv2Host otherHost;
    auto restored = otherHost.instantiate();
    otherHost.run (*restored, 64);
    otherHost.control (*restored, id::threshold) = -20.0f;
    otherHost.control (*restored, id::ratio) = 5.0f;
    otherHost.run (*restored, 64);
    ASSERT_EQ (otherHost.restore (*restored, saved), LV2_STATE_SUCCESS);
    otherHost.run (*restored, 64);

    EXPECT_FLOAT_EQ (valueOf (*restored, id::threshold), -20.0f);
    EXPECT_FLOAT_EQ (valueOf (*restored, id::ratio), 5.0f);
}

TEST (Lv2Plugin, ARestoreRefusesWhatIsNotTolosState)
{
    FakeLv2Host host;
    auto instance = host.instantiate();
    host.run (*instance, 64);
    setFromEditor (*instance, id::threshold, -25.0f);

    auto notAState = host.save (*instance);

    for (auto& [key, value] : notAState)
        value.first = "this is no state";

    EXPECT_NE (host.restore (*instance, notAState), LV2_STATE_SUCCESS);
    host.run (*instance, 64);
    EXPECT_FLOAT_EQ (valueOf (*instance, id::threshold), -25.0f);
}

TEST (Lv2Plugin, AStateChangeIsAnnouncedOnceOnTheNotifyPort)
{
    FakeLv2Host host;
    auto instance = host.instantiate();

    host.run (*instance, 64);
    EXPECT_TRUE (host.notifications().empty());

    instance->requestStateChangedNotification();
    host.run (*instance, 64);
    EXPECT_EQ (host.notifications(), std::vector<std::string> { LV2_STATE__StateChanged });

    host.run (*instance, 64);
    EXPECT_TRUE (host.notifications().empty());
}

TEST (Lv2Plugin, BlocksLongerThanTheHostAnnouncedComeOutAsIfSplit)
{
    // One host announces 64 frames and sends 1000 at once; another sends the same in 64s.
    constexpr int frames = 1000, announced = 64;
    FakeLv2Host longBlocks (announced), shortBlocks (announced);
    auto whole = longBlocks.instantiate (frames);
    auto split = shortBlocks.instantiate (frames);

    for (auto* host : { &longBlocks, &shortBlocks })
        for (int c = 0; c < 2; ++c)
            fillWithSine (host->audio[(size_t) c], 0.8f);

    const auto input = longBlocks.audio[0];
    longBlocks.run (*whole, frames);

    std::vector<float> splitOutput;

    for (int start = 0; start < frames; start += announced)
    {
        const auto length = std::min (announced, frames - start);

        for (int c = 0; c < 2; ++c)
            std::copy (input.begin() + start, input.begin() + start + length, shortBlocks.audio[(size_t) c].begin());

        shortBlocks.run (*split, (uint32_t) length);
        splitOutput.insert (splitOutput.end(), shortBlocks.audio[2].begin(), shortBlocks.audio[2].begin() + length);
    }

    ASSERT_EQ (splitOutput.size(), (size_t) frames);

    for (int i = 0; i < frames; ++i)
        ASSERT_EQ (longBlocks.audio[2][(size_t) i], splitOutput[(size_t) i]) << "frame " << i;

    EXPECT_GT (*std::max_element (splitOutput.begin() + 900, splitOutput.end()), 0.1f) << "the end was processed too";
}

TEST (Lv2Plugin, TheHostsBypassPassesTheInputThroughAndTheLatencyIsReported)
{
    FakeLv2Host host;
    auto instance = host.instantiate (256);
    fillWithSine (host.audio[0], 0.5f);
    fillWithSine (host.audio[1], 0.5f);
    const auto input = host.audio[0];

    host.enabled = 0.0f;
    host.run (*instance, 256);

    EXPECT_EQ (host.audio[2], input);
    EXPECT_EQ (host.latency, 0.0f);

    // Oversampling delays the signal, and the port says by how much.
    auto& processor = instance->getProcessor();
    processor.setLiveOversampling (4);
    host.run (*instance, 256);

    EXPECT_GT (host.latency, 0.0f);
    EXPECT_EQ (host.latency, (float) processor.getEngine().getLatency (4));
}

TEST (Lv2Plugin, FreeWheelingRendersOffline)
{
    FakeLv2Host host;
    auto instance = host.instantiate();

    host.freeWheeling = 1.0f;
    host.run (*instance, 64);
    EXPECT_TRUE (instance->getProcessor().isNonRealtime());

    host.freeWheeling = 0.0f;
    host.run (*instance, 64);
    EXPECT_FALSE (instance->getProcessor().isNonRealtime());
}
