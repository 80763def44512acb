/*
 * Tests the two-slot (A/B) state of ToloAudioProcessor. Each slot holds a stored parameter
 * snapshot, a preset name, an optional baseline of tracked values and a dirty flag, and only one
 * slot is live in the parameters at a time. The TwoSlots fixture gives the slots different
 * contents and baselines, then drains pending change messages so notification counts start from
 * zero. Tests drive the processor through parameter edits, switches, copies, resets and raw slot
 * reads and writes, then check live values, stored blocks, flags and the number of change
 * messages. Bypass never travels with a slot, and neither Bypass nor kneeType ever marks a slot
 * dirty.
 */
#include "StateTestHelpers.h"
#include "state/SlotSnapshot.h"

using namespace tolo::test;

namespace
{
    /** A processor whose two slots hold different settings: A the factory default with a
        louder input, B a preset of its own; A is active. */
    class TwoSlots : public ::testing::Test
    {
    protected:
        ToloAudioProcessor processor;
        // Receives the processor's change broadcasts; tests compare the count that
        // deliverChangeMessages returns against 0 or 1.
        ChangeCounter changes;

        void SetUp() override
        {
            processor.addChangeListener (&changes);
            // B is filled first, while it is live, so these edits land in B and not A.
            processor.switchToStateB();
            setParameter (processor, "threshold", -31.0f);
            setParameter (processor, "ratio", 7.0f);
            setParameter (processor, "Release", 640.0f);
            setParameter (processor, "HPF_SC", 91.0f);
            setParameter (processor, "kneeType", 0.0f);
            // The baseline for slot 1 is read from the live parameters, so it must be taken before
            // switching away; B then starts clean.
            processor.captureBaselineFromParameters (1);
            processor.switchToStateA();
            setParameter (processor, "inputGain", 6.5f);
            // Captured after the inputGain edit, so A's baseline matches its live values and A
            // also starts clean.
            processor.captureBaselineFromParameters (0);
            // Drains the messages caused by the setup steps so each test counts only its own.
            deliverChangeMessages (processor, changes);
        }

        // Without this, the processor would keep a pointer to the counter, which is destroyed
        // first because it is declared after the processor.
        void TearDown() override { processor.removeChangeListener (&changes); }
    };
}

TEST (Slots, ANewInstanceStartsOnTheFactoryDefaultWithBothSlotsClean)
{
    ToloAudioProcessor processor;

    EXPECT_TRUE (processor.isStateA());
    EXPECT_EQ (processor.presetA(), "Factory/Default");
    EXPECT_EQ (processor.presetB(), "Factory/Default");
    EXPECT_FALSE (processor.dirtyA());
    EXPECT_FALSE (processor.dirtyB());
    EXPECT_TRUE (processor.hasBaselineA());
    EXPECT_TRUE (processor.hasBaselineB());
    EXPECT_FALSE (processor.infoPanelVisible());
    EXPECT_TRUE (processor.uiShortcutsEnabled());

    juce::MemoryBlock a, b;
    ASSERT_TRUE (processor.readSlotState (0, a));
    ASSERT_TRUE (processor.readSlotState (1, b));
    // MemoryBlock equality compares the bytes, so both slots must serialise identically.
    EXPECT_TRUE (a == b) << "both slots hold the initial preset";
    EXPECT_EQ (processor.getSlotBaseline (0), processor.getSlotBaseline (1));

    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);
}

TEST_F (TwoSlots, SwitchingAtoBtoARestoresEveryParameterExactlyAndLeavesBypassAlone)
{
    // Bypass is set on A before the snapshot; it reads 1 again on B, which shows that a switch
    // leaves it alone.
    setParameter (processor, "Bypass", 1.0f);
    const auto valuesOfA = allValues (processor);

    processor.switchToStateB();
    EXPECT_FALSE (processor.isStateA());
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -31.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "kneeType"), 0.0f) << "kneeType travels with the slot";
    EXPECT_FLOAT_EQ (valueOf (processor, "Bypass"), 1.0f);

    processor.switchToStateA();
    EXPECT_TRUE (processor.isStateA());
    // allValues compares every parameter exactly, so the round trip must not lose any precision.
    EXPECT_EQ (allValues (processor), valuesOfA);
    EXPECT_FALSE (processor.dirtyA());
    EXPECT_FALSE (processor.dirtyB());
}

TEST_F (TwoSlots, SwitchingToTheActiveSlotDoesNothing)
{
    const auto before = allValues (processor);
    processor.switchToStateA();

    EXPECT_TRUE (processor.isStateA());
    EXPECT_EQ (allValues (processor), before);
    // A no-op switch must not broadcast anything.
    EXPECT_EQ (deliverChangeMessages (processor, changes), 0);
}

