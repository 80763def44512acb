/*
 * Tests the saved state document: a ToloState element with attributes in a fixed order, base64
 * slot snapshots in STATE_A and STATE_B, and a UISTATE child with dirty flags and baselines. Most
 * tests save an edited processor through getStateInformation, edit the resulting XML, and restore
 * it into a fresh instance with the shared helpers. They check exact round trips, the defaults for
 * missing attributes, and the rejection of oversampling, window size and baseline values that are
 * not valid. They also check that broken or foreign data changes only what it reaches, and that
 * older bare parameter trees are still read.
 */
#include "StateTestHelpers.h"
#include "state/SlotSnapshot.h"
#include "state/StateDocument.h"
#include <functional>

using namespace tolo::test;

namespace
{
    /** A processor with different settings and bookkeeping in each slot, B active. */
    std::unique_ptr<ToloAudioProcessor> makeEditedProcessor()
    {
        auto processor = std::make_unique<ToloAudioProcessor>();
        setParameter (*processor, "threshold", -22.0f);
        // Attack moves after A's starting baseline, so A is dirty.
        setParameter (*processor, "Attack", 7.5f); // A dirty
        processor->setPresetA ("Factory/Kick Snappy");
        processor->switchToStateB();
        setParameter (*processor, "ratio", 7.0f);
        setParameter (*processor, "Release", 640.0f);
        // B's baseline is taken after ratio and Release, so only the HPF_SC change below makes B
        // dirty.
        processor->captureBaselineFromParameters (1);
        setParameter (*processor, "HPF_SC", 91.0f); // B dirty
        processor->setPresetB ("User/Take 3");
        // These settings all differ from a new instance's, so the document and a restore must
        // carry them to show them: info panel on, shortcuts off, oversampling 2 live and 8
        // offline.
        processor->setInfoPanelVisible (true);
        processor->setUiShortcutsEnabled (false);
        processor->setLiveOversampling (2);
        processor->setOfflineOversampling (8);
        processor->getSlots().setWindowScale (150); // as the editor's choice, without making it the user's default
        // Bypass is set last while B is active; the tests treat it as global, so it is stored on
        // the document rather than in either slot.
        setParameter (*processor, "Bypass", 1.0f);
        return processor;
    }

    // Builds the same binary form that getStateInformation produces, so edited XML can go straight
    // into restoreState or setStateInformation.
    juce::MemoryBlock wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }
}

TEST (StateDocument, HasTheAttributesAndChildrenInTheirOrder)
{
    const auto processor = makeEditedProcessor();
    const auto xml = documentOf (*processor);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "ToloState");
    const juce::StringArray expectedAttributes { "isStateA", "globalBypassOn", "presetA", "presetB", "infoPanelVisible",
                                                 "uiShortcutsEnabled", "oversampling", "offlineOversampling", "windowScale" };
    // The count must match first so that the loop below checks every attribute by position, with
    // none left over.
    ASSERT_EQ (xml->getNumAttributes(), expectedAttributes.size());

    for (int i = 0; i < expectedAttributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expectedAttributes[i]);

    // The value is "0" because makeEditedProcessor leaves B active.
    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (xml->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (xml->getStringAttribute ("presetA"), "Factory/Kick Snappy");
    EXPECT_EQ (xml->getStringAttribute ("presetB"), "User/Take 3");
    EXPECT_EQ (xml->getStringAttribute ("infoPanelVisible"), "1");
    EXPECT_EQ (xml->getStringAttribute ("uiShortcutsEnabled"), "0");
    EXPECT_EQ (xml->getStringAttribute ("oversampling"), "2");
    EXPECT_EQ (xml->getStringAttribute ("offlineOversampling"), "8");
    EXPECT_EQ (xml->getStringAttribute ("windowScale"), "150");

    // There are exactly three children: the two slots, then UISTATE last.
    ASSERT_EQ (xml->getNumChildElements(), 3);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "STATE_B");

    const auto* ui = xml->getChildElement (2);
    EXPECT_EQ (ui->getTagName(), "UISTATE");
    const juce::StringArray uiAttributes { "dirtyA", "dirtyB", "hasBaselineA", "hasBaselineB", "baselineA", "baselineB" };

    for (int i = 0; i < uiAttributes.size(); ++i)
        EXPECT_EQ (ui->getAttributeName (i), uiAttributes[i]);

    EXPECT_EQ (ui->getStringAttribute ("dirtyA"), "1");
    EXPECT_EQ (ui->getStringAttribute ("dirtyB"), "1");

    // baselineB is a comma-separated list of 17 numbers.
    const auto baseline = juce::StringArray::fromTokens (ui->getStringAttribute ("baselineB"), ",", {});
    ASSERT_EQ (baseline.size(), 17);

    // The text after the point must be nine digits long, e.g. "0.500000000", so every baseline
    // number is written with nine decimals.
    for (const auto& number : baseline)
        EXPECT_EQ (number.fromFirstOccurrenceOf (".", false, false).length(), 9) << number;
}

