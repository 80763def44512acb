/*
 * Writes an instance's whole state into a ToloState XML element and reads it back, and also
 * accepts a bare parameter tree. create refreshes the active slot's snapshot, then records
 * attributes, both slots as base-64 text, and a UISTATE child with dirty flags and baselines.
 * restore passes the host's binary through XmlGate, picks restoreToloState or
 * restoreBareParameters by the root tag, and collects unreadable parts in the report. decodeBase64
 * and parseBaseline refuse malformed text instead of guessing, and a pair of helpers wraps a
 * preset reference in the same binary form.
 */
#include "state/StateDocument.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "state/PresetKeys.h"
#include "state/PresetStore.h"
#include "state/SlotSnapshot.h"
#include "state/XmlGate.h"
#include <cstdio>

namespace tolo
{
    namespace
    {
        // Every flag attribute is written as "1" or "0", and getIntAttribute reads it back.
        const char* flag (bool on) { return on ? "1" : "0"; }

        // An empty block in base-64: a slot that holds no settings.
        constexpr auto emptySlotText = "0.";

        void restoreUiState (const juce::XmlElement* uiState, SlotState& slots, juce::StringArray& damaged)
        {
            // Without a UISTATE child, both slots get a fresh baseline from what they hold now, so
            // no baseline from before the restore survives.
            if (uiState == nullptr)
            {
                const auto active = slots.getActiveSlot();
                slots.captureBaselineFromParameters (active);
                // Slots are numbered 0 and 1, so 1 - active is the other slot; its baseline comes
                // from its stored snapshot, not from the parameters.
                slots.captureBaselineFromSlot (1 - active);
                return;
            }

            for (int slot = 0; slot < 2; ++slot)
            {
                const juce::String suffix (slot == 0 ? "A" : "B");
                slots.setDirtyFlag (slot, uiState->getIntAttribute ("dirty" + suffix) != 0);

                // A slot saved without a baseline loses any baseline it held, rather than keeping
                // one from before the restore.
                if (uiState->getIntAttribute ("hasBaseline" + suffix) == 0)
                {
                    slots.clearBaseline (slot);
                    continue;
                }

                // A list of the wrong length clears the slot's baseline and is reported, so a
                // partly read list is never applied.
                if (const auto values = StateDocument::parseBaseline (uiState->getStringAttribute ("baseline" + suffix)))
                {
                    slots.setBaselineValues (slot, *values);
                }
                else
                {
                    slots.clearBaseline (slot);
                    damaged.add ("the baseline of slot " + suffix);
                }
            }
        }

        /** The two factors as saved; a document without them is from before oversampling and
            was made by the engine without it. A value that is no factor counts as damage. */
        void restoreOversampling (const juce::XmlElement& xml, OversamplingSettings& oversampling, juce::StringArray& damaged)
        {
            // A missing attribute gives the fallback and no report. Text is trimmed first, so " 2
            // " is kept if isFactor accepts 2, while "-1" or "2x" fails the digit test.
            const auto read = [&] (const char* name, int absent, bool sameAsLiveAllowed)
            {
                if (! xml.hasAttribute (name))
                    return absent;

                const auto text = xml.getStringAttribute (name).trim();
                const auto value = text.getIntValue();

                // containsOnly lets no sign or letter through, so text that getIntValue would read
                // only in part, such as "4abc" read as 4, is refused instead.
                if (text.containsOnly ("0123456789") && text.isNotEmpty()
                    && (OversamplingSettings::isFactor (value) || (sameAsLiveAllowed && value == OversamplingSettings::sameAsLive)))
                    return value;

                damaged.add (juce::String ("the oversampling setting (") + name + ")");
                return absent;
            };

            // Only the offline setting may hold sameAsLive; the live one must be a factor itself
            // and falls back to 1.
            oversampling.setLive (read ("oversampling", 1, false));
            oversampling.setOffline (read ("offlineOversampling", OversamplingSettings::sameAsLive, true));
        }

