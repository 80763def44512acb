/*
 * Tests the preset store: where its folders live, how references resolve to files under the
 * presets root, how typed names are cleaned, how older parameter files are converted on load, how
 * saves report failures with codes while keeping any previous file, how presets are listed, and
 * how factory presets are installed once per process. The fixture makes its own store over a
 * temporary folder and installs the factory presets there explicitly, and startNewProcess repeats
 * that to stand for a fresh process. The factory preset tests at the end use a processor's own
 * store in the run's home and compare each file and load with a table.
 */
#include "StateTestHelpers.h"
#include "support/ScopedTestHome.h"
#include "state/PresetStore.h"
#include "core/ParameterLayout.h"
#include <iostream>

using tolo::PresetStore;
using namespace tolo::test;

namespace
{
    /** A store of its own in a temporary folder, which installs the factory presets there as
        the first store of a new process would. */
    class PresetFiles : public ::testing::Test
    {
    protected:
        ToloAudioProcessor processor;
        juce::File base = tolo::test::makeTemporaryFolder ("tolo-presets");
        std::unique_ptr<PresetStore> store;

        void SetUp() override
        {
            ASSERT_TRUE (base.createDirectory());
            // The store is made and the factory presets installed only after the base folder
            // exists.
            startNewProcess();
        }

        void TearDown() override
        {
            store.reset();
            base.deleteRecursively();
        }

        /** Whichever store came first in this test process, this one installs into its own
            folder, as the first store of a new process does. */
        void startNewProcess()
        {
            store.reset();
            // Constructing a store installs at most once per process, as the second store in
            // FactoryDefaultIsRestoredEachProcess shows, so the install is called explicitly to
            // act as the first store of a new process.
            store = std::make_unique<PresetStore> (processor.getValueTreeState(), "Tolo", base);
            store->installFactoryPresets();
        }

        juce::File root() const { return base.getChildFile ("qorDSP/Tolo/Presets"); }

        // Writes any text, so tests can place broken, foreign or older-format files, making parent
        // folders as needed.
        juce::File writePreset (const juce::String& relativePath, const juce::String& text)
        {
            const auto file = root().getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        float value (const char* id) { return valueOf (processor, id); }
    };

    /** Lets an unprivileged account write into a folder the tests made as root. */
    void openToEveryone (const juce::File& file)
    {
        ::chmod (file.getFullPathName().toRawUTF8(), file.isDirectory() ? 0777 : 0666);
    }

    // Removes write permission from a file or folder for non-root accounts.
    void makeReadOnly (const juce::File& file)
    {
        ::chmod (file.getFullPathName().toRawUTF8(), file.isDirectory() ? 0555 : 0444);
    }

    // Counts files with "_temp" in their name anywhere below the folder, to catch temporary files
    // a save leaves behind.
    int countTemporaryFiles (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, true, "*_temp*").size();
    }
}

TEST_F (PresetFiles, TheFoldersLiveUnderTheApplicationDataFolder)
{
    EXPECT_EQ (store->getPresetsRoot(), root());
    EXPECT_EQ (store->getFactoryFolder(), root().getChildFile ("Factory"));
    EXPECT_EQ (store->getUserFolder(), root().getChildFile ("User"));
    EXPECT_TRUE (store->getUserFolder().isDirectory());
    // With no base given, the store uses the home folder's .config directory.
    EXPECT_EQ (PresetStore::getDefaultBaseFolder(), juce::File ("~/.config"));
}