TEST (StateDocument, SlotsUseJucesOwnBase64FormOfTheStrippedSnapshot)
{
    const auto processor = makeEditedProcessor();
    const auto xml = documentOf (*processor);

    // The active slot (B) is refreshed from the live values when the document is made.
    juce::MemoryBlock live;
    // Making the document refreshes B from the live values, so B's stored snapshot read now must
    // be the same bytes as the document's STATE_B text.
    ASSERT_TRUE (processor->readSlotState (1, live));
    // toBase64Encoding is JUCE's own "size.data" form, which is what the document stores.
    EXPECT_EQ (xml->getChildByName ("STATE_B")->getAllSubText(), live.toBase64Encoding());

    juce::MemoryBlock decoded;
    ASSERT_TRUE (decoded.fromBase64Encoding (xml->getChildByName ("STATE_A")->getAllSubText()));
    // The decoded bytes must pass SlotSnapshot's own check before they are unwrapped into a tree.
    ASSERT_TRUE (tolo::SlotSnapshot::isUsable (decoded));
    const auto slotA = juce::ValueTree::fromXml (*tolo::SlotSnapshot::unwrap (decoded));
    // Bypass is stripped from the slot snapshot, while threshold keeps the -22 that A had before
    // the switch to B.
    EXPECT_FALSE (tolo::SlotSnapshot::findParam (slotA, "Bypass").isValid());
    EXPECT_FLOAT_EQ ((float) tolo::SlotSnapshot::findParam (slotA, "threshold").getProperty ("value"), -22.0f);
}

TEST (StateDocument, RestoringIntoAFreshInstanceBringsEverythingBackAndSavesTheSameDocument)
{
    const auto source = makeEditedProcessor();
    // The state is saved once; the same bytes are compared after the restore to show that a
    // restore followed by a save loses nothing.
    const auto saved = stateOf (*source);
    const auto liveValues = allValues (*source);

    ToloAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_FALSE (restored.isStateA());
    EXPECT_EQ (restored.presetA(), "Factory/Kick Snappy");
    EXPECT_EQ (restored.presetB(), "User/Take 3");
    EXPECT_TRUE (restored.dirtyA());
    EXPECT_TRUE (restored.dirtyB());
    EXPECT_TRUE (restored.infoPanelVisible());
    EXPECT_FALSE (restored.uiShortcutsEnabled());
    EXPECT_EQ (restored.getOversampling().getLive(), 2);
    EXPECT_EQ (restored.getOversampling().getOffline(), 8);
    // The restored instance's live values equal the source's live values, which came from active
    // slot B.
    EXPECT_EQ (allValues (restored), liveValues);
    EXPECT_TRUE (stateOf (restored) == saved);

    restored.switchToStateA();
    EXPECT_FLOAT_EQ (valueOf (restored, "threshold"), -22.0f);
    EXPECT_FLOAT_EQ (valueOf (restored, "Attack"), 7.5f);
    // Switching to A leaves Bypass at 1 because the slots do not hold it.
    EXPECT_FLOAT_EQ (valueOf (restored, "Bypass"), 1.0f) << "Bypass is global";
    EXPECT_TRUE (restored.dirtyA());
}

