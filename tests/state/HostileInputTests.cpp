/*
 * These tests feed hostile input to each reader of Tolo's data and check that it is refused or
 * replaced by defaults. XmlGate screens raw text, restoreState reads host state and reports what
 * it used or refused, SlotSnapshot::readNumber reads stored numbers, and PresetStore loads and
 * lists preset files. The checks compare every parameter value before and after, and run audio
 * through a block to confirm the output stays finite. Helpers wrap text in JUCE's binary state
 * form and build preset XML with a chosen threshold value, root and tag.
 */
#include "StateTestHelpers.h"
#include "support/ScopedTestHome.h"
#include "state/PresetStore.h"
#include "state/SlotSnapshot.h"
#include "state/XmlGate.h"
#include <sys/stat.h>
#include <thread>

// What strangers' presets and damaged projects can hold: nothing in them may crash, hang,
// read another file or poison the sound.

using namespace tolo::test;

namespace
{
    // The length field counts the UTF-8 bytes without the trailing zero, which is written after
    // them.
    juce::MemoryBlock wrapText (const juce::String& text)
    {
        // JUCE's binary wrapper, as hosts store states: magic, length, UTF-8 text, a zero.
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        return block;
    }

    // Unlike wrapText, this writes raw bytes with no trailing zero, so it can carry text that is
    // not valid UTF-8.
    juce::MemoryBlock wrapBytes (const std::string& bytes)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) bytes.size());
        out.write (bytes.data(), bytes.size());
        return block;
    }

    // For example, nested (2) gives "<a><a></a></a>"; the depth equals levels.
    std::string nested (int levels)
    {
        std::string text;

        for (int i = 0; i < levels; ++i)
            text += "<a>";

        for (int i = 0; i < levels; ++i)
            text += "</a>";

        return text;
    }

    // The tag is variable because JUCE reads a parameter from any child with a matching id,
    // whatever its tag.
    juce::String presetText (const char* thresholdValue, const char* root = "PARAMETERS_V2", const char* thresholdTag = "PARAM")
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + ">\n"
               + "  <" + thresholdTag + " id=\"threshold\" value=\"" + thresholdValue + "\"/>\n"
               + "  <PARAM id=\"kneeType\" value=\"1\"/>\n</" + root + ">\n";
    }
}