TEST_F (PresetFiles, ReferencesResolveAfterNormalising)
{
    const auto factoryDefault = root().getChildFile ("Factory/Default.qor");
    const auto userTake = root().getChildFile ("User/Take.qor");

    // References are trimmed, backslashes turn into slashes, repeated and leading slashes
    // collapse, and the extension matches in any case and is added when missing. Parent steps,
    // drive letters, colons, an empty or blank reference, a bare extension and a lone slash all
    // give an empty File. "~" becomes a file of that name, not the home folder.
    const std::pair<const char*, juce::File> rows[] {
        { "Factory/Default", factoryDefault },
        { "/Factory/Default", factoryDefault },
        { "Factory//Default.QOR", factoryDefault },
        { " Factory\\Default ", factoryDefault },
        { "//Factory\\\\Default.qor", factoryDefault },
        { "User/Take.qor", userTake },
        { "Nested/Deeper/X", root().getChildFile ("Nested/Deeper/X.qor") },
        { "Take", root().getChildFile ("Take.qor") }, // no user file of that name yet
        { "~", root().getChildFile ("./~.qor") }, // a file named "~.qor", never the home folder
        { "../Elsewhere", {} },
        { "Factory/../../x", {} },
        { "C:/Windows/x", {} },
        { "Factory/a:b", {} },
        { "", {} },
        { "   ", {} },
        { ".qor", {} },
        { "/", {} },
    };

    for (const auto& [reference, expected] : rows)
    {
        const auto file = store->getPresetFile (reference);
        EXPECT_EQ (file.getFullPathName(), expected.getFullPathName()) << "'" << reference << "'";

        // Every reference that resolves must land below the presets root.
        if (file != juce::File())
        {
            EXPECT_TRUE (file.isAChildOf (root())) << reference;
        }
    }
}

TEST_F (PresetFiles, ABareNamePrefersTheUserFolder)
{
    writePreset ("User/Take.qor", "<PARAMETERS_V2/>");
    // A bare name resolves into the user folder only when that file exists; otherwise it resolves
    // at the root.
    EXPECT_EQ (store->getPresetFile ("Take"), root().getChildFile ("User/Take.qor"));
    EXPECT_EQ (store->getPresetFile ("Elsewhere"), root().getChildFile ("Elsewhere.qor"));
}

TEST (PresetNames, AreCleanedIntoSafeFileStems)
{
    // Forbidden characters and tabs become single spaces, trailing dots, spaces and the extension
    // are dropped, and reserved device stems are refused in any case, with or without an
    // extension. COM1 and lpt9 clean to nothing while COM0, LPT10 and CONSOLE are kept, so only
    // the exact reserved stems count.
    const std::pair<const char*, const char*> rows[] {
        { "  My: Take? .qor ", "My Take" },
        { "Loud...", "Loud" },
        { "a<b>c|d\"e*f/g\\h", "a b c d e f g h" },
        { "tab\there", "tab here" },
        { "con", "" },
        { "CON.backup", "" },
        { "Nul", "" },
        { "aux.qor", "" },
        { "PRN", "" },
        { "COM0", "COM0" },
        { "COM1", "" },
        { "lpt9", "" },
        { "LPT10", "LPT10" },
        { "CONSOLE", "CONSOLE" },
        { "...", "" },
        { ".", "" },
        { "..", "" },
        { "   ", "" },
        { ".qor", "" },
        { "?", "" },
        { "Snare Over The Top", "Snare Over The Top" },
    };

    for (const auto& [typed, expected] : rows)
        EXPECT_EQ (PresetStore::sanitisePresetName (typed), juce::String (expected)) << "'" << typed << "'";

    const auto seventy = juce::String::repeatedString ("abcdefghij", 7);
    // Names are cut to 64 characters: seventy letters keep their first 64.
    EXPECT_EQ (PresetStore::sanitisePresetName (seventy), seventy.substring (0, 64));

    const auto dotsAtTheCut = juce::String::repeatedString ("a", 60) + "    . ..xyz";
    // After 60 letters the cut lands among spaces and dots, and those are stripped as trailing
    // characters, leaving the 60 letters.
    EXPECT_EQ (PresetStore::sanitisePresetName (dotsAtTheCut), juce::String::repeatedString ("a", 60));
}

