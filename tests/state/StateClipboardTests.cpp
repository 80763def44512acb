/*
 * Tests StateClipboard, which copies one slot's stored state, preset name, dirty flag and baseline
 * from one processor's slots and pastes them into another's. Pasting into the inactive slot B
 * leaves the target's live values alone until it switches to B. An empty clipboard refuses to
 * paste, and a blank preset name arrives as the factory default.
 */
#include "StateTestHelpers.h"
#include "state/StateClipboard.h"

using namespace tolo::test;

TEST (StateClipboard, CarriesAStateWithItsNameAndDirtFromOneInstanceToSlotBOfAnother)
{
    ToloAudioProcessor source, target;
    setParameter (source, "threshold", -33.0f);
    setParameter (source, "ratio", 5.0f);
    source.getSlots().setPresetReference (0, "User/Crunch");
    // The dirty flag is brought up to date by hand so the copy carries a dirty A rather than the
    // clean flag the instance started with.
    source.getSlots().updateDirty (0);
    ASSERT_TRUE (source.dirtyA());

    tolo::StateClipboard clipboard;
    ASSERT_TRUE (clipboard.copyFrom (source.getSlots(), 0));
    ASSERT_TRUE (clipboard.canPaste());

    // Slot B is stored, not live: the live values of the target stay as they are.
    ASSERT_TRUE (clipboard.pasteInto (target.getSlots(), 1));
    // A fresh instance's threshold of -10 is still live, which shows the paste went to B's stored
    // snapshot only.
    EXPECT_EQ (valueOf (target, "threshold"), -10.0f);
    EXPECT_EQ (target.presetB(), "User/Crunch");
    EXPECT_TRUE (target.dirtyB());
    // The baseline travels with the state, so B's dirtiness is judged against the source's
    // reference values, not the target's.
    EXPECT_EQ (target.getSlotBaseline (1), source.getSlotBaseline (0));

    target.switchToStateB();
    EXPECT_EQ (valueOf (target, "threshold"), -33.0f);
    EXPECT_EQ (valueOf (target, "ratio"), 5.0f);
}

TEST (StateClipboard, AnEmptyClipboardPastesNothing)
{
    ToloAudioProcessor processor;
    setParameter (processor, "threshold", -21.0f);
    const auto before = allValues (processor);

    const tolo::StateClipboard clipboard;
    EXPECT_FALSE (clipboard.canPaste());
    EXPECT_FALSE (clipboard.pasteInto (processor.getSlots(), 0));
    EXPECT_EQ (allValues (processor), before);
    EXPECT_EQ (processor.presetA(), "Factory/Default");
}

TEST (StateClipboard, ASlotWithoutANameIsCopiedAsTheFactoryDefault)
{
    ToloAudioProcessor source, target;
    // A name of only spaces counts as no name.
    source.getSlots().setPresetReference (0, "   ");

    tolo::StateClipboard clipboard;
    ASSERT_TRUE (clipboard.copyFrom (source.getSlots(), 0));
    ASSERT_TRUE (clipboard.pasteInto (target.getSlots(), 0));
    EXPECT_EQ (target.presetA(), "Factory/Default");
}