TEST_F (TwoSlots, EditsMadeInASlotSurviveASwitchAwayAndBack)
{
    setParameter (processor, "Attack", 12.0f);
    EXPECT_TRUE (processor.dirtyA());

    processor.switchToStateB();
    // Dirty flags belong to each slot, so switching to B neither clears A's flag nor gives it to
    // B.
    EXPECT_TRUE (processor.dirtyA()) << "the outgoing slot keeps its flag";
    EXPECT_FALSE (processor.dirtyB());

    processor.switchToStateA();
    EXPECT_FLOAT_EQ (valueOf (processor, "Attack"), 12.0f);
    EXPECT_TRUE (processor.dirtyA());
}

TEST_F (TwoSlots, SwitchingAwayFromACleanSlotLeavesItClean)
{
    processor.switchToStateB();
    EXPECT_FALSE (processor.dirtyA()) << "loading B's values must not count as an edit of A";
}

TEST_F (TwoSlots, ASlotIsDirtyOnlyWhenItsDisplayShowsADifference)
{
    struct Step
    {
        float attack;
        bool dirty;
        bool notifies;
    };
    // Dirtiness compares values rounded to the displayed precision, which for Attack is one
    // decimal: 25.04 and 24.96 both show 25.0 against a baseline of 25.0, while 25.06 shows 25.1.
    // A message is sent only when the flag flips, so 30.0 to 31.0 stays dirty and sends nothing.
    const Step steps[] {
        { 25.04f, false, false }, // both read 25.0
        { 24.96f, false, false },
        { 25.06f, true, true }, // reads 25.1
        { 25.0f, false, true }, // back: clean again
        { 30.0f, true, true },
        { 31.0f, true, false }, // still dirty: no new message
    };

    setParameter (processor, "Attack", 25.0f);
    // Resets A's baseline to 25.0 and drains messages so the table starts from a clean slot with a
    // count of zero.
    processor.captureBaselineFromParameters (0);
    deliverChangeMessages (processor, changes);

    for (const auto& step : steps)
    {
        setParameter (processor, "Attack", step.attack);
        EXPECT_EQ (processor.dirtyA(), step.dirty) << step.attack;
        EXPECT_EQ (deliverChangeMessages (processor, changes), step.notifies ? 1 : 0) << step.attack;
    }
}

TEST_F (TwoSlots, KneeTypeAndBypassNeverMakeASlotDirty)
{
    // Each id is toggled from 0 to 1; A must stay clean after both.
    for (const auto* id : { "kneeType", "Bypass" })
    {
        setParameter (processor, id, 0.0f);
        setParameter (processor, id, 1.0f);
        EXPECT_FALSE (processor.dirtyA()) << id;
    }
}

TEST (Slots, EveryTrackedParameterCountsAtItsDisplayResolution)
{
    // Each row: a starting value, a nudge the display does not show, and one it does.
    struct Row
    {
        const char* id;
        float start, hidden, shown;
    };
    // Continuous values use the step their display rounds to. Gains and threshold move by 0.01, so
    // 1.004 still reads 1.00. Attack moves by 0.1. Release and the saturations move by whole
    // units, so 400.4 reads 400. Where hidden equals start, as for choices and switches, any
    // change counts.
    const Row rows[] {
        { "inputGain", 1.0f, 1.004f, 1.01f },
        { "outputGain", -2.0f, -2.004f, -2.01f },
        { "threshold", -20.0f, -20.004f, -20.01f },
        { "Attack", 10.0f, 10.04f, 10.06f },
        { "Release", 400.0f, 400.4f, 400.6f },
        { "EvenSaturation", 20.0f, 20.4f, 20.6f },
        { "OddSaturation", 20.0f, 19.6f, 19.4f },
        { "Mix", 0.5f, 0.5f, 0.51f },
        { "ReleaseShape", 0.3f, 0.3f, 0.31f },
        { "ratio", 2.0f, 2.0f, 3.0f },
        { "HPF_SC", 30.0f, 30.0f, 31.0f },
        { "MOD", 0.0f, 0.0f, 1.0f },
        { "DualMono", 0.0f, 0.0f, 1.0f },
        { "SafeLimiterMode", 1.0f, 1.0f, 2.0f },
        { "LPF_SC", 0.0f, 0.0f, 1.0f },
        { "TRAFO1", 1.0f, 1.0f, 0.0f },
        { "TRAFO2", 1.0f, 1.0f, 0.0f },
    };

    ToloAudioProcessor processor;

    for (const auto& row : rows)
    {
        setParameter (processor, row.id, row.start);
        // Re-baselining for each row keeps the earlier rows' edits from leaving A dirty.
        processor.captureBaselineFromParameters (0);

        setParameter (processor, row.id, row.hidden);
        EXPECT_FALSE (processor.dirtyA()) << row.id;
        setParameter (processor, row.id, row.shown);
        EXPECT_TRUE (processor.dirtyA()) << row.id;
        // Going back to the start value must clear the flag again, so dirtiness is a comparison
        // with the baseline rather than a latch.
        setParameter (processor, row.id, row.start);
        EXPECT_FALSE (processor.dirtyA()) << row.id;
    }
}