TEST_F (PresetFiles, OldPresetsAreConverted)
{
    struct Row
    {
        const char* params;
        std::vector<std::pair<const char*, float>> expected;
    };
    // Old ids map to current ones and values are clamped to range: InGain 36 gives inputGain 30,
    // OutGain -45 gives outputGain -30. RatioFloat becomes the ratio index the rows list. Clipper
    // becomes SafeLimiterMode and wins over a SafeLimiterMode in the same file. Parameters absent
    // from a file take their defaults, so threshold goes to -10, not the live -44. Lowercase param
    // tags nested in a group are still read.
    const Row rows[] {
        { R"(<PARAM id="InGain" value="36"/><PARAM id="RatioFloat" value="3"/>)",
          { { "inputGain", 30.0f }, { "ratio", 1.0f }, { "threshold", -10.0f }, { "kneeType", 1.0f } } },
        { R"(<PARAM id="OutGain" value="-45"/><PARAM id="RatioFloat" value="16"/><PARAM id="threshold" value="-33"/>)",
          { { "outputGain", -30.0f }, { "ratio", 5.0f }, { "threshold", -33.0f } } },
        { R"(<PARAM id="RatioFloat" value="35"/><PARAM id="kneeType" value="0"/>)", { { "ratio", 6.0f }, { "kneeType", 0.0f } } },
        { R"(<PARAM id="RatioFloat" value="50"/>)", { { "ratio", 7.0f } } },
        { R"(<PARAM id="RatioFloat" value="1.7"/>)", { { "ratio", 0.0f } } },
        { R"(<PARAM id="Clipper" value="1"/>)", { { "SafeLimiterMode", 1.0f } } },
        { R"(<PARAM id="Clipper" value="0"/><PARAM id="SafeLimiterMode" value="2"/>)", { { "SafeLimiterMode", 0.0f } } },
        { R"(<GROUP><param id="InGain" value="-12"/></GROUP>)", { { "inputGain", -12.0f } } },
    };

    for (const auto& row : rows)
    {
        // Live values away from the defaults, so a row that omits them shows the load setting
        // defaults.
        setParameter (processor, "threshold", -44.0f);
        setParameter (processor, "kneeType", 0.0f);
        const auto file = writePreset ("User/Old.qor", juce::String ("<PARAMETERS_V2>") + row.params + "</PARAMETERS_V2>");
        store->loadPresetFile (file);

        for (const auto& [id, expected] : row.expected)
            EXPECT_FLOAT_EQ (value (id), expected) << row.params << " -> " << id;
    }
}

TEST_F (PresetFiles, MissingOrUnreadableFilesChangeNothing)
{
    setParameter (processor, "threshold", -44.0f);
    const auto before = allValues (processor);

    // An absent file, an empty File, text that is not XML and a folder must all leave every
    // parameter as it was.
    store->loadPresetFile (root().getChildFile ("User/Absent.qor"));
    store->loadPresetFile ({});
    store->loadPresetFile (writePreset ("User/Text.qor", "this is not XML <<<"));
    store->loadPresetFile (root().getChildFile ("User"));

    EXPECT_EQ (allValues (processor), before);
}

TEST_F (PresetFiles, AFileOfAnotherKindIsRefusedAndChangesNothing)
{
    setParameter (processor, "threshold", -44.0f);
    setParameter (processor, "kneeType", 0.0f);
    const auto before = allValues (processor);

    // A well-formed file whose root is not the preset element, holding a parameter that would
    // otherwise load.
    const auto load = store->loadPresetFile (writePreset ("User/Foreign.qor", R"(<SomethingElse><PARAM id="threshold" value="-5"/></SomethingElse>)"));

    EXPECT_FALSE (load.loaded);
    // The problem names the root tag found.
    EXPECT_TRUE (load.problem.contains ("<SomethingElse>")) << load.problem;
    // The live state keeps its own root type, so the foreign tree never replaced it.
    EXPECT_TRUE (processor.getValueTreeState().state.hasType ("PARAMETERS_V2"));
    EXPECT_EQ (allValues (processor), before) << "not even the conversions for old files apply";

    juce::MemoryBlock slot;
    // Reading a slot snapshot still works after the refused load.
    EXPECT_TRUE (processor.readSlotState (0, slot)) << "snapshots stay usable";
}