        void setBypass (juce::AudioProcessorValueTreeState& parameters, bool on)
        {
            // The change is wrapped in a gesture so the host takes it as one complete edit; a
            // layout without a bypass parameter is left alone.
            if (auto* bypass = parameters.getParameter (ParamID::bypass))
            {
                bypass->beginChangeGesture();
                bypass->setValueNotifyingHost (on ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
        }

        void restoreToloState (const juce::XmlElement& xml, SlotState& slots, juce::AudioProcessorValueTreeState& parameters,
                               OversamplingSettings& oversampling, juce::StringArray& damaged)
        {
            // The bypass value is read now but applied only at the very end, after the active
            // snapshot is loaded, so it is the last value the bypass parameter receives.
            restoreOversampling (xml, oversampling, damaged);

            const auto globalBypassOn = xml.getIntAttribute ("globalBypassOn", 0);

            // A text that is not base-64 at all (no size prefix) leaves the slot as it was; one
            // that decodes to no usable settings leaves it without settings, never with the
            // damaged bytes, which a later save would write back. "0." is how a slot without
            // settings is saved, so it restores as one and is no damage.
            for (int slot = 0; slot < 2; ++slot)
            {
                // A missing STATE_A or STATE_B child leaves that slot as it was and is not counted
                // as damage.
                const auto* name = slot == 0 ? "STATE_A" : "STATE_B";

                if (auto* child = xml.getChildByName (name))
                {
                    if (const auto text = child->getAllSubText(); text.containsChar ('.'))
                    {
                        const auto block = StateDocument::decodeBase64 (text);
                        const auto usable = SlotSnapshot::isUsable (block);
                        slots.setStoredSnapshot (slot, usable ? block : juce::MemoryBlock());

                        if (! usable && text.trim() != emptySlotText)
                            damaged.add (juce::String ("the settings of slot ") + (slot == 0 ? "A" : "B") + " (" + name + ")");
                    }
                    else
                    {
                        damaged.add (juce::String ("the settings of slot ") + (slot == 0 ? "A" : "B") + " (" + name + ")");
                    }
                }
            }

            // Preset references and the info panel flag change only when present;
            // uiShortcutsEnabled instead falls back to on when missing.
            if (xml.hasAttribute ("presetA"))
                slots.setPresetReference (0, xml.getStringAttribute ("presetA"));
            if (xml.hasAttribute ("presetB"))
                slots.setPresetReference (1, xml.getStringAttribute ("presetB"));

            if (xml.hasAttribute ("infoPanelVisible"))
                slots.setInfoPanelVisible (xml.getIntAttribute ("infoPanelVisible") != 0);

            slots.setUiShortcutsEnabled (xml.getIntAttribute ("uiShortcutsEnabled", 1) != 0);

            // A document from before window sizes leaves the instance at the user's default.
            slots.setWindowScale (xml.getIntAttribute ("windowScale", slots.getWindowScale()));
            // A missing isStateA attribute counts as true.
            slots.setStateA (xml.getBoolAttribute ("isStateA", true));

            // An active slot with no stored settings leaves the parameters as they were instead of
            // loading an empty block.
            if (const auto active = slots.getStoredSnapshot (slots.getActiveSlot()); ! active.isEmpty())
                SlotSnapshot::loadIntoParameters (parameters, active);

            // Runs after the parameters are loaded, because without UISTATE the active slot's
            // baseline is taken from them.
            restoreUiState (xml.getChildByName ("UISTATE"), slots, damaged);

            // With snapshots, parameters and baselines in place, the active slot's dirty flag is
            // recomputed before listeners are told once.
            slots.updateDirty (slots.getActiveSlot());
            slots.closeListenerWindow();
            slots.notify();
            setBypass (parameters, globalBypassOn != 0);
        }

        void restoreBareParameters (const juce::XmlElement& xml, SlotState& slots, juce::AudioProcessorValueTreeState& parameters,
                                    OversamplingSettings& oversampling, const PresetStore* store)
        {
            // A bare parameter tree carries no oversampling, so both settings take their
            // no-document values: live 1, offline same as live.
            oversampling.setLive (1);
            oversampling.setOffline (OversamplingSettings::sameAsLive);

            // The tag is matched ignoring case; the tree keeps the parameter tree's exact type.
            juce::ValueTree state (parameterTreeType);
            // The parsed attributes and children go into a tree that keeps the exact type given
            // above, even when the saved tag differed in case; values are sanitised before
            // replaceState applies them.
            state.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);
            SlotSnapshot::sanitiseValues (state, parameters);
            parameters.replaceState (state);

            // Both slots name the factory default preset only when a store exists and holds its
            // file; otherwise, including a null store, they name the plain default key.
            const auto factoryDefaultExists = store != nullptr && store->getPresetFile (PresetKeys::factoryDefaultKey).existsAsFile();
            const juce::String reference (factoryDefaultExists ? PresetKeys::factoryDefaultKey : PresetKeys::defaultKey);
            slots.setPresetReference (0, reference);
            slots.setPresetReference (1, reference);

            // The active slot's baseline comes from the parameters just replaced and the other
            // slot's from its stored snapshot, as in a ToloState without UISTATE.
            const auto active = slots.getActiveSlot();
            slots.captureBaselineFromParameters (active);
            slots.captureBaselineFromSlot (1 - active);
            slots.updateDirty (active);
            slots.closeListenerWindow();
            slots.notify();
        }
    }