// Nine written decimals are expected to bring each restored baseline number back within 1e-9 of
// the source's.
TEST (StateDocument, BaselinesRoundTripToNineDecimals)
{
    const auto source = makeEditedProcessor();
    const auto saved = stateOf (*source);
    ToloAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    for (int slot : { 0, 1 })
    {
        const auto a = source->getSlotBaseline (slot);
        const auto b = restored.getSlotBaseline (slot);

        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], b[i], 1.0e-9f);
    }
}

TEST (StateDocument, MissingAttributesTakeTheirDefaults)
{
    const auto source = makeEditedProcessor();
    const auto full = documentOf (*source);

    // Each row removes attributes, or the UISTATE element, and says what the restored instance shows.
    struct Row
    {
        std::vector<const char*> removed;
        bool removeUiState;
        bool stateA;
        bool shortcuts;
        bool infoPanel;
        const char* presetA;
        bool bypass;
        // These defaults are what the source document holds (2, 8 and 150), so a row that leaves
        // those attributes in expects them unchanged.
        int liveOversampling = 2, offlineOversampling = 8;
        int windowScale = 150;
    };
    // sameAsLive is the offline value used when the offline oversampling follows the live setting.
    constexpr auto sameAsLive = tolo::OversamplingSettings::sameAsLive;
    const Row rows[] {
        { { "isStateA" }, false, true, false, true, "Factory/Kick Snappy", true },
        { { "uiShortcutsEnabled" }, false, false, true, true, "Factory/Kick Snappy", true },
        { { "infoPanelVisible" }, false, false, false, false, "Factory/Kick Snappy", true },
        { { "presetA", "presetB" }, false, false, false, true, "Factory/Default", true },
        { { "globalBypassOn" }, false, false, false, true, "Factory/Kick Snappy", false },
        { {}, true, false, false, true, "Factory/Kick Snappy", true },
        // A document from before oversampling existed was made without it.
        { { "oversampling", "offlineOversampling" }, false, false, false, true, "Factory/Kick Snappy", true, 1, sameAsLive },
        // A document from before window sizes leaves the instance at the size it opened with.
        { { "windowScale" }, false, false, false, true, "Factory/Kick Snappy", true, 2, 8, 125 },
    };

    for (const auto& row : rows)
    {
        // Each row edits its own copy, so a removal never carries over to the next row.
        auto document = std::make_unique<juce::XmlElement> (*full);

        for (const auto* name : row.removed)
            document->removeAttribute (name);

        if (row.removeUiState)
            document->deleteAllChildElementsWithTagName ("UISTATE");

        // The instance starts at 4 and 4 oversampling and scale 125, none of which the document
        // holds; ending at 2, 8 and 150 therefore proves the document was applied, and 125 proves
        // the instance kept its own size.
        ToloAudioProcessor processor;
        processor.setLiveOversampling (4);
        processor.setOfflineOversampling (4);
        processor.getSlots().setWindowScale (125);
        restore (processor, *document);
        // The label is the first removed attribute, or "UISTATE" for the row that removes that
        // element.
        const auto label = juce::String (row.removed.empty() ? "UISTATE" : row.removed[0]);

        EXPECT_EQ (processor.isStateA(), row.stateA) << label;
        EXPECT_EQ (processor.uiShortcutsEnabled(), row.shortcuts) << label;
        EXPECT_EQ (processor.infoPanelVisible(), row.infoPanel) << label;
        EXPECT_EQ (processor.presetA(), row.presetA) << label;
        EXPECT_EQ (valueOf (processor, "Bypass") > 0.5f, row.bypass) << label;
        EXPECT_EQ (processor.getOversampling().getLive(), row.liveOversampling) << label;
        EXPECT_EQ (processor.getOversampling().getOffline(), row.offlineOversampling) << label;
        EXPECT_EQ (processor.getWindowScale(), row.windowScale) << label;

        if (row.removeUiState)
        {
            // Without UISTATE, both baselines are taken fresh from the restored values, so neither
            // slot is dirty.
            EXPECT_TRUE (processor.hasBaselineA() && processor.hasBaselineB());
            EXPECT_FALSE (processor.dirtyA() || processor.dirtyB()) << "fresh baselines, both clean";
        }
    }
}