TEST_F (PresetFiles, LoadingAPresetSetsEveryParameterIncludingBypass)
{
    setParameter (processor, "Attack", 3.0f);
    setParameter (processor, "Bypass", 1.0f);
    // Attack and Bypass were moved first; the factory default must put both back, Bypass included,
    // so this load does not keep the live Bypass.
    store->loadPresetFile (store->getPresetFile ("Factory/Default"));

    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);

    // The loaded state carries no isStateA property, as the file has none.
    EXPECT_FALSE (processor.getValueTreeState().state.hasProperty ("isStateA"));
}

TEST_F (PresetFiles, SavedPresetsLoadBackAndAreWrittenInTheStandardFormat)
{
    setParameter (processor, "threshold", -27.5f);
    setParameter (processor, "ratio", 7.0f);
    // A non-parameter property on the live state, which the saved file must leave out.
    processor.getValueTreeState().state.setProperty ("isStateA", true, nullptr);
    const auto saved = allValues (processor);

    const auto result = store->saveUserPreset ("User/Take 1");
    // Code 0 with an empty message is success.
    ASSERT_EQ (result.code, 0) << result.message;
    EXPECT_EQ (result.message, juce::String());

    const auto file = root().getChildFile ("User/Take 1.qor");
    const auto text = file.loadFileAsString();
    // An XML declaration, CRLF line ends, the preset root and parameters starting with Attack.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS_V2>\r\n  <PARAM id=\"Attack\""));
    EXPECT_FALSE (text.contains ("isStateA"));
    // One PARAM child per parameter, 19 in all.
    EXPECT_EQ (juce::XmlDocument::parse (text)->getNumChildElements(), 19);
    // The save leaves no temporary file behind.
    EXPECT_EQ (countTemporaryFiles (root()), 0);

    setParameter (processor, "threshold", -3.0f);
    store->loadPresetFile (file);
    EXPECT_EQ (allValues (processor), saved);
}

TEST_F (PresetFiles, SavingRefusesTargetsOutsideTheUserFolder)
{
    // Code 1 for any reference outside "User/": the prefix is case-sensitive, and a bare name is
    // not placed in User as the preset actions do. Paths that leave User or contain a colon get a
    // different message.
    const std::tuple<const char*, const char*> rows[] {
        { "Factory/Mine", "Preset target must be inside User/." },
        { "user/Mine", "Preset target must be inside User/." },
        { "Mine", "Preset target must be inside User/." },
        { "User/../Factory/Default", "Invalid user preset path." },
        { "User/a:b", "Invalid user preset path." },
    };

    // The factory default's text, to show no refused save wrote to it.
    const auto before = root().getChildFile ("Factory/Default.qor").loadFileAsString();

    for (const auto& [reference, message] : rows)
    {
        const auto result = store->saveUserPreset (reference);
        EXPECT_EQ (result.code, 1) << reference;
        EXPECT_EQ (result.message, message) << reference;
    }

    EXPECT_EQ (root().getChildFile ("Factory/Default.qor").loadFileAsString(), before);
}

