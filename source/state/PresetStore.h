#pragma once

#include "state/PresetSaveResult.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace tolo
{
    /** Everything about preset files: the folders under the user's application-data folder,
        how a preset reference ("Factory/Default", "User/My Take" or a bare name) becomes a
        file, reading a preset into the parameters (with the conversions older files need),
        writing a user preset without ever leaving a half-written file, listing, cleaning typed
        names, and installing the compiled-in factory presets. Used on the message thread. */
    class PresetStore
    {
    public:
        static constexpr const char* extension = ".qor";

        /** Makes the presets root, its Factory and User folders, and installs the factory
            presets when it is the first store in the process. baseFolder is the per-user
            application-data folder unless a test gives another. */
        PresetStore (juce::AudioProcessorValueTreeState& tree, const juce::String& productFolderName,
                     const juce::File& baseFolder = getDefaultBaseFolder());

        static juce::File getDefaultBaseFolder();

        const juce::File& getPresetsRoot() const noexcept { return presetsRoot; }
        const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
        const juce::File& getUserFolder() const noexcept { return userFolder; }

        /** The file a reference names; an empty File when the reference is unusable or would
            lead outside the presets root. */
        juce::File getPresetFile (const juce::String& reference) const;

        /** What loading a preset file did: loaded, or the reason nothing changed. */
        struct FileLoad
        {
            bool loaded = false;
            juce::String problem;
        };

        /** Reads a preset file into the parameters, with the conversions older files need;
            changes nothing for a missing, unreadable or foreign file, and says why. */
        FileLoad loadPresetFile (const juce::File& file);

        /** Loads a preset's bytes, as read from a file, into the parameters; source names them
            in the reason a refusal gives. */
        FileLoad loadPresetData (const void* data, size_t size, const juce::String& source);

        /** Saves the live parameters under a reference that starts with "User/". */
        PresetSaveResult saveUserPreset (const juce::String& reference);

        /** Writes the live parameters to a temporary file next to the target and moves it over
            the target, so a failure leaves any previous file untouched. */
        PresetSaveResult writePresetFile (const juce::File& file);

        /** Creates the target's folder when missing and checks write access. */
        static PresetSaveResult preparePresetTarget (const juce::File& file);

        /** Every preset reference under the presets root, sorted ignoring case. */
        juce::StringArray listPresets() const;

        /** The user-folder file stem for a typed name; empty when the name cannot be used. */
        static juce::String sanitisePresetName (const juce::String& typedName);

        /** A preset compiled into the plug-in: its name ("Kick Snappy") and its file's bytes. */
        struct FactoryPreset
        {
            juce::String name;
            const char* data = nullptr;
            size_t size = 0;
        };

        /** The factory presets compiled into the plug-in, in the order they were compiled in. */
        static std::vector<FactoryPreset> getFactoryPresets();

        /** Writes the compiled-in factory presets into the factory folder: the default when it
            is missing or differs, the others only where missing, so a user's edits to them
            survive; a file already right is not touched. Returns whether the factory default
            is in place. */
        bool installFactoryPresets();

        /** The first call in a process installs the factory presets; every later call, from any
            store, only returns whether the factory default file is there. Construction goes
            through here, so opening another instance of the plug-in writes nothing. */
        bool installFactoryPresetsOncePerProcess();

    private:
        void collectPresets (const juce::File& folder, int depth, juce::StringArray& references) const;

        juce::AudioProcessorValueTreeState& parameters;
        const juce::File presetsRoot, factoryFolder, userFolder;

        JUCE_DECLARE_NON_COPYABLE (PresetStore)
    };
}