TEST_F (TwoSlots, CopyingASlotOntoItselfChangesNothing)
{
    const auto before = allValues (processor);
    juce::MemoryBlock b;
    processor.readSlotState (1, b);

    // Copying a slot onto itself still reports success.
    EXPECT_TRUE (processor.copySlot (0, 0));
    EXPECT_TRUE (processor.copySlot (1, 1));

    juce::MemoryBlock bAfter;
    processor.readSlotState (1, bAfter);
    EXPECT_EQ (allValues (processor), before);
    EXPECT_TRUE (b == bAfter);
}

TEST_F (TwoSlots, CopyingTheActiveSlotGivesTheOtherItsValuesNameBaselineAndFlag)
{
    setParameter (processor, "Attack", 12.0f);
    processor.setPresetA ("User/Take 3");
    const auto before = allValues (processor);

    // Copying the live slot into the other copies its values, name, baseline and dirty flag; the
    // live parameters stay as they are.
    ASSERT_TRUE (processor.copySlot (0, 1));
    EXPECT_EQ (allValues (processor), before) << "the live values stay";
    EXPECT_EQ (processor.presetB(), "User/Take 3");
    EXPECT_EQ (processor.getSlotBaseline (1), processor.getSlotBaseline (0));
    EXPECT_TRUE (processor.dirtyB());
    EXPECT_TRUE (processor.hasBaselineB());

    // B now holds A's edited values, so switching must leave the live values unchanged.
    processor.switchToStateB();
    EXPECT_EQ (allValues (processor), before);
}

TEST_F (TwoSlots, CopyingIntoTheActiveSlotChangesTheLiveValuesButNotBypass)
{
    setParameter (processor, "Bypass", 1.0f);
    // Copying into the live slot loads B's values into the parameters and takes B's baseline, so A
    // reads clean; Bypass keeps its live value.
    ASSERT_TRUE (processor.copySlot (1, 0));

    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -31.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Bypass"), 1.0f);
    EXPECT_FALSE (processor.dirtyA());
    EXPECT_EQ (processor.getSlotBaseline (0), processor.getSlotBaseline (1));
}

TEST_F (TwoSlots, ResettingTheActiveSlotRestoresDefaultsExceptBypassAndLeavesItClean)
{
    setParameter (processor, "Bypass", 1.0f);
    processor.setPresetA ("User/Take 3");

    // Resetting the live slot writes every default except Bypass, restores the factory name and
    // sets a fresh baseline.
    ASSERT_TRUE (processor.resetSlotToDefault (0));

    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged->getParameterID() == "Bypass")
            EXPECT_EQ (parameter->getValue(), 1.0f);
        else
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << ranged->getParameterID();
    }

    EXPECT_EQ (processor.presetA(), "Factory/Default");
    EXPECT_FALSE (processor.dirtyA());
    EXPECT_TRUE (processor.hasBaselineA());
}

TEST_F (TwoSlots, ResettingTheOtherSlotLeavesTheLiveValuesAndDropsItsBaseline)
{
    const auto before = allValues (processor);
    processor.setPresetB ("User/Take 3");

    // Resetting the inactive slot changes only its stored snapshot and name, and it clears its
    // baseline.
    ASSERT_TRUE (processor.resetSlotToDefault (1));
    EXPECT_EQ (allValues (processor), before);
    EXPECT_FALSE (processor.hasBaselineB());
    EXPECT_EQ (processor.presetB(), "Factory/Default");

    processor.switchToStateB();
    // The factory default values of B appear only once B is loaded.
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -10.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "inputGain"), 0.0f);
    EXPECT_TRUE (processor.hasBaselineB()) << "a slot without a baseline gets one when switched to";
    EXPECT_FALSE (processor.dirtyB());
}

TEST_F (TwoSlots, WritingASlotRefusesBlocksThatAreNotParameterStates)
{
    juce::MemoryBlock foreign, empty;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreign);
    const juce::MemoryBlock garbage ("garbage garbage garbage", 23);
    juce::MemoryBlock b;
    processor.readSlotState (1, b);
    const auto live = allValues (processor);

    // A wrongly tagged XML block, an empty block and bytes that are not XML must each be refused
    // by both slots, with neither B's stored block nor the live values touched.
    for (const auto* block : std::array<const juce::MemoryBlock*, 3> { &foreign, &empty, &garbage })
        for (int slot : { 0, 1 })
            EXPECT_FALSE (processor.writeSlotState (slot, *block));

    juce::MemoryBlock bAfter;
    processor.readSlotState (1, bAfter);
    EXPECT_TRUE (b == bAfter);
    EXPECT_EQ (allValues (processor), live);
}