TEST_F (PresetFiles, FailedSavesReportWhyAndKeepThePreviousFile)
{
    const auto userFolder = root().getChildFile ("User");
    const auto target = userFolder.getChildFile ("Take.qor");
    const juce::String previous ("previous take");

    struct Row
    {
        const char* situation;
        std::function<void()> arrange;
        std::function<tolo::PresetSaveResult()> save;
        int code;
        const char* message;
        // Rows with this set are skipped where switching user does not make permissions apply.
        bool needsPermissions = false;
    };

    // Checked once up front: a throwaway scoped user reports whether permissions will bind.
    const auto permissionsApply = ScopedUnprivilegedUser().permissionsApply();
    // Saves as the unprivileged account, because root would ignore the permissions the rows set.
    const auto saveAsUser = [this]
    { ScopedUnprivilegedUser user; return store->saveUserPreset ("User/Take"); };
    // Caps the size of files written within the scope: 0 allows no byte, 100 cuts the file
    // part-way.
    const auto saveWithFileLimit = [this] (rlim_t bytes)
    { return [this, bytes]
      { ScopedFileSizeLimit limit (bytes); return store->saveUserPreset ("User/Take"); }; };

    // Rows run in order and each relies on the cleanup at the end of the loop before it. A
    // read-only target, or a read-only folder with no target, fails with 3 before writing. A
    // writable target in a read-only folder passes that check but cannot get its temporary file,
    // giving 4. A size limit gives 5, a folder where the file goes gives 6, and a file where the
    // User folder goes gives 2.
    const Row rows[] {
        { "read-only folder, no previous file", [&]
          { target.deleteFile(); makeReadOnly (userFolder); },
          saveAsUser, 3, "Write access denied for preset target.", true },
        { "read-only previous file", [&]
          { openToEveryone (userFolder); target.replaceWithText (previous); makeReadOnly (target); },
          saveAsUser, 3, "Write access denied for preset target.", true },
        { "writable file in a read-only folder", [&]
          { target.replaceWithText (previous); openToEveryone (target); makeReadOnly (userFolder); },
          saveAsUser, 4, "Failed to open temporary preset file.", true },
        { "no room for a single byte", [&]
          { openToEveryone (userFolder); target.replaceWithText (previous); },
          saveWithFileLimit (0), 5, "Failed while writing temporary preset file." },
        { "room for only part of the file", [&]
          { target.replaceWithText (previous); },
          saveWithFileLimit (100), 5, "Failed while writing temporary preset file." },
        { "a folder stands where the file goes", [&]
          { target.deleteFile(); target.getChildFile ("inside").create(); },
          [this]
          { return store->saveUserPreset ("User/Take"); },
          6, "Failed to replace preset target with temporary file." },
        { "the user folder cannot be created", [&]
          { userFolder.deleteRecursively(); userFolder.create(); },
          [this]
          { return store->saveUserPreset ("User/Take"); },
          2, "Failed to create preset parent directory." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);

        if (row.needsPermissions && ! permissionsApply)
        {
            std::cout << "[ SKIPPED  ] " << row.situation << ": root without the right to change user" << std::endl;
            continue;
        }

        row.arrange();
        // Captured after arrange, so it holds whatever this row left at the target, if anything.
        const auto before = target.existsAsFile() ? std::optional<juce::String> (target.loadFileAsString()) : std::nullopt;

        const auto result = row.save();
        EXPECT_EQ (result.code, row.code) << result.message;
        EXPECT_EQ (result.message, row.message);

        if (before)
        {
            EXPECT_EQ (target.loadFileAsString(), *before) << "the previous file is untouched";
        }

        // Even failed saves must remove their temporary file.
        EXPECT_EQ (countTemporaryFiles (root()), 0) << "no temporary file left behind";

        // Put the folder back to normal for the next row.
        if (userFolder.existsAsFile())
            userFolder.deleteFile();

        // The User folder is restored as a writable folder, and any folder left at the target is
        // removed, so the next row starts from a normal state.
        userFolder.createDirectory();
        openToEveryone (userFolder);

        if (target.isDirectory())
            target.deleteRecursively();
    }
}

TEST_F (PresetFiles, AMissingUserFolderIsCreatedOnSave)
{
    root().getChildFile ("User").deleteRecursively();

    // Both missing levels, User and Sub, are created by the save.
    const auto result = store->saveUserPreset ("User/Sub/Take");
    EXPECT_EQ (result.code, 0) << result.message;
    EXPECT_TRUE (root().getChildFile ("User/Sub/Take.qor").existsAsFile());
}

TEST_F (PresetFiles, ListsFactoryThenUserPresetsSortedIgnoringCase)
{
    writePreset ("User/zebra.qor", "<PARAMETERS_V2/>");
    writePreset ("User/Apple.qor", "<PARAMETERS_V2/>");
    writePreset ("User/banana.qor", "<PARAMETERS_V2/>");
    // A file without the preset extension, which listing must skip.
    writePreset ("User/notes.txt", "not a preset");

    const auto list = store->listPresets();
    // 19 factory presets, then the three user files sorted ignoring case.
    ASSERT_EQ (list.size(), 22);
    EXPECT_EQ (list[0], "Factory/Bass Classic Compression");
    EXPECT_EQ (list[18], "Factory/Vox Rock Drive");
    EXPECT_EQ (list[19], "User/Apple");
    EXPECT_EQ (list[20], "User/banana");
    EXPECT_EQ (list[21], "User/zebra");

    // Every listed reference resolves to an existing file.
    for (const auto& reference : list)
        EXPECT_TRUE (store->getPresetFile (reference).existsAsFile()) << reference;
}