TEST (StateDocument, ABaselineListMustHaveExactlySeventeenNumbers)
{
    const auto source = makeEditedProcessor();
    const auto full = documentOf (*source);
    // This is a valid list of 17 numbers, used as the base for the bad counts.
    const auto seventeen = full->getChildByName ("UISTATE")->getStringAttribute ("baselineA");

    const std::pair<juce::String, bool> rows[] {
        { seventeen, true },
        { seventeen.upToLastOccurrenceOf (",", false, false), false }, // 16
        { seventeen + ",0.5", false }, // 18
        { "", false },
    };

    for (const auto& [list, accepted] : rows)
    {
        auto document = std::make_unique<juce::XmlElement> (*full);
        // Only baselineA is replaced, so B's valid list shows that one bad list does not reject
        // the other.
        document->getChildByName ("UISTATE")->setAttribute ("baselineA", list);

        ToloAudioProcessor processor;
        restore (processor, *document);
        // A list of any length other than 17, including an empty one, is dropped, and slot A ends
        // up with no baseline.
        EXPECT_EQ (processor.hasBaselineA(), accepted) << list;
        EXPECT_TRUE (processor.hasBaselineB());
    }
}

TEST (StateDocument, AnOversamplingValueThatIsNoFactorTurnsItOffAndIsReported)
{
    const auto source = makeEditedProcessor();
    const auto full = documentOf (*source);

    // None of these texts is an accepted factor; "2.5" and "four" check that non-integer text is
    // not rounded or half-read.
    for (const auto* text : { "3", "16", "-2", "2.5", "", "four", "0" })
    {
        auto document = std::make_unique<juce::XmlElement> (*full);
        // Both attributes get the same text, so each invalid value can be reported on its own.
        document->setAttribute ("oversampling", text);
        document->setAttribute ("offlineOversampling", text);

        ToloAudioProcessor processor;
        const auto block = wrap (*document);
        const auto report = processor.restoreState (block.getData(), (int) block.getSize());
        // An offline "0" is accepted and still ends at sameAsLive, so only the live value is
        // reported; every other text is reported once for each attribute, giving two.
        const auto offlineMayFollowLive = juce::String (text) == "0";

        // used stays true: a bad oversampling value turns oversampling off but does not reject the
        // document.
        EXPECT_TRUE (report.used) << text;
        EXPECT_EQ (processor.getOversampling().getLive(), 1) << text;
        EXPECT_EQ (processor.getOversampling().getOffline(), tolo::OversamplingSettings::sameAsLive) << text;
        EXPECT_EQ (report.damagedParts.size(), offlineMayFollowLive ? 1 : 2) << text << ": " << report.damagedParts.joinIntoString ("; ");
        EXPECT_EQ (processor.presetB(), "User/Take 3") << "the rest of the document still applies";
    }
}

TEST (StateDocument, AWindowSizeThatIsNoChoiceLeavesTheInstancesOwn)
{
    const auto full = documentOf (*makeEditedProcessor());

    // 110 is not a size the window offers, and 2000000000 checks that a huge number is not taken
    // as a size either.
    for (const auto* text : { "110", "0", "-150", "large", "", "2000000000" })
    {
        auto document = std::make_unique<juce::XmlElement> (*full);
        document->setAttribute ("windowScale", text);

        ToloAudioProcessor processor;
        // 125 is the instance's own size, which it keeps when the document's windowScale is not a
        // valid choice.
        processor.getSlots().setWindowScale (125);
        const auto block = wrap (*document);
        EXPECT_TRUE (processor.restoreState (block.getData(), (int) block.getSize()).used) << text;
        EXPECT_EQ (processor.getWindowScale(), 125) << text;
    }
}