TEST (XmlGate, RefusesWhatTolosFilesNeverHoldAndPassesWhatTheyDo)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool passes;
    };
    // The depth limit falls between eight and nine levels, and 300 KiB of text exceeds the size
    // allowed.
    const Case cases[] {
        { "a preset", presetText ("-20").toStdString(), true },
        { "comments and CDATA", "<a><!-- note --><![CDATA[ <b> ]]></a>", true },
        { "a quoted '>' in an attribute", "<a x=\"1>2\"/>", true },
        { "space before the declaration", " \n<?xml version=\"1.0\"?><a/>", true },
        { "a processing instruction followed by text in an element", "<a><b/><?x y?>text</a>", false },
        { "a processing instruction inside a value", "<a x=\"1<?x?>\"/>", false },
        { "a declaration that never closes", "<?xml version=\"1.0\" <a/>", false },
        { "eight levels", nested (8), true },
        { "nine levels", nested (9), false },
        { "ten thousand levels", nested (10000), false },
        { "a DOCTYPE reading another file", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&x;</a>", false },
        { "a self-referencing entity", "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>", false },
        { "ends inside a two-byte character", "<a x=\"\xc3", false },
        { "ends inside a three-byte character after an element", "<a/>\xe2\x82", false },
        { "a stray continuation byte", "<a>\x80</a>", false },
        { "an overlong encoding", "<a>\xc0\xaf</a>", false },
        { "a zero byte", std::string ("<a>\0</a>", 8), false },
        { "ends inside a tag", "<a><b", false },
        { "ends inside a comment", "<a><!-- ", false },
        { "larger than any document of Tolo's", "<a>" + std::string (300 * 1024, 'x') + "</a>", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        juce::String refusal;
        // The parser takes an explicit length, so the zero byte inside a case is part of the input
        // rather than its end.
        const auto element = tolo::XmlGate::parse (c.text.data(), c.text.size(), &refusal);
        // A refusal text and a null element must go together: either both are present or neither
        // is.
        EXPECT_EQ (refusal.isEmpty(), c.passes) << c.what << ": " << refusal;
        EXPECT_EQ (element != nullptr, c.passes) << c.what;
    }
}

TEST (HostileState, DocumentsThatWouldCrashOrHangTheParserChangeNothing)
{
    ToloAudioProcessor processor;
    // A non-default value, so a restore that fell back to defaults would show up as a change.
    setParameter (processor, "threshold", -33.0f);
    const auto before = allValues (processor);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    const Case cases[] {
        { "ten thousand nested elements", wrapBytes (nested (10000)) },
        { "a self-referencing entity", wrapText ("<!DOCTYPE ToloState [<!ENTITY x \"&x;\">]><ToloState a=\"&x;\"/>") },
        { "text ending inside a character", wrapBytes ("<ToloState presetA=\"\xe2\x82") },
        { "a baseline list that is not UTF-8", wrapBytes ("<ToloState><UISTATE baselineA=\"\xff\xfe,1\"/></ToloState>") },
        { "a foreign root", wrapText ("<SOMETHING a=\"1\"/>") },
    };

    for (const auto& c : cases)
    {
        const auto report = processor.restoreState (c.data.getData(), (int) c.data.getSize());
        EXPECT_FALSE (report.used) << c.what;
        EXPECT_TRUE (report.refusal.isNotEmpty()) << c.what;
        EXPECT_EQ (allValues (processor), before) << c.what;
    }
}

TEST (HostileState, ASlotTextThatFailsToDecodeIsReportedAndNeverReachesTheLiveValues)
{
    ToloAudioProcessor processor;
    const auto before = allValues (processor);

    // A text without a size prefix, and one with nothing decodable after it.
    const auto document = wrapText ("<ToloState isStateA=\"1\"><STATE_A>garbage</STATE_A><STATE_B>12.###</STATE_B></ToloState>");
    // The document is used, yet both damaged slots are reported, and neither is applied to the
    // live parameters.
    const auto report = processor.restoreState (document.getData(), (int) document.getSize());

    EXPECT_TRUE (report.used);
    ASSERT_EQ (report.damagedParts.size(), 2) << report.damagedParts.joinIntoString ("; ");
    EXPECT_TRUE (report.damagedParts[0].contains ("slot A"));
    EXPECT_TRUE (report.damagedParts[1].contains ("slot B"));
    EXPECT_EQ (allValues (processor), before);
}

TEST (HostileState, ValuesThatAreNotFiniteNumbersBecomeDefaults)
{
    // JUCE takes a parameter's value from any child with its id, whatever the child's tag.
    for (const auto* tag : { "PARAM", "SOMETHING" })
        for (const auto* poison : { "nan", "inf", "-inf", "abc", "", "1e999", "0x10" })
        {
            SCOPED_TRACE (juce::String (tag) + " " + poison);
            ToloAudioProcessor processor;
            setParameter (processor, "threshold", -33.0f);

            // A bare parameter state, as older versions saved it.
            const auto data = wrapText (presetText (poison, "PARAMETERS_V2", tag));
            // Each poisoned value must still leave the state used, with the threshold at -10, the
            // default this test expects.
            ASSERT_TRUE (processor.restoreState (data.getData(), (int) data.getSize()).used);
            EXPECT_EQ (valueOf (processor, "threshold"), -10.0f);

            // And the sound stays finite.
            processor.prepareToPlay (48000.0, 256);
            auto audio = makeNoise (2, 256, 0.5f);
            juce::MidiBuffer midi;
            processor.processBlock (audio, midi);
            // getMagnitude spans all channels over the 256 samples, so a NaN or infinity anywhere
            // would fail the check.
            EXPECT_TRUE (std::isfinite (audio.getMagnitude (0, 256)));
        }
}

TEST (HostileState, AStoredNumberIsAPlainFiniteDecimalWithOrWithoutSpaceAround)
{
    // Surrounding whitespace, a leading plus, a bare trailing dot and leading zeros in the
    // exponent are accepted. Anything that is not a finite decimal gives no value.
    const std::pair<const char*, std::optional<double>> rows[] {
        { "-12.5", -12.5 },
        { "  -12.5 \t", -12.5 },
        { "\n3e2 ", 300.0 },
        { "+1.", 1.0 },
        { ".5", 0.5 },
        { "1e-3", 0.001 },
        { "nan", {} },
        { " inf", {} },
        { "1e999", {} },
        { "1e00308", 1e308 },
        { "1e800004959", {} }, // an exponent that overflows JUCE's reader
        { "0x10", {} },
        { "12abc", {} },
        { "1e", {} },
        { "-", {} },
        { ".", {} },
        { "", {} },
    };

    for (const auto& [text, expected] : rows)
        EXPECT_EQ (tolo::SlotSnapshot::readNumber (juce::var (text)), expected) << "'" << text << "'";
}

//==============================================================================
namespace
{
    class HostilePresets : public ::testing::Test
    {
    protected:
        ToloAudioProcessor processor;
        juce::File base = makeTemporaryFolder ("tolo-hostile-presets");
        std::unique_ptr<tolo::PresetStore> store;

        void SetUp() override
        {
            // The store works on this processor's parameter state, under the fixture's own base
            // folder.
            store = std::make_unique<tolo::PresetStore> (processor.getValueTreeState(), "Tolo", base);
            setParameter (processor, "threshold", -33.0f);
        }

        void TearDown() override
        {
            // The store is released before its folder is deleted.
            store.reset();
            base.deleteRecursively();
        }

        juce::File user (const juce::String& name) const { return store->getUserFolder().getChildFile (name); }
    };
}

TEST_F (HostilePresets, APresetNeverReadsAnotherFileAndAForeignRootIsRefused)
{
    // A sibling file holding -44, so a preset that managed to read it would show that value in the
    // threshold.
    user ("secret.xml").replaceWithText ("-44");

    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] {
        { "a DOCTYPE taking a value from a sibling file",
          "<!DOCTYPE PARAMETERS_V2 [<!ENTITY t SYSTEM \"secret.xml\">]><PARAMETERS_V2><PARAM id=\"threshold\" value=\"&t;\"/></PARAMETERS_V2>" },
        { "a DOCTYPE pointing at a device that never ends",
          "<!DOCTYPE PARAMETERS_V2 SYSTEM \"/dev/zero\"><PARAMETERS_V2/>" },
        { "a foreign root", "<SOMETHING a=\"1\"/>" },
    };

    for (const auto& c : cases)
    {
        const auto file = user ("Hostile.qor");
        file.replaceWithText (c.text);
        const auto before = allValues (processor);

        const auto load = store->loadPresetFile (file);
        EXPECT_FALSE (load.loaded) << c.what;
        EXPECT_TRUE (load.problem.contains ("is not a Tolo preset")) << c.what << ": " << load.problem;
        EXPECT_EQ (allValues (processor), before) << c.what;
    }
}

