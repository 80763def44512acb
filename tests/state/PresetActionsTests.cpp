/*
 * Tests the preset actions that sit between the editor and the store: stepping through the preset
 * list, choosing a fallback key, loading into the active A/B slot, saving a typed name and
 * deleting. The fixture builds a processor, then a store rooted in a temporary folder with the
 * factory presets installed, then the actions over that store, the processor's slots and its
 * parameter state. Each test arranges files under the presets root with writeFile or savePreset.
 * It then checks the returned outcome, the active slot's reference, dirty and baseline flags, and
 * live parameter values. TearDown releases the actions before the store, then removes the folder.
 */
#include "StateTestHelpers.h"
#include "support/ScopedTestHome.h"
#include "state/PresetActions.h"
#include <functional>
#include <sys/stat.h>

using tolo::ExistingPreset;
using tolo::PresetActions;
using tolo::PresetDeleteResult;
using tolo::PresetLoadResult;
using tolo::UserPresetSaveResult;
using namespace tolo::test;

namespace
{
    /** Preset actions on the processor's slots, over a store of their own in a temporary folder
        that holds the factory presets. */
    class PresetActionsTest : public ::testing::Test
    {
    protected:
        // Owns the slots and the parameter state that both the store and the actions are built
        // over.
        ToloAudioProcessor processor;
        // Only a path until SetUp creates the folder; TearDown deletes it with everything below.
        juce::File base = tolo::test::makeTemporaryFolder ("tolo-preset-actions");
        std::unique_ptr<tolo::PresetStore> store;
        std::unique_ptr<PresetActions> actions;

        void SetUp() override
        {
            // A fatal failure in SetUp stops the test before its body runs, so no test works on a
            // half-built fixture.
            ASSERT_TRUE (base.createDirectory());
            store = std::make_unique<tolo::PresetStore> (processor.getValueTreeState(), "Tolo", base);
            ASSERT_TRUE (store->installFactoryPresets());
            // The actions take references to the store and the slots, so they are made last and
            // released first.
            actions = std::make_unique<PresetActions> (*store, processor.getSlots(), processor.getValueTreeState());
        }

        void TearDown() override
        {
            // The actions go before the store they refer to, and the folder goes only after
            // nothing holds files in it.
            actions.reset();
            store.reset();
            base.deleteRecursively();
        }

        // The presets root the store derives from base;
        // TheFoldersLiveUnderTheApplicationDataFolder checks the store agrees with this path.
        juce::File root() const { return base.getChildFile ("qorDSP/Tolo/Presets"); }
        tolo::SlotState& slots() { return processor.getSlots(); }
        // The key that loads and steps write for the slot being edited.
        juce::String activeKey() { return slots().getPresetReference (slots().getActiveSlot()); }

        /** A file under the presets root that only has to exist; a path ending in "/" makes a folder. */
        juce::File writeFile (const juce::String& relativePath)
        {
            // Trimming the trailing slash makes getChildFile name the folder itself, so
            // "User/Folder.qor/" gives the folder "User/Folder.qor".
            const auto file = root().getChildFile (relativePath.trimCharactersAtEnd ("/"));

            if (relativePath.endsWithChar ('/'))
            {
                // EXPECT rather than ASSERT because ASSERT cannot return from a function that
                // returns a value; the path is printed so the failing row can be found.
                EXPECT_TRUE (file.createDirectory().wasOk()) << relativePath;
            }
            else
            {
                // Parents are made first so nested paths such as "Mix Bus/Glue 3.qor" can be
                // written.
                file.getParentDirectory().createDirectory();
                // An empty element of the preset root type: enough for listing, fallback and
                // delete checks, which only need the file to exist.
                EXPECT_TRUE (file.replaceWithText ("<PARAMETERS_V2/>")) << relativePath;
            }

            return file;
        }

        /** Saves the live settings with one parameter changed as a user preset; the live value
            is put back afterwards. */
        juce::File savePreset (const juce::String& reference, const char* id, float value)
        {
            // The live value is kept so the saved file differs from the live state in this one
            // parameter only.
            const auto live = valueOf (processor, id);
            setParameter (processor, id, value);
            const auto result = store->saveUserPreset (reference);
            EXPECT_TRUE (result.wasOk()) << reference << ": " << result.message;
            // Restoring the live value makes a later load of this preset visibly change the
            // parameter.
            setParameter (processor, id, live);
            // The file the reference resolves to, for callers that move or check it.
            return store->getPresetFile (reference);
        }
    };