TEST_F (PresetFiles, FactoryDefaultIsRestoredEachProcessWhenChangedAndOtherFactoryFilesOnlyWhenMissing)
{
    const auto defaultFile = root().getChildFile ("Factory/Default.qor");
    const auto thicker = root().getChildFile ("Factory/Bass Thicker.qor");
    const auto vox = root().getChildFile ("Factory/Vox Rock Drive.qor");
    const auto original = defaultFile.loadFileAsString();
    ASSERT_TRUE (thicker.existsAsFile());

    // An edited default, a deleted factory file and a changed factory file, to see which ones an
    // install restores.
    defaultFile.replaceWithText ("edited default");
    thicker.deleteFile();
    vox.replaceWithText ("<PARAMETERS_V2/>");

    // A second store in the same process installs nothing.
    const PresetStore sameProcess (processor.getValueTreeState(), "Tolo", base);
    EXPECT_EQ (defaultFile.loadFileAsString(), "edited default");
    EXPECT_FALSE (thicker.exists());

    // A new process puts the default back and restores the missing file, but keeps the user's
    // change to another factory file.
    startNewProcess();
    EXPECT_EQ (defaultFile.loadFileAsString(), original);
    EXPECT_TRUE (thicker.existsAsFile());
    EXPECT_EQ (vox.loadFileAsString(), "<PARAMETERS_V2/>") << "a user's change to another factory file survives";
    EXPECT_EQ (countTemporaryFiles (root()), 0);
    // No hidden files left under the root either, since temporary files could start with a dot.
    EXPECT_EQ (root().findChildFiles (juce::File::findFiles, true, ".*").size(), 0) << "no hidden temporary files";
}

TEST_F (PresetFiles, AFactoryFileAlreadyRightIsNotWrittenAgain)
{
    const auto factory = root().getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.qor");
    ASSERT_FALSE (factory.isEmpty());

    const auto longAgo = juce::Time (2020, 0, 1, 12, 0);

    // Every factory file is given an old modification time, so any rewrite would show in the time.
    for (const auto& file : factory)
        ASSERT_TRUE (file.setLastModificationTime (longAgo));

    startNewProcess();

    // Files whose content already matches are left alone.
    for (const auto& file : factory)
        EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFileName() << " was written again";

    // A pipe where the default belongs is replaced without being read (which would wait).
    const auto defaultFile = root().getChildFile ("Factory/Default.qor");
    const auto original = defaultFile.loadFileAsString();
    ASSERT_TRUE (defaultFile.deleteFile());
    // A pipe at the default's path: reading it with no writer would block, so the install must
    // replace it without reading it.
    ASSERT_EQ (::mkfifo (defaultFile.getFullPathName().toRawUTF8(), 0644), 0);
    startNewProcess();
    EXPECT_EQ (defaultFile.loadFileAsString(), original);
}

TEST_F (PresetFiles, InstallingReportsWhetherTheFactoryDefaultIsInPlace)
{
    // Reports true while the factory default is in place.
    EXPECT_TRUE (store->installFactoryPresets());

    // Constructing the fixture's store has used up this process's one installation.
    EXPECT_TRUE (store->installFactoryPresetsOncePerProcess()) << "later calls look at the file";

    root().getChildFile ("Factory").deleteRecursively();
    root().getChildFile ("Factory").create(); // a file where the folder should be
    // With a file where the Factory folder belongs, both calls report false.
    EXPECT_FALSE (store->installFactoryPresetsOncePerProcess());
    EXPECT_FALSE (store->installFactoryPresets());
}