TEST_F (HostilePresets, APipeOrADeviceIsNeverOpenedAsAPreset)
{
    const auto fifo = user ("Pipe.qor");
    // A named pipe with the preset extension, so only a check of the file's type can tell it
    // apart.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    // Opening a FIFO for reading would block for ever; run it where a hang shows as a timeout.
    std::atomic<bool> done { false };
    tolo::PresetStore::FileLoad load;
    std::thread reader ([&]
                        { load = store->loadPresetFile (fifo); done = true; });

    // Waits up to 5000 ms in 10 ms steps.
    for (int waited = 0; waited < 5000 && ! done; waited += 10)
        juce::Thread::sleep (10);

    // Opening the pipe for writing gives a blocked reader a writer, and closing it at the end of
    // the scope gives the reader end of file, so join returns.
    if (! done)
    {
        // Let the stuck reader go before failing.
        juce::FileOutputStream unblock (fifo);
    }

    reader.join();
    EXPECT_TRUE (done.load()) << "loading a FIFO blocked";
    EXPECT_FALSE (load.loaded);
    EXPECT_TRUE (load.problem.contains ("not a regular file")) << load.problem;

    // A device whose reads never end must also be refused.
    EXPECT_FALSE (store->loadPresetFile (juce::File ("/dev/zero")).loaded);
    EXPECT_FALSE (store->listPresets().contains ("User/Pipe")) << "a pipe is not listed as a preset";
}

