/*
 * Provides the preset operations on top of a PresetStore and the slot state: listing and stepping,
 * loading by key, by file or from built-in factory data, saving user presets and deleting them.
 * Every load goes through loadIntoActiveSlot. It puts Bypass back as it was, and on success
 * records the preset reference and a fresh baseline for the live slot. A key with no file falls
 * back to a default preset and says which was loaded. Deletion resolves where the file really lies
 * and refuses anything outside the presets root or inside the factory folder.
 */
#include "state/PresetActions.h"
#include "core/ParameterIDs.h"
#include "state/PresetKeys.h"
#include <algorithm>
#include <filesystem>
#include <optional>

namespace tolo
{
    namespace
    {
        using namespace PresetKeys;

        bool isOn (const juce::RangedAudioParameter& parameter)
        {
            // A switch counts as on above the middle of its normalised range.
            return parameter.getValue() > 0.5f;
        }

        /** The folder as the file system sees it, with every link resolved; nullopt when it
            cannot be resolved. */
        std::optional<std::filesystem::path> resolvedFolder (const juce::File& folder)
        {
            std::error_code error;
            // canonical needs the path to exist, so a missing or unreadable folder gives an error
            // and nullopt. The name is passed as UTF-8 through u8path.
            auto path = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);

            if (error)
                return std::nullopt;

            return path;
        }