    namespace
    {
        constexpr const char* presetChoiceTag = "ToloPresetChoice";
    }

    // Wraps a ToloPresetChoice element in copyXmlToBinary's form, so readPresetChoice can take it
    // back through XmlGate::parseBinary like any saved state.
    juce::MemoryBlock StateDocument::createPresetChoice (const juce::String& reference)
    {
        juce::XmlElement choice (presetChoiceTag);
        choice.setAttribute ("reference", reference);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (choice, block);
        return block;
    }

    std::optional<juce::String> StateDocument::readPresetChoice (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 0)
            return std::nullopt;

        const auto xml = XmlGate::parseBinary (data, (size_t) sizeInBytes);

        // Any other root tag, including a full ToloState, gives nullopt, so a real state is never
        // taken for a choice.
        if (xml == nullptr || ! xml->hasTagName (presetChoiceTag))
            return std::nullopt;

        // A choice without a reference attribute yields an empty string, not nullopt.
        return xml->getStringAttribute ("reference");
    }

    std::unique_ptr<juce::XmlElement> StateDocument::create (SlotState& slots, juce::AudioProcessorValueTreeState& parameters,
                                                             const OversamplingSettings& oversampling)
    {
        auto root = std::make_unique<juce::XmlElement> ("ToloState");
        // A layout without a bypass parameter saves globalBypassOn as 0; with one, a normalised
        // value above 0.5 counts as on.
        const auto* bypass = parameters.getParameter (ParamID::bypass);

        root->setAttribute ("isStateA", flag (slots.isStateA()));
        root->setAttribute ("globalBypassOn", flag (bypass != nullptr && bypass->getValue() > 0.5f));
        root->setAttribute ("presetA", slots.getPresetReference (0));
        root->setAttribute ("presetB", slots.getPresetReference (1));
        root->setAttribute ("infoPanelVisible", flag (slots.isInfoPanelVisible()));
        root->setAttribute ("uiShortcutsEnabled", flag (slots.areUiShortcutsEnabled()));
        root->setAttribute ("oversampling", oversampling.getLive());
        root->setAttribute ("offlineOversampling", oversampling.getOffline());
        root->setAttribute ("windowScale", slots.getWindowScale());

        // Placed before the loop below, which reads the stored snapshots, so the active slot is
        // saved with what was just captured.
        slots.storeLiveCaptureInActiveSlot();

        for (int slot = 0; slot < 2; ++slot)
            root->createNewChildElement (slot == 0 ? "STATE_A" : "STATE_B")
                ->addTextElement (slots.getStoredSnapshot (slot).toBase64Encoding());

        auto* uiState = root->createNewChildElement ("UISTATE");
        uiState->setAttribute ("dirtyA", flag (slots.isDirty (0)));
        uiState->setAttribute ("dirtyB", flag (slots.isDirty (1)));
        uiState->setAttribute ("hasBaselineA", flag (slots.hasBaseline (0)));
        uiState->setAttribute ("hasBaselineB", flag (slots.hasBaseline (1)));
        uiState->setAttribute ("baselineA", formatBaseline (slots.getSlotBaseline (0)));
        uiState->setAttribute ("baselineB", formatBaseline (slots.getSlotBaseline (1)));

        return root;
    }