TEST_F (TwoSlots, SnapshotsNeverCarryBypassOrTheActiveSlotFlag)
{
    // The snapshot is built from the full live tree, which includes Bypass, and gets an extra
    // isStateA property.
    auto tree = processor.getValueTreeState().copyState();
    tree.setProperty ("isStateA", true, nullptr);
    const auto withExtras = tolo::SlotSnapshot::wrap (tree);

    ASSERT_TRUE (processor.writeSlotState (1, withExtras));

    for (int slot : { 0, 1 })
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (processor.readSlotState (slot, block));
        const auto xml = tolo::SlotSnapshot::unwrap (block);
        EXPECT_FALSE (xml->hasAttribute ("isStateA"));

        for (auto* param : xml->getChildIterator())
            EXPECT_NE (param->getStringAttribute ("id"), "Bypass");

        // Every stored snapshot holds exactly 18 parameter children once Bypass is removed.
        EXPECT_EQ (xml->getNumChildElements(), 18);
    }
}

TEST_F (TwoSlots, SlotInfoIsTrimmedClampedAndPaddedWithZeros)
{
    // Slot 5 is clamped to 1 and a name of only spaces becomes the default. Baseline entries are
    // clamped to 0..1, so 2.0 becomes 1.0 and -1.0 becomes 0.0, and missing entries up to index 16
    // are filled with 0.
    processor.setSlotInfo (5, "   ", true, true, { 2.0f, -1.0f, 0.25f });

    EXPECT_EQ (processor.presetB(), "Factory/Default") << "slot indexes are clamped, empty names become the default";
    EXPECT_TRUE (processor.dirtyB());
    const auto baseline = processor.getSlotBaseline (1);
    EXPECT_EQ (baseline[0], 1.0f);
    EXPECT_EQ (baseline[1], 0.0f);
    EXPECT_EQ (baseline[2], 0.25f);
    EXPECT_EQ (baseline[16], 0.0f);
    EXPECT_EQ (deliverChangeMessages (processor, changes), 1);

    // Index -3 is clamped to 0, and the name's outer spaces are trimmed.
    processor.setSlotInfo (-3, "  User/Take 3 ", false, false, {});
    EXPECT_EQ (processor.presetA(), "User/Take 3");
    EXPECT_FALSE (processor.hasBaselineA());
}

TEST_F (TwoSlots, BaselineFromASlotReadsItsStoredValues)
{
    const auto fromParameters = processor.getSlotBaseline (1);
    // Leaves B marked dirty and without a baseline before the capture.
    processor.setSlotInfo (1, "x", true, false, {});

    // Capturing from the stored block gives B a baseline and clears its flag. The values must
    // match the baseline taken from the live parameters in SetUp to within 1e-6.
    ASSERT_TRUE (processor.captureBaselineFromSlot (1));
    EXPECT_TRUE (processor.hasBaselineB());
    EXPECT_FALSE (processor.dirtyB());

    const auto fromSlot = processor.getSlotBaseline (1);

    for (size_t i = 0; i < fromSlot.size(); ++i)
        EXPECT_NEAR (fromSlot[i], fromParameters[i], 1.0e-6f) << tolo::SlotState::getTrackedParameterIds()[(int) i];
}

TEST_F (TwoSlots, EnsuringABaselineOnlyFillsAMissingOne)
{
    const auto before = processor.getSlotBaseline (0);
    setParameter (processor, "Attack", 3.0f);
    // A already has a baseline, so the later Attack edit is not taken into it.
    processor.ensureBaseline (0);
    EXPECT_EQ (processor.getSlotBaseline (0), before);

    processor.setSlotInfo (1, "x", false, false, {});
    processor.ensureBaseline (1);
    EXPECT_TRUE (processor.hasBaselineB());
    // B's filled baseline differs from A's because B's stored values differ.
    EXPECT_NE (processor.getSlotBaseline (1), before);
}

TEST_F (TwoSlots, ASlotWithoutABaselineIsNeverDirty)
{
    // Marks A dirty but removes its baseline; with nothing to compare against, A's dirty state
    // stays false even after an edit.
    processor.setSlotInfo (0, "x", true, false, {});
    setParameter (processor, "Attack", 3.0f);
    EXPECT_FALSE (processor.dirtyA());
}