        /** The first folder name below root on the way to folder: "." for root itself, ".." or
            nothing when folder lies outside root. Both paths must be resolved. */
        juce::String topFolderBelow (const std::filesystem::path& root, const std::filesystem::path& folder)
        {
            // With root /p: a folder /p/User/a gives "User", /p itself gives ".", and /q gives
            // "..". An empty relative path means no relative route exists.
            const auto relative = folder.lexically_relative (root);
            return relative.empty() ? juce::String() : juce::String (relative.begin()->string());
        }
    }

    PresetActions::PresetActions (PresetStore& presetStore, SlotState& slotState, juce::AudioProcessorValueTreeState& tree)
        : store (presetStore), slots (slotState), parameters (tree)
    {
    }

    //==============================================================================
    juce::StringArray PresetActions::getPresetList() const
    {
        // The store's keys are sorted naturally and case-insensitively, so "Preset 2" comes before
        // "Preset 10".
        auto list = store.listPresets();

        // Stable, so keys that differ only in case keep the store's order.
        std::stable_sort (list.begin(), list.end(), [] (const juce::String& a, const juce::String& b)
                          { return a.compareNatural (b, false) < 0; });

        return list;
    }

    juce::String PresetActions::fallbackPresetKey (const juce::StringArray& presetList) const
    {
        // With an empty list, defaultKey is returned without checking for its file.
        if (presetList.isEmpty())
            return defaultKey;

        // The factory default is tried first, then the default. Each must be in the list and exist
        // on disk.
        for (const auto* preferred : { factoryDefaultKey, defaultKey })
            if (presetList.contains (preferred, true) && isPresentFile (preferred))
                return preferred;

        for (const auto& key : presetList)
            if (isPresentFile (key))
                return key;

        // When no listed key has a file, this falls back to defaultKey.
        return defaultKey;
    }

    juce::String PresetActions::steppedKey (const juce::StringArray& presetList, const juce::String& currentKey, int direction)
    {
        const auto size = presetList.size();

        if (size == 0)
            return {};

        const auto current = currentKey.trim();
        // The key is looked up ignoring case. An unknown key gives -1, which becomes 0, so
        // stepping starts from the first entry.
        const auto index = current.isEmpty() ? 0 : juce::jmax (0, presetList.indexOf (current, true));
        // The double modulo wraps in both directions. With 5 presets at index 0 and direction -1,
        // (-1 % 5 + 5) % 5 gives 4, the last one.
        return presetList[((index + direction) % size + size) % size];
    }

    PresetLoadResult PresetActions::stepPreset (int direction)
    {
        // Stepping moves from the live slot's current reference.
        return loadPreset (steppedKey (getPresetList(), slots.getPresetReference (slots.getActiveSlot()), direction));
    }

    //==============================================================================
    PresetLoadResult PresetActions::loadPreset (const juce::String& key)
    {
        PresetLoadResult result;
        result.requestedKey = key;

        // An empty key loads nothing; apart from its defaults, the result carries only the
        // requested key.
        if (key.isEmpty())
            return result;

        auto loadKey = key;
        auto file = store.getPresetFile (key);
        result.outcome = PresetLoadResult::Outcome::loaded;

        if (! isPresentFile (key))
        {
            // A bare "Default" names a user's own preset of that name; without one, the factory
            // default stands in, as it does for a new instance.
            const auto* fallback = isPresentFile (defaultKey) ? defaultKey : factoryDefaultKey;
            loadKey = fallback;
            file = store.getPresetFile (fallback);
            result.outcome = PresetLoadResult::Outcome::loadedDefaultInstead;

            // When neither default file exists, nothing is loaded, but the live slot's reference
            // still becomes defaultKey.
            if (! isPresentFile (fallback))
            {
                slots.setPresetReference (slots.getActiveSlot(), defaultKey);
                result.outcome = PresetLoadResult::Outcome::defaultMissing;
                result.loadedKey = defaultKey;
                return result;
            }
        }

        // The lambda runs inside loadIntoActiveSlot, and file, captured by reference, outlives
        // that call.
        if (const auto load = loadIntoActiveSlot ([this, &file]
                                                  { return store.loadPresetFile (file); },
                                                  loadKey);
            ! load.loaded)
        {
            // The slot keeps its old reference and baseline, because loadIntoActiveSlot returns
            // before setting them.
            result.outcome = PresetLoadResult::Outcome::refused;
            result.problem = load.problem;
            return result;
        }

        result.loadedKey = loadKey;
        return result;
    }

    PresetStore::FileLoad PresetActions::loadPresetFile (const juce::File& file, const juce::String& reference)
    {
        return loadIntoActiveSlot ([this, &file]
                                   { return store.loadPresetFile (file); },
                                   reference);
    }

    PresetStore::FileLoad PresetActions::loadPublishedFactoryPreset (const juce::String& reference)
    {
        // The reference must equal the factory prefix plus the preset's name exactly. The load
        // then reads the embedded data, not a file.
        for (const auto& preset : PresetStore::getFactoryPresets())
            if (reference == factoryPrefix + preset.name)
                return loadIntoActiveSlot ([this, &preset, &reference]
                                           { return store.loadPresetData (preset.data, preset.size, reference); },
                                           reference);

        return { false, reference + " is no factory preset" };
    }

    PresetStore::FileLoad PresetActions::loadIntoActiveSlot (const std::function<PresetStore::FileLoad()>& load, const juce::String& reference)
    {
        // A preset file carries a Bypass value of its own, but bypassing is the user's live
        // choice and never changes with the settings.
        auto* bypass = parameters.getParameter (ParamID::bypass);
        // The Bypass state is read before the load so it can be put back afterwards.
        const auto bypassWasOn = bypass != nullptr && isOn (*bypass);

        const auto loaded = load();

        if (! loaded.loaded)
            return loaded;

        // Bypass is put back only if the load changed it, as a full gesture so listeners see one
        // complete edit.
        if (bypass != nullptr && isOn (*bypass) != bypassWasOn)
        {
            bypass->beginChangeGesture();
            bypass->setValueNotifyingHost (bypassWasOn ? 1.0f : 0.0f);
            bypass->endChangeGesture();
        }

        const auto slot = slots.getActiveSlot();
        slots.setPresetReference (slot, reference);
        // The baseline is taken after Bypass is put back, so it holds the user's Bypass and not
        // the preset's.
        slots.captureBaselineFromParameters (slot);
        return loaded;
    }

    //==============================================================================
    UserPresetSaveResult PresetActions::saveUserPreset (const juce::String& typedName, ExistingPreset whenItExists)
    {
        UserPresetSaveResult result;
        // A name that is empty after sanitising saves nothing, and the default result is returned.
        const auto name = PresetStore::sanitisePresetName (typedName);

        if (name.isEmpty())
            return result;

        result.reference = userPrefix + name;

        // In keep mode an existing file is reported and left alone; otherwise the store overwrites
        // it.
        if (whenItExists == ExistingPreset::keep && isPresentFile (result.reference))
        {
            result.outcome = UserPresetSaveResult::Outcome::alreadyExists;
            return result;
        }

        result.storeResult = store.saveUserPreset (result.reference);
        result.outcome = result.storeResult.wasOk() ? UserPresetSaveResult::Outcome::saved
                                                    : UserPresetSaveResult::Outcome::storeFailed;
        return result;
    }

    PresetDeleteResult PresetActions::deletePreset (const juce::String& key)
    {
        const auto trimmed = key.trim();

        if (trimmed.isEmpty())
            return PresetDeleteResult::noKey;

        // Keys with the factory prefix are refused in any letter case, before the file system is
        // touched.
        if (trimmed.startsWithIgnoreCase (factoryPrefix))
            return PresetDeleteResult::factoryPreset;

        if (! isPresentFile (trimmed))
            return PresetDeleteResult::noSuchFile;

        // The key may reach the file by another spelling, or through a link inside the presets
        // folder; where the file really lies decides.
        const auto file = store.getPresetFile (trimmed);
        const auto root = resolvedFolder (store.getPresetsRoot());
        const auto folder = resolvedFolder (file.getParentDirectory());

        // A folder that cannot be resolved is treated as outside the presets folder.
        if (! root || ! folder)
            return PresetDeleteResult::outsidePresetsFolder;

        const auto topFolder = topFolderBelow (*root, *folder);

        // "." passes, so a file directly inside the root may be deleted.
        if (topFolder.isEmpty() || topFolder == "..")
            return PresetDeleteResult::outsidePresetsFolder;

        // Only the first folder below the root is compared with the factory folder's name,
        // ignoring case, so anything nested anywhere under it is refused too.
        if (topFolder.equalsIgnoreCase (store.getFactoryFolder().getFileName()))
            return PresetDeleteResult::insideFactoryFolder;

        return file.deleteFile() ? PresetDeleteResult::deleted : PresetDeleteResult::couldNotDelete;
    }

    //==============================================================================
    bool PresetActions::isPresentFile (const juce::String& key) const
    {
        const auto file = store.getPresetFile (key);
        // A default-constructed File, with an empty path, means the store gave no file for this
        // key.
        return file != juce::File() && file.existsAsFile();
    }
}