    StateDocument::RestoreReport StateDocument::restore (const void* data, int sizeInBytes, SlotState& slots,
                                                         juce::AudioProcessorValueTreeState& parameters,
                                                         OversamplingSettings& oversampling, const PresetStore* store)
    {
        RestoreReport report;

        // Empty input gets its own reason here; otherwise parseBinary writes report.refusal itself
        // when it gives no element.
        if (data == nullptr || sizeInBytes <= 0)
        {
            report.refusal = "it is empty";
            return report;
        }

        const auto xml = XmlGate::parseBinary (data, (size_t) sizeInBytes, &report.refusal);

        if (xml == nullptr)
            return report;

        // Tags are compared ignoring case, so "toloState" is accepted; after a failed parse
        // neither branch runs, and slots and parameters stay as they were.
        if (xml->getTagName().equalsIgnoreCase ("ToloState"))
        {
            restoreToloState (*xml, slots, parameters, oversampling, report.damagedParts);
            report.used = true;
        }
        else if (xml->getTagName().equalsIgnoreCase (parameterTreeType))
        {
            restoreBareParameters (*xml, slots, parameters, oversampling, store);
            report.used = true;
        }
        else
        {
            // An unknown root leaves used false and changes nothing, and the refusal quotes the
            // tag.
            report.refusal = "its root element is <" + xml->getTagName() + ">, not a Tolo state";
        }

        return report;
    }

    juce::String StateDocument::formatBaseline (const std::vector<float>& values)
    {
        juce::StringArray texts;

        // JUCE's number formatting ignores the C locale, so a host's decimal comma cannot
        // split the list into the wrong number of pieces.
        for (auto value : values)
            texts.add (juce::String ((double) value, 9));

        return texts.joinIntoString (",");
    }

    std::optional<SlotState::Baseline> StateDocument::parseBaseline (const juce::String& text)
    {
        juce::StringArray pieces;
        // No quote characters are given, so a stray quote mark in damaged text cannot join two
        // pieces into one.
        pieces.addTokens (text, ",", {});

        // addTokens keeps empty pieces between separators ("a,,b" gives three), so a damaged
        // list never reaches the right count by accident.
        if (pieces.size() != SlotState::numTracked)
            return std::nullopt;

        SlotState::Baseline values {};

        for (int i = 0; i < SlotState::numTracked; ++i)
        {
            // Read as a stored number (refusing what is not one, which JUCE's lenient reader
            // would half read, or overflow on); anything else counts as 0.
            const auto value = SlotSnapshot::readNumber (juce::var (pieces[i]));
            // Each value is clamped to 0..1, so a stored "1.5" becomes 1; an unreadable piece
            // becomes 0 without rejecting the whole list.
            values[(size_t) i] = value ? juce::jlimit (0.0f, 1.0f, (float) *value) : 0.0f;
        }

        return values;
    }

    juce::MemoryBlock StateDocument::decodeBase64 (const juce::String& text)
    {
        juce::MemoryBlock block;
        // Text without the '.' that ends the count has no size prefix and gives an empty block.
        const auto dot = text.indexOfChar ('.');

        if (dot < 0)
            return block;

        // Each character carries six bits; a count beyond that (or negative) is damage.
        const auto declared = text.substring (0, dot).getLargeIntValue();
        // Example: "12.abcdefgh" has 8 characters after the dot, so at most 8 * 6 / 8 + 1 = 7
        // bytes; a declared 12 is refused before fromBase64Encoding would allocate it.
        const auto mostPossible = ((juce::int64) (text.length() - dot - 1) * 6) / 8 + 1;

        if (declared < 0 || declared > mostPossible)
            return block;

        block.fromBase64Encoding (text);
        return block;
    }
}