    /** Counts change gestures on one parameter, the way a host sees them. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        // Gestures started and gestures ended, counted separately so a missing end shows up.
        int began = 0, ended = 0;

        void parameterValueChanged (int, float) override {}
        // Value changes are ignored; only the start or end of each gesture is counted.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? began : ended); }
    };
}

//==============================================================================
TEST (PresetSteps, WrapAtBothEndsAndStartFromTheFirstEntry)
{
    const juce::StringArray list { "Factory/Default", "Factory/Kick Snappy", "User/Drums" };

    // Each row is the current key, the step direction and the key expected. A key that is empty,
    // blank or not listed counts as the first entry, so with three entries +1 gives index 1 and -1
    // wraps to index 2. Listed keys match after trimming and ignoring case.
    const std::tuple<const char*, int, const char*> rows[] {
        { "Factory/Kick Snappy", +1, "User/Drums" },
        { "Factory/Kick Snappy", -1, "Factory/Default" },
        { "User/Drums", +1, "Factory/Default" }, // past the last entry: the first
        { "Factory/Default", -1, "User/Drums" }, // before the first entry: the last
        { "", +1, "Factory/Kick Snappy" }, // no current key: counted from the first entry
        { "", -1, "User/Drums" },
        { "   ", +1, "Factory/Kick Snappy" },
        { "user/DRUMS", +1, "Factory/Default" }, // found ignoring case
        { " User/Drums ", -1, "Factory/Kick Snappy" },
        { "User/Vanished", +1, "Factory/Kick Snappy" }, // not listed: counted from the first entry
        { "User/Vanished", -1, "User/Drums" },
    };

    for (const auto& [current, direction, expected] : rows)
        EXPECT_EQ (PresetActions::steppedKey (list, current, direction), juce::String (expected)) << "'" << current << "' " << direction;

    // A single entry steps onto itself in either direction; an empty list gives an empty key
    // rather than the current one.
    EXPECT_EQ (PresetActions::steppedKey (juce::StringArray ("User/Only"), "User/Only", -1), "User/Only");
    EXPECT_EQ (PresetActions::steppedKey (juce::StringArray(), "User/Drums", +1), juce::String());
}

TEST_F (PresetActionsTest, SteppingLoadsTheNeighbourOfTheActiveSlotsPreset)
{
    // The "zz" prefix sorts this name after every factory and user preset, so it is the last
    // entry.
    savePreset ("User/zz Last", "threshold", -42.0f);
    const auto list = actions->getPresetList();
    ASSERT_EQ (list[list.size() - 1], "User/zz Last");

    // Starting from the last entry, +1 must wrap round to the first, which is a factory preset.
    slots().setPresetReference (slots().getActiveSlot(), "User/zz Last");
    const auto forward = actions->stepPreset (+1);
    EXPECT_EQ (forward.outcome, PresetLoadResult::Outcome::loaded);
    EXPECT_EQ (forward.loadedKey, "Factory/Bass Classic Compression");
    EXPECT_EQ (activeKey(), "Factory/Bass Classic Compression");
    // The Release value comes from the factory table for the first preset; the tolerance covers
    // storage rounding.
    EXPECT_NEAR (valueOf (processor, "Release"), 79.77f, 0.01f) << "the first preset is live";

    // From the first entry, -1 wraps back to the last and loads the saved threshold.
    const auto back = actions->stepPreset (-1);
    EXPECT_EQ (back.loadedKey, "User/zz Last");
    EXPECT_EQ (activeKey(), "User/zz Last");
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -42.0f);
}

TEST_F (PresetActionsTest, TheListIsInNaturalOrderIgnoringCase)
{
    // Six user-side files in two folders, mixing case and numbered names, on top of the 19 factory
    // presets.
    for (const auto* name : { "User/Take 10", "User/take 2", "User/Take 1", "User/apple", "User/Zebra", "Mix Bus/Glue 3" })
        writeFile (juce::String (name) + ".qor");

    const auto list = actions->getPresetList();
    // The 19 factory presets fill indices 0 to 18, before the written files.
    ASSERT_EQ (list.size(), 19 + 6);
    EXPECT_EQ (list[0], "Factory/Bass Classic Compression");
    EXPECT_EQ (list[18], "Factory/Vox Rock Drive");

    // Natural order compares digit runs as numbers, so "Take 1", "take 2", "Take 10"; case is
    // ignored throughout, and "Mix Bus" sorts before "User".
    const juce::StringArray after { "Mix Bus/Glue 3", "User/apple", "User/Take 1", "User/take 2", "User/Take 10", "User/Zebra" };

    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ (list[19 + i], after[i]) << "entry " << 19 + i;
}

TEST_F (PresetActionsTest, TheFallbackIsTheFactoryDefaultThenDefaultThenTheFirstPresetThere)
{
    struct Row
    {
        const char* situation;
        juce::StringArray list;
        // Created fresh for each row, so a file only counts in the row that names it.
        std::vector<const char*> files; // under the presets root; "/" at the end makes a folder
        const char* expected;
    };

    // The order tried is a listed "Factory/Default" (any case) whose file exists, then "Default",
    // then the first listed key whose file exists, with folders not counting; with nothing found
    // the answer is still "Default". The last row shows unlisted files never count: the factory
    // default exists but the list is empty.
    const Row rows[] {
        { "the factory default, listed in another case", { "User/Drums", "factory/DEFAULT" }, { "Factory/Default.qor", "User/Drums.qor" }, "Factory/Default" },
        { "a listed factory default whose file is gone", { "Factory/Default", "Default", "User/Drums" }, { "User/Default.qor", "User/Drums.qor" }, "Default" },
        { "a factory default that is not listed", { "User/Drums", "Default" }, { "Factory/Default.qor", "User/Default.qor", "User/Drums.qor" }, "Default" },
        { "neither default there: the first listed file", { "Factory/Default", "Default", "User/Gone", "User/Folder", "User/Drums", "User/Kit" }, { "User/Folder.qor/", "User/Drums.qor", "User/Kit.qor" }, "User/Drums" },
        { "no listed file there", { "User/Gone" }, {}, "Default" },
        { "an empty list", {}, { "Factory/Default.qor" }, "Default" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);
        // Clears the root, factory presets included, so each row sees only its own files.
        root().deleteRecursively();

        for (const auto* file : row.files)
            writeFile (file);

        EXPECT_EQ (actions->fallbackPresetKey (row.list), juce::String (row.expected));
    }

    root().deleteRecursively();
    // Reinstalling the factory presets lets the no-argument call, which uses the store's own list,
    // find the factory default.
    ASSERT_TRUE (store->installFactoryPresets());
    EXPECT_EQ (actions->fallbackPresetKey(), "Factory/Default") << "the store's own list";
}

//==============================================================================
TEST_F (PresetActionsTest, AMissingPresetFallsBackToDefaultAndNamesTheKeyAskedFor)
{
    // Two user presets with different thresholds, so the threshold after a load shows which one
    // was read.
    savePreset ("User/Drums", "threshold", -20.0f);
    // The file is kept so a later row can delete the user Default.
    const auto userDefault = savePreset ("User/Default", "threshold", -31.0f);

    struct Row
    {
        const char* situation;
        const char* key;
        std::function<void()> arrange;
        PresetLoadResult::Outcome outcome;
        const char* slotKey;
        float threshold;
    };

    using Outcome = PresetLoadResult::Outcome;
    // Rows run in order and their arrange steps accumulate: the third deletes the user Default,
    // the fourth the factory one too. -10 is the factory default's threshold. With both defaults
    // gone the slot is still named "Default" but the threshold stays at -5, so nothing was loaded.
    // With no key the slot keeps its name.
    const Row rows[] {
        { "a preset that is there", "User/Drums", [] {}, Outcome::loaded, "User/Drums", -20.0f },
        { "a vanished preset", "User/Vanished", [] {}, Outcome::loadedDefaultInstead, "Default", -31.0f },
        { "a vanished preset without a user Default: the factory default", "User/Vanished", [&]
          { userDefault.deleteFile(); },
          Outcome::loadedDefaultInstead, "Factory/Default", -10.0f },
        { "a vanished preset with both defaults gone", "User/Vanished", [&]
          { store->getFactoryFolder().getChildFile ("Default.qor").deleteFile(); },
          Outcome::defaultMissing, "Default", -5.0f },
        { "no key at all", "", [] {}, Outcome::noKey, "User/Before", -5.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);
        row.arrange();
        // Threshold and slot name are reset before every load, so each row's changes come from its
        // own load only.
        setParameter (processor, "threshold", -5.0f);
        slots().setPresetReference (slots().getActiveSlot(), "User/Before");

        const auto result = actions->loadPreset (row.key);
        EXPECT_EQ (result.outcome, row.outcome);
        // fellBack is true for loadedDefaultInstead only, not for defaultMissing or noKey.
        EXPECT_EQ (result.fellBack(), row.outcome == Outcome::loadedDefaultInstead);
        EXPECT_EQ (result.requestedKey, row.key) << "the editor names the key that was asked for";
        EXPECT_EQ (activeKey(), row.slotKey);
        EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), row.threshold);
    }
}

TEST_F (PresetActionsTest, LoadingNeverChangesBypass)
{
    savePreset ("User/Bypass On", "Bypass", 1.0f);
    savePreset ("User/Bypass Off", "Bypass", 0.0f);

    // Each row is the live Bypass, the preset to load and the gestures expected: one when the
    // preset's Bypass differs from the live one and must be put back, none when they agree.
    const std::tuple<bool, const char*, int> rows[] {
        { true, "User/Bypass On", 0 },
        { true, "User/Bypass Off", 1 },
        { false, "User/Bypass On", 1 },
        { false, "User/Bypass Off", 0 },
    };

    auto* bypass = processor.getValueTreeState().getParameter ("Bypass");

    for (const auto& [liveOn, key, gesturesExpected] : rows)
    {
        SCOPED_TRACE (juce::String (liveOn ? "on, " : "off, ") + key);
        setParameter (processor, "Bypass", liveOn ? 1.0f : 0.0f);

        GestureCounter gestures;
        // Listening only around the load keeps the setParameter above out of the count.
        bypass->addListener (&gestures);
        EXPECT_EQ (actions->loadPreset (key).outcome, PresetLoadResult::Outcome::loaded);
        // Removed before the counter leaves scope at the end of the iteration.
        bypass->removeListener (&gestures);

        EXPECT_FLOAT_EQ (valueOf (processor, "Bypass"), liveOn ? 1.0f : 0.0f);
        EXPECT_EQ (gestures.began, gesturesExpected) << "putting Bypass back is one gesture, and only when needed";
        EXPECT_EQ (gestures.ended, gesturesExpected);
    }
}

TEST_F (PresetActionsTest, LoadingNamesTheActiveSlotAndMakesThePresetItsBaseline)
{
    for (const auto slot : { 0, 1 })
    {
        SCOPED_TRACE (slot == 0 ? "A active" : "B active");

        // The second pass makes slot B active, so the load must follow whichever slot is active.
        if (slot == 1)
            processor.switchToStateB();

        // The inactive slot's name, to check the load leaves it alone.
        const auto otherName = slots().getPresetReference (1 - slot);
        // Moving Attack makes the active slot dirty before the load, so the load has to clean it.
        setParameter (processor, "Attack", 3.0f);
        ASSERT_TRUE (slots().isDirty (slot));

        EXPECT_EQ (actions->loadPreset ("Factory/Kick Snappy").outcome, PresetLoadResult::Outcome::loaded);
        EXPECT_EQ (slots().getPresetReference (slot), "Factory/Kick Snappy");
        EXPECT_EQ (slots().getPresetReference (1 - slot), otherName) << "the other slot keeps its name";
        EXPECT_TRUE (slots().hasBaseline (slot));
        EXPECT_FALSE (slots().isDirty (slot)) << "the slot is clean right after the load";

        // The baseline is the preset's: moving away makes the slot dirty, coming back cleans it.
        const auto presetAttack = valueOf (processor, "Attack");
        // Any value away from the preset's makes the slot dirty again, since the baseline is the
        // preset's state.
        setParameter (processor, "Attack", 40.0f);
        EXPECT_TRUE (slots().isDirty (slot));
        setParameter (processor, "Attack", presetAttack);
        EXPECT_FALSE (slots().isDirty (slot));
    }
}

TEST_F (PresetActionsTest, AGivenFileLoadsUnderTheGivenReference)
{
    // A file outside the presets root, loaded by path rather than by key.
    const auto elsewhere = base.getChildFile ("Mine.qor");
    // Saving and then moving leaves the preset only at the outside path.
    ASSERT_TRUE (savePreset ("User/Mine", "threshold", -33.0f).moveFileTo (elsewhere));
    // Bypass is switched on after the save, so it staying on shows a load by file also keeps the
    // live Bypass.
    setParameter (processor, "Bypass", 1.0f);

    EXPECT_TRUE (actions->loadPresetFile (elsewhere, "Mine").loaded);
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -33.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Bypass"), 1.0f);
    EXPECT_EQ (activeKey(), "Mine");
    EXPECT_FALSE (slots().isDirty (slots().getActiveSlot()));

    setParameter (processor, "threshold", -8.0f);
    // A missing file reports not loaded and leaves parameters and slot name as they were.
    EXPECT_FALSE (actions->loadPresetFile (base.getChildFile ("Absent.qor"), "Absent").loaded);
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -8.0f) << "nothing changes for a missing file";
    EXPECT_EQ (activeKey(), "Mine");
}

//==============================================================================
TEST_F (PresetActionsTest, SavingCleansTheTypedNameAndRefusesNamesThatCleanToNothing)
{
    using Outcome = UserPresetSaveResult::Outcome;

    // Each row is what was typed, the outcome and the reference. Reserved names, and names of only
    // dots and spaces, clean to nothing and are refused. The colon is dropped and the spaces run
    // together, and trailing dots and spaces go, giving "User/My Take" and "User/Loud".
    const std::tuple<const char*, Outcome, const char*> rows[] {
        { "CON", Outcome::invalidName, "" },
        { "...", Outcome::invalidName, "" },
        { " . . ", Outcome::invalidName, "" },
        { "My: Take", Outcome::saved, "User/My Take" },
        { "  Loud... ", Outcome::saved, "User/Loud" },
    };

    for (const auto& [typed, outcome, reference] : rows)
    {
        SCOPED_TRACE (juce::String ("'") + typed + "'");
        // keep never overwrites, but every name here is new, so no row hits alreadyExists.
        const auto result = actions->saveUserPreset (typed, ExistingPreset::keep);

        EXPECT_EQ (result.outcome, outcome);
        EXPECT_EQ (result.reference, reference);
        // Refused names never reach the store, so its result stays ok even for invalidName.
        EXPECT_TRUE (result.storeResult.wasOk());

        if (outcome == Outcome::saved)
        {
            EXPECT_TRUE (root().getChildFile (juce::String (reference) + ".qor").existsAsFile());
        }
    }

    // Exactly the two saved files remain, with no stray folders, since the search is recursive and
    // counts directories too.
    EXPECT_EQ (root().getChildFile ("User").findChildFiles (juce::File::findFilesAndDirectories, true).size(), 2)
        << "refused names write nothing";
}

TEST_F (PresetActionsTest, AnExistingPresetIsKeptUnlessReplacingIsAsked)
{
    setParameter (processor, "threshold", -20.0f);
    ASSERT_TRUE (actions->saveUserPreset ("Drums", ExistingPreset::keep).wasSaved());
    const auto file = root().getChildFile ("User/Drums.qor");
    // The first save's text, to prove the refused second save left the file untouched.
    const auto firstSave = file.loadFileAsString();

    setParameter (processor, "threshold", -35.0f);
    // The padded name trims to the same reference, so keep refuses it and names the preset it
    // would have replaced.
    const auto kept = actions->saveUserPreset (" Drums ", ExistingPreset::keep);
    EXPECT_EQ (kept.outcome, UserPresetSaveResult::Outcome::alreadyExists);
    EXPECT_EQ (kept.reference, "User/Drums") << "the editor asks about this preset";
    EXPECT_EQ (file.loadFileAsString(), firstSave);

    const auto replaced = actions->saveUserPreset ("Drums", ExistingPreset::replace);
    EXPECT_TRUE (replaced.wasSaved());
    // Moving threshold away and reloading shows the replaced file holds -35.
    setParameter (processor, "threshold", -1.0f);
    store->loadPresetFile (file);
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -35.0f);
}

TEST_F (PresetActionsTest, AFailedSavePassesOnTheStoresReason)
{
    const auto userFolder = root().getChildFile ("User");
    userFolder.deleteRecursively();
    // An empty file at the User path stops the store from making its parent folder.
    userFolder.create(); // a file where the folder should be

    const auto result = actions->saveUserPreset ("Drums", ExistingPreset::keep);
    EXPECT_EQ (result.outcome, UserPresetSaveResult::Outcome::storeFailed);
    EXPECT_EQ (result.reference, "User/Drums");
    // The store's own code and message come through unchanged; PresetStoreTests checks the same
    // pair on the store directly.
    EXPECT_EQ (result.storeResult.code, 2);
    EXPECT_EQ (result.storeResult.message, "Failed to create preset parent directory.");
}

//==============================================================================
TEST_F (PresetActionsTest, DeletingRefusesFactoryPresetsAndAnythingOutsideTheUserPresets)
{
    const auto outside = base.getChildFile ("outside");
    const auto victim = outside.getChildFile ("Victim.qor");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (victim.replaceWithText ("<PARAMETERS_V2/>"));

    const auto factory = root().getChildFile ("Factory");
    // A link inside User pointing to the outside folder, so "User/Elsewhere/Victim" resolves
    // outside the presets root.
    ASSERT_TRUE (outside.createSymbolicLink (root().getChildFile ("User/Elsewhere"), false));
    // A link inside User that leads into the factory folder.
    ASSERT_TRUE (factory.createSymbolicLink (root().getChildFile ("User/Into Factory"), false));
    // On a case-sensitive system this is a folder of its own, yet deleting from it is still
    // refused.
    const auto oddFactory = writeFile ("FACTORY/Odd.qor"); // the factory folder as a case-blind system sees it
    // A folder whose name ends in the preset extension, which must not be taken for a preset file.
    const auto folder = writeFile ("User/Folder.qor/");

    // Keys starting "Factory/" after trimming, in any case, are refused as factory presets before
    // any file is looked at. Keys that only resolve into the factory folder, through a leading
    // slash, backslashes, a link or a differently cased folder, are refused as insideFactoryFolder
    // instead.
    const std::tuple<const char*, PresetDeleteResult> rows[] {
        { "", PresetDeleteResult::noKey },
        { "   ", PresetDeleteResult::noKey },
        { "Factory/Default", PresetDeleteResult::factoryPreset },
        { " factory/Kick Snappy ", PresetDeleteResult::factoryPreset },
        { "User/Vanished", PresetDeleteResult::noSuchFile },
        { "User/Folder", PresetDeleteResult::noSuchFile },
        { "User/Elsewhere/Victim", PresetDeleteResult::outsidePresetsFolder },
        { "/Factory/Default", PresetDeleteResult::insideFactoryFolder },
        { "//Factory\\Default.QOR", PresetDeleteResult::insideFactoryFolder },
        { "User/Into Factory/Kick Snappy", PresetDeleteResult::insideFactoryFolder },
        { "/FACTORY/Odd", PresetDeleteResult::insideFactoryFolder },
    };

    for (const auto& [key, expected] : rows)
        EXPECT_EQ (actions->deletePreset (key), expected) << "'" << key << "'";

    // Every refused key left its target in place, including the file reached through the link.
    for (const auto& kept : { factory.getChildFile ("Default.qor"), factory.getChildFile ("Kick Snappy.qor"), victim, oddFactory })
        EXPECT_TRUE (kept.existsAsFile()) << kept.getFullPathName();

    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (PresetActionsTest, DeletingAUserPresetRemovesItsFile)
{
    const std::tuple<const char*, const char*> rows[] {
        { "User/Drums", "User/Drums.qor" },
        { " User/Drums Two ", "User/Drums Two.qor" },
        { "Mine", "User/Mine.qor" }, // a bare name means the user folder
        { "Mix Bus/Glue", "Mix Bus/Glue.qor" }, // any folder of the presets root but the factory's
    };

    for (const auto& [key, path] : rows)
    {
        const auto file = writeFile (path);
        EXPECT_EQ (actions->deletePreset (key), PresetDeleteResult::deleted) << key;
        EXPECT_FALSE (file.exists()) << key;
    }

    // A second delete of the same key finds no file.
    EXPECT_EQ (actions->deletePreset ("User/Drums"), PresetDeleteResult::noSuchFile) << "gone is gone";
}

TEST_F (PresetActionsTest, AFileTheSystemWillNotDeleteIsReportedAndKept)
{
    const auto file = writeFile ("User/Drums.qor");
    const auto userFolder = root().getChildFile ("User");
    ::chmod (userFolder.getFullPathName().toRawUTF8(), 0555);

    auto permissionsApply = false;
    auto result = PresetDeleteResult::deleted;

    {
        // Switches to an unprivileged account for this scope only, since root ignores the folder's
        // permissions.
        ScopedUnprivilegedUser user;
        permissionsApply = user.permissionsApply();
        result = actions->deletePreset ("User/Drums");
    }

    ::chmod (userFolder.getFullPathName().toRawUTF8(), 0755);

    // The skip waits until cleanup is done; when permissions did not apply, the result says
    // nothing.
    if (! permissionsApply)
        GTEST_SKIP() << "root without the right to change user";

    EXPECT_EQ (result, PresetDeleteResult::couldNotDelete);
    EXPECT_TRUE (file.existsAsFile());
}