//==============================================================================
TEST (FactoryPresets, EveryPresetReproducesItsTableValues)
{
    // inputGain, outputGain, Attack, Release, ratio, threshold, MOD, DualMono, EvenSaturation, OddSaturation
    struct Row
    {
        const char* name;
        double in, out, attack, release;
        int ratio;
        double threshold;
        int mode, dualMono;
        double even, odd;
    };
    // One row per factory preset, in listing order, with the values its file holds; the remaining
    // parameters are the same in every preset and are fixed in the expected map below.
    const Row rows[] {
        { "Bass Classic Compression", 1.199999332427979, 0, 15, 79.76686859130859, 4, -20.73000144958496, 1, 0, 29.98999977111816, 0 },
        { "Bass Deep And Coloured", 2.929999351501465, 0, 16.5, 358.1250610351562, 2, -14.3700008392334, 1, 0, 20.21999931335449, 30.22999954223633 },
        { "Bass Smooooth Attack", 2.989999294281006, 0, 0.009999999776482582, 100, 2, -20.73000144958496, 1, 0, 12.71000003814697, 3.379999876022339 },
        { "Bass Thicker", 2.929999351501465, 0, 16.5, 358.1250610351562, 2, -14.3700008392334, 0, 0, 20.21999931335449, 30.22999954223633 },
        { "Bass Vintage Tone", 1.359999299049377, 0, 10.5, 532.6876220703125, 2, -21.84000015258789, 1, 0, 38.90999984741211, 30.76000022888184 },
        { "Default", 0, 0, 25, 100, 2, -10.00000095367432, 0, 0, 0, 0 },
        { "Drum Overheads Kiss", 1.529999256134033, -6.705522537231445e-7, 0.009999999776482582, 386.409423828125, 1, -24.05000114440918, 0, 0, 40.02999877929688, 0 },
        { "Drum Overheads Vintage", 1.529999256134033, -6.705522537231445e-7, 5.579999923706055, 86.39987945556641, 4, -27.48999977111816, 1, 0, 19.79999923706055, 19.39999961853027 },
        { "Drum Rooms Huuuuge", 4.449999332427979, -0.580000638961792, 25, 39.74921798706055, 2, -26.45000076293945, 0, 1, 21.85000038146973, 15.09999942779541 },
        { "Guitar Juice", 0.5899993181228638, 1.81999933719635, 2.970000028610229, 66.19613647460938, 1, -19.17000007629395, 0, 0, 9.630000114440918, 0 },
        { "Guitar Pinned", 0.779999315738678, 1.81999933719635, 0.009999999776482582, 1, 4, -22.43000030517578, 0, 0, 12.34999942779541, 0 },
        { "Kick Saturated", 0.5899993181228638, 2.219999313354492, 33.36999893188477, 89.48434448242188, 4, -21.28000068664551, 0, 0, 51.44999694824219, 27.28999900817871 },
        { "Kick Snappy", 3.809999227523804, 2.149999380111694, 17.85999870300293, 44.86783981323242, 4, -21.28000068664551, 0, 0, 5.059999942779541, 0 },
        { "Parallel Goodness", 2.999999284744263, 2.999999284744263, 25, 100, 2, -27.89000129699707, 0, 0, 20.3799991607666, 4.599999904632568 },
        { "Snare Over The Top", 3.879999160766602, -2.980000495910645, 15.77999973297119, 162.8687591552734, 7, -39.67000198364258, 0, 0, 40.05999755859375, 68.63999938964844 },
        { "Snare Smack", 2.689999341964722, 3.559999227523804, 15.77999973297119, 162.8687591552734, 2, -31.60000038146973, 0, 0, 54.07999801635742, 0 },
        { "Vox Perfect Compression", 2.999999284744263, -6.705522537231445e-7, 6.049999713897705, 182.6000213623047, 2, -18.11000061035156, 0, 0, 10.27999973297119, 3.509999990463257 },
        { "Vox Pop And Smooth", 2.999999284744263, 3.999999284744263, 3, 249.9999237060547, 2, -23.19000053405762, 0, 0, 10.46000003814697, 0 },
        { "Vox Rock Drive", 0.2599993348121643, -3.000000715255737, 0.009999999776482582, 69.48655700683594, 2, -27.3700008392334, 0, 0, 82.90000152587891, 43.0099983215332 },
    };

    ToloAudioProcessor processor;
    auto& store = processor.getPresetStore();
    // Installs into this run's home even if an earlier store in the process already used the
    // once-per-process install.
    store.installFactoryPresets(); // into this run's home, whichever store came first in the process
    // Only the 19 factory presets, so no user presets may be present in the run's home.
    ASSERT_EQ (store.listPresets().size(), 19);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto file = store.getPresetFile (juce::String ("Factory/") + row.name);
        ASSERT_TRUE (file.existsAsFile());

        // The file holds the table's numbers as written...
        const auto xml = juce::XmlDocument::parse (file);
        ASSERT_NE (xml, nullptr);
        // Each PARAM id with its value as written in the file, read back as a double.
        std::map<juce::String, double> stored;

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            stored[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

        // The row's ten values plus nine more that every factory preset holds alike.
        const std::map<juce::String, double> expected {
            { "inputGain", row.in },
            { "outputGain", row.out },
            { "Attack", row.attack },
            { "Release", row.release },
            { "ratio", row.ratio },
            { "threshold", row.threshold },
            { "MOD", row.mode },
            { "DualMono", row.dualMono },
            { "EvenSaturation", row.even },
            { "OddSaturation", row.odd },
            { "kneeType", 1 },
            { "SafeLimiterMode", 1 },
            { "ReleaseShape", 0 },
            { "HPF_SC", 0 },
            { "LPF_SC", 0 },
            { "Mix", 1 },
            { "TRAFO1", 1 },
            { "TRAFO2", 1 },
            { "Bypass", 0 },
        };
        // The file holds exactly these ids and values, with none extra or missing.
        EXPECT_EQ (stored, expected);

        // ...and loading it gives every parameter that value, as the parameter can hold it.
        store.loadPresetFile (file);

        for (const auto& [id, number] : expected)
        {
            auto* parameter = processor.getValueTreeState().getParameter (id);
            // The expected value goes through the parameter's 0-to-1 range and back, so stepped
            // and choice parameters compare at the value they can actually hold.
            EXPECT_FLOAT_EQ (valueOf (processor, id.toRawUTF8()), parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) number))) << id;
        }
    }
}

