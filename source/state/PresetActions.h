#pragma once

#include "state/PresetStore.h"
#include "state/SlotState.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace tolo
{
    /** How loading a preset into the active slot ended. */
    struct PresetLoadResult
    {
        enum class Outcome
        {
            loaded, // the asked-for preset is live and names the active slot
            loadedDefaultInstead, // its file was missing, so "Default" was loaded in its place
            defaultMissing, // its file and "Default" were both missing: nothing loaded, the slot says "Default"
            refused, // the file is not a Tolo preset (or cannot be read): nothing changed; problem says why
            noKey // nothing was asked for: nothing changed
        };

        Outcome outcome = Outcome::noKey;
        juce::String requestedKey; // the key that was asked for
        juce::String loadedKey; // the key the active slot now carries; empty for noKey and refused
        juce::String problem; // why a refused file was refused

        bool fellBack() const noexcept { return outcome == Outcome::loadedDefaultInstead; }
    };

    /** What to do when a user preset of the chosen name already exists. */
    enum class ExistingPreset
    {
        keep,
        replace
    };

    /** How saving a typed name as a user preset ended. */
    struct UserPresetSaveResult
    {
        enum class Outcome
        {
            saved,
            invalidName, // the name cleans to nothing usable as a file name
            alreadyExists, // a preset of that name exists and was kept
            storeFailed // the store refused or failed; storeResult says why
        };

        Outcome outcome = Outcome::invalidName;
        juce::String reference; // "User/" and the cleaned name; empty for invalidName
        PresetSaveResult storeResult; // the store's code and message; success unless storeFailed

        bool wasSaved() const noexcept { return outcome == Outcome::saved; }
    };

    /** Why a preset was or was not deleted. */
    enum class PresetDeleteResult
    {
        deleted,
        noKey, // the key is empty or only white space
        factoryPreset, // the key names a factory preset
        noSuchFile, // the key resolves to no file, or to a folder
        outsidePresetsFolder, // the file does not lie inside the presets root
        insideFactoryFolder, // the file lies in the factory folder, whatever the key's spelling
        couldNotDelete // the file system refused
    };

    /** What the editor and the renderer do with presets, without any GUI: the sorted list, the
        fallback choice, stepping through the list, loading into the active slot (the live
        Bypass is kept, the slot is named after the preset and takes it as its baseline), saving
        a typed name as a user preset and deleting a preset. Message thread only. */
    class PresetActions
    {
    public:
        PresetActions (PresetStore& presetStore, SlotState& slotState, juce::AudioProcessorValueTreeState& tree);

        /** Every preset reference the store lists, in natural order ignoring case (runs of
            digits compare by value, so "Take 2" comes before "Take 10"). */
        juce::StringArray getPresetList() const;

        /** The preset to fall back on for this list: "Factory/Default" when listed and present,
            else "Default" when listed and present, else the first listed key whose file is
            present, else "Default". */
        juce::String fallbackPresetKey (const juce::StringArray& presetList) const;
        juce::String fallbackPresetKey() const { return fallbackPresetKey (getPresetList()); }

        /** The key before (direction -1) or after (+1) currentKey in the list, wrapping at both
            ends. An empty current key counts from the first entry, as does one not in the list
            (compared ignoring case). Empty only for an empty list. */
        static juce::String steppedKey (const juce::StringArray& presetList, const juce::String& currentKey, int direction);

        /** Loads the preset before or after the active slot's, in the order of getPresetList. */
        PresetLoadResult stepPreset (int direction);

        /** Loads a preset by key into the active slot, or "Default" when its file is missing. */
        PresetLoadResult loadPreset (const juce::String& key);

        /** Loads a given preset file into the active slot under the given reference. Returns
            false, changing nothing, when the file does not exist. */
        PresetStore::FileLoad loadPresetFile (const juce::File& file, const juce::String& reference);

        /** Loads a factory preset ("Factory/Kick Snappy") into the active slot as it was built
            into the plug-in and published in hosts' own preset menus, whatever its file now
            holds, so the slot agrees with the values the host sets beside it. Otherwise as
            loadPreset; a name no factory preset has changes nothing. */
        PresetStore::FileLoad loadPublishedFactoryPreset (const juce::String& reference);

        /** Saves the live settings as the user preset named by the cleaned-up typed name. */
        UserPresetSaveResult saveUserPreset (const juce::String& typedName, ExistingPreset whenItExists);

        /** Deletes a user preset's file. Factory presets, and anything outside the presets
            root or inside its factory folder, are never deleted, however the key is written. */
        PresetDeleteResult deletePreset (const juce::String& key);

    private:
        bool isPresentFile (const juce::String& key) const;
        PresetStore::FileLoad loadIntoActiveSlot (const std::function<PresetStore::FileLoad()>& load, const juce::String& reference);

        PresetStore& store;
        SlotState& slots;
        juce::AudioProcessorValueTreeState& parameters;

        JUCE_DECLARE_NON_COPYABLE (PresetActions)
    };
}