TEST (StateDocument, BrokenDocumentsChangeOnlyWhatTheyReach)
{
    const auto source = makeEditedProcessor();
    const auto full = documentOf (*source);

    // The reference has a non-default threshold, so a restore that reset values would show up as a
    // change.
    ToloAudioProcessor reference;
    setParameter (reference, "threshold", -37.0f);
    const auto untouched = allValues (reference);
    const auto untouchedState = stateOf (reference);

    // Data that is not a Tolo document at all: nothing changes.
    juce::MemoryBlock foreign, truncated;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreign);
    const auto whole = wrap (*full);
    // The first half of a valid binary document, cut partway through.
    truncated.append (whole.getData(), whole.getSize() / 2);
    const juce::MemoryBlock garbage ("this is not a Tolo state", 24);
    // Four bytes, too short to be a binary document.
    const juce::MemoryBlock tiny ("VC2!", 4);

    for (const auto* block : std::array<const juce::MemoryBlock*, 4> { &foreign, &truncated, &garbage, &tiny })
    {
        reference.setStateInformation (block->getData(), (int) block->getSize());
        EXPECT_EQ (allValues (reference), untouched);
        // The saved state must also come out byte for byte the same, not just the parameter
        // values.
        EXPECT_TRUE (stateOf (reference) == untouchedState);
    }

    // A null pointer with a size of zero is handled like the other bad input and leaves the values
    // as they were.
    reference.setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues (reference), untouched);
}

TEST (StateDocument, DamagedSlotTextsNeverReachTheLiveValues)
{
    const auto source = makeEditedProcessor();
    const auto full = documentOf (*source);

    const juce::String damaged[] {
        "12.abc", // a count the text cannot hold
        "99999999999999999999.AAAA", // a count no memory could hold
        "-5.AAAA",
        juce::MemoryBlock ("garbage bytes", 13).toBase64Encoding(), // decodes, but is no snapshot
        wrap (juce::XmlElement ("SomethingElse")).toBase64Encoding(), // unwraps, to something else
    };

    for (const auto& text : damaged)
    {
        for (const auto* activeSlot : { "0", "1" })
        {
            SCOPED_TRACE (text + ", isStateA " + activeSlot);
            auto document = std::make_unique<juce::XmlElement> (*full);
            // Each damaged text is tried with A active and with B active, because the damaged slot
            // must never become live in either case.
            document->setAttribute ("isStateA", activeSlot);
            // Only B's text is replaced; A's snapshot stays valid.
            document->getChildByName ("STATE_B")->deleteAllTextElements();
            document->getChildByName ("STATE_B")->addTextElement (text);

            ToloAudioProcessor processor;
            setParameter (processor, "threshold", -37.0f);
            restore (processor, *document);
            EXPECT_EQ (processor.presetB(), "User/Take 3") << "the rest of the document still applies";

            // The document's isStateA decides which branch runs.
            if (processor.isStateA())
            {
                // With A active, the live values come from A's valid snapshot.
                EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -22.0f);
                juce::MemoryBlock slotB;
                // The damaged B cannot be read, and copying from B into A is refused, which leaves
                // A's live values alone.
                EXPECT_FALSE (processor.readSlotState (1, slotB));
                EXPECT_FALSE (processor.copySlot (1, 0));
                EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -22.0f);
            }
            else
            {
                // With B active and its snapshot damaged, the live values the instance already had
                // stay in place.
                EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -37.0f) << "B's damaged snapshot is not loaded";
            }

            // The parameter tree keeps its own type whatever the document held.
            EXPECT_TRUE (processor.getValueTreeState().state.hasType ("PARAMETERS_V2"));
            juce::MemoryBlock slotA;
            // A's snapshot is still readable after B is damaged.
            EXPECT_TRUE (processor.readSlotState (0, slotA));

            // The damage is not written back: what the plug-in saves now restores whole.
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            // isComplete means the whole saved document restores without any damaged part.
            EXPECT_TRUE (processor.restoreState (saved.getData(), (int) saved.getSize()).isComplete());
        }
    }
}

TEST (StateDocument, ASlotSavedWithoutBaselineComesBackWithoutOne)
{
    const auto source = makeEditedProcessor();
    auto document = documentOf (*source);
    // Only the flag is changed; baselineA's numbers stay in the document but are not used.
    document->getChildByName ("UISTATE")->setAttribute ("hasBaselineA", "0");

    ToloAudioProcessor processor;
    // A fresh instance starts with both baselines, so losing A's baseline after the restore must
    // come from the document.
    ASSERT_TRUE (processor.hasBaselineA()) << "a new instance has both";
    restore (processor, *document);

    EXPECT_FALSE (processor.hasBaselineA());
    EXPECT_TRUE (processor.hasBaselineB());
}