TEST (FactoryPresets, TheDefaultPresetHoldsEveryParameterDefault)
{
    ToloAudioProcessor processor;
    processor.getPresetStore().installFactoryPresets();
    // Release is moved away first, so the load has to set it back.
    setParameter (processor, "Release", 700.0f);
    processor.getPresetStore().loadPresetFile (processor.getPresetStore().getPresetFile ("Factory/Default"));

    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);
}

TEST (FactoryPresets, WithoutAFactoryDefaultANewInstanceStartsFromTheParameterDefaults)
{
    // This process's one installation goes to the run's own home, not to the one below, so
    // tests after this one still find the factory presets there.
    {
        // Uses up this process's one install in the run's home before the home is swapped below.
        const ToloAudioProcessor firstInTheRunsHome;
    }

    // Redirects the home folder for this scope, so the new processor's store lives there.
    const ScopedHomeFolder home;
    home.getPresetsRoot().createDirectory();
    // A file at the Factory path, so the factory folder cannot be created.
    home.getPresetsRoot().getChildFile ("Factory").create(); // the folder cannot be made

    ToloAudioProcessor processor;
    EXPECT_FALSE (processor.getPresetStore().installFactoryPresets()) << "nothing can be installed here";
    // With no factory default both slots are named "Default", are clean and have baselines, and
    // every parameter is at its default.
    EXPECT_EQ (processor.presetA(), "Default");
    EXPECT_EQ (processor.presetB(), "Default");
    EXPECT_FALSE (processor.dirtyA() || processor.dirtyB());
    EXPECT_TRUE (processor.hasBaselineA() && processor.hasBaselineB());

    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);

    // An older bare state then labels both slots "Default" as well.
    const auto bare = processor.getValueTreeState().copyState().createXml();
    restore (processor, *bare);
    // Restoring it names slot A "Default" too.
    EXPECT_EQ (processor.presetA(), "Default");
}