TEST_F (HostilePresets, ListingNeverFollowsALinkRoundInALoopOrOutOfTheFolder)
{
    user ("Mine.qor").replaceWithText (presetText ("-20"));
    store->installFactoryPresets();

    const auto outside = makeTemporaryFolder ("tolo-outside");
    outside.getChildFile ("Elsewhere.qor").replaceWithText (presetText ("-20"));

    // "up" and "here" would loop or climb out of the user folder. "Away.qor" links to a preset
    // outside it, and "OutsideFolder" links to a folder outside it.
    for (const auto& [link, target] : { std::pair<const char*, juce::String> { "up", ".." },
                                        { "here", "." },
                                        { "Away.qor", outside.getChildFile ("Elsewhere.qor").getFullPathName() },
                                        { "OutsideFolder", outside.getFullPathName() } })
        ASSERT_EQ (::symlink (target.toRawUTF8(), user (link).getFullPathName().toRawUTF8()), 0) << link;

    const auto list = store->listPresets();
    // Counting exactly one shows the "." link did not make the folder be listed again.
    EXPECT_EQ (std::count (list.begin(), list.end(), juce::String ("User/Mine")), 1) << "listed once";
    EXPECT_TRUE (list.contains ("Factory/Default"));

    for (const auto& reference : list)
        EXPECT_FALSE (reference.contains ("Elsewhere") || reference.contains ("Away") || reference.contains ("up/"))
            << reference;

    outside.deleteRecursively();
}

TEST_F (HostilePresets, PoisonedValuesInAPresetBecomeDefaults)
{
    for (const auto* poison : { "nan", "inf", "abc" })
    {
        const auto file = user ("Poisoned.qor");
        file.replaceWithText (presetText (poison));
        ASSERT_TRUE (store->loadPresetFile (file).loaded) << poison;
        EXPECT_EQ (valueOf (processor, "threshold"), -10.0f) << poison;
        // Restoring -33 lets each poison start from a value different from the default.
        setParameter (processor, "threshold", -33.0f);
    }
}

TEST_F (HostilePresets, PoisonedValuesInAnOldPresetNeverReachTheParameters)
{
    // The conversions for older files read values by their old names.
    const auto file = user ("Old.qor");
    // Old names are mapped to current ids while loading, so poisoned values must be caught on that
    // path as well.
    file.replaceWithText ("<PARAMETERS_V2><PARAM id=\"threshold\" value=\"-20\"/>"
                          "<PARAM id=\"InGain\" value=\"nan\"/><PARAM id=\"OutGain\" value=\"-inf\"/>"
                          "<PARAM id=\"RatioFloat\" value=\"inf\"/><PARAM id=\"Clipper\" value=\"abc\"/></PARAMETERS_V2>");

    ASSERT_TRUE (store->loadPresetFile (file).loaded);

    // Each converted parameter must read its default, since none of the old values was a finite
    // number.
    for (const auto* id : { "inputGain", "outputGain", "ratio", "SafeLimiterMode" })
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
    }
}