TEST (StateDocument, SlotTextsThatAreMissingOrHaveNoSizeKeepTheSlotsTheyHad)
{
    // JUCE's decoder refuses a text without its "size." prefix and changes nothing; a missing
    // slot text is not read at all.
    const std::pair<const char*, std::function<void (juce::XmlElement&)>> damages[] {
        { "both slot texts missing", [] (juce::XmlElement& d)
          {
              d.deleteAllChildElementsWithTagName ("STATE_A");
              d.deleteAllChildElementsWithTagName ("STATE_B");
          } },
        { "B's text without a size", [] (juce::XmlElement& d)
          {
              d.getChildByName ("STATE_B")->deleteAllTextElements();
              d.getChildByName ("STATE_B")->addTextElement ("not base64 at all");
          } },
    };

    for (const auto& [name, damage] : damages)
    {
        const auto source = makeEditedProcessor();
        auto document = documentOf (*source);
        damage (*document);

        ToloAudioProcessor processor;
        // -37 is put into B's stored snapshot, then A is made live again, so B's old value appears
        // only if B is switched to without being replaced.
        processor.switchToStateB();
        setParameter (processor, "threshold", -37.0f);
        processor.switchToStateA();
        restore (processor, *document);

        // The document still makes B active, and B's live values come from what B held before the
        // restore.
        EXPECT_FALSE (processor.isStateA()) << name;
        EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -37.0f) << name << ": B still holds what it held";
    }
}

TEST (StateDocument, OlderBareParameterStatesSetTheLiveValuesIncludingBypass)
{
    ToloAudioProcessor older;
    setParameter (older, "threshold", -29.0f);
    setParameter (older, "Bypass", 1.0f);
    // The bare parameter tree, with no ToloState wrapper, is the form older states have.
    const auto bare = older.getValueTreeState().copyState().createXml();

    ToloAudioProcessor processor;
    processor.switchToStateB();
    processor.switchToStateA();
    // Non-default oversampling shows that a bare state resets it to 1 and sameAsLive.
    processor.setLiveOversampling (4);
    processor.setOfflineOversampling (8);
    restore (processor, *bare);

    EXPECT_EQ (processor.getOversampling().getLive(), 1) << "older states were made without oversampling";
    EXPECT_EQ (processor.getOversampling().getOffline(), tolo::OversamplingSettings::sameAsLive);
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -29.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Bypass"), 1.0f);
    EXPECT_EQ (processor.presetA(), "Factory/Default");
    EXPECT_EQ (processor.presetB(), "Factory/Default");
    EXPECT_TRUE (processor.isStateA());
    // A bare state sets fresh baselines from its values, so A is not dirty after the restore.
    EXPECT_FALSE (processor.dirtyA());
    EXPECT_TRUE (processor.hasBaselineA() && processor.hasBaselineB());

    // The tag is accepted in any case; the parameter tree keeps its own type.
    bare->setTagName ("parameters_v2");
    setParameter (older, "threshold", -12.0f);
    // The XML is edited directly, so reading -12 after the restore proves the lowercase tag was
    // accepted.
    bare->getChildByAttribute ("id", "threshold")->setAttribute ("value", -12.0);
    restore (processor, *bare);
    EXPECT_FLOAT_EQ (valueOf (processor, "threshold"), -12.0f);
    EXPECT_TRUE (processor.getValueTreeState().state.hasType ("PARAMETERS_V2"));
}

TEST (StateDocument, ReadsBase64CountsOnlyWhenTheTextCanHoldThem)
{
    const juce::MemoryBlock bytes ("0123456789", 10);
    const auto good = bytes.toBase64Encoding();

    // A normal "size.data" text decodes back to the same ten bytes.
    EXPECT_TRUE (tolo::StateDocument::decodeBase64 (good) == bytes);
    // A count of 4000000000 is more than the short data after the dot can hold, so the decoder
    // returns an empty block.
    EXPECT_TRUE (tolo::StateDocument::decodeBase64 ("4000000000." + good.fromFirstOccurrenceOf (".", false, false)).isEmpty());
    // A text with no dot has no count, and it decodes to an empty block.
    EXPECT_TRUE (tolo::StateDocument::decodeBase64 ("no dot").isEmpty());
}
