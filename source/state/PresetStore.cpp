/*
 * Maps preset references to files under a presets root, reads preset XML into the parameter tree,
 * and writes user presets and compiled-in factory presets to disk. Loading passes a regular file's
 * bytes through the XML gate, checks the root tag, notes values of older parameter ids, replaces
 * the parameter state and then applies the conversions and defaults older files need. Saving
 * copies the live state to XML and hands it to replaceFileContents, so the target changes only in
 * one step. Listing walks the folders by hand to limit depth and links. Factory installation runs
 * once per process, guarded by a process-wide flag.
 */
#include "state/PresetStore.h"
#include "BinaryData.h"
#include "core/ParameterDefaults.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "core/RatioTable.h"
#include "state/FileReplacement.h"
#include "state/PresetKeys.h"
#include "state/SafeFileRead.h"
#include "state/SlotSnapshot.h"
#include "state/XmlGate.h"
#include <cmath>
#include <cstring>

namespace tolo
{
    namespace
    {
        // The first store in a process installs the factory presets; later ones only look.
        std::atomic<bool> factoryPresetsInstalledThisProcess { false };

        // Buffer sizes handed to replaceFileContents: the first for user preset saves, the second
        // for factory files.
        constexpr size_t presetWriteBufferSize = 32768;
        constexpr size_t factoryWriteBufferSize = 8192;

        bool lacksWriteAccess (const juce::File& target)
        {
            // An existing file is checked itself; a file not yet there is checked through the
            // folder it would be created in.
            return ! (target.existsAsFile() ? target : target.getParentDirectory()).hasWriteAccess();
        }

        bool ensureFolder (const juce::File& folder)
        {
            return folder.isDirectory() || folder.createDirectory().wasOk();
        }

        /** A child path that JUCE never reads as absolute (a leading "~" would otherwise name a
            home folder); the caller still checks that the result lies inside the folder. */
        juce::File childOf (const juce::File& folder, const juce::String& relativePath)
        {
            return folder.getChildFile ("./" + relativePath);
        }

        /** True when the file is a regular file holding exactly these bytes. */
        bool holdsExactly (const juce::File& file, const void* data, size_t size)
        {
            // A missing, non-regular or unreadable file yields no data and counts as different, so
            // the caller then writes it.
            const auto read = readRegularFile (file, (juce::int64) size);
            return read.data && read.data->getSize() == size && std::memcmp (read.data->getData(), data, size) == 0;
        }

        bool writeFactoryFile (const juce::File& target, const void* data, size_t size)
        {
            // Refuses before any temporary file is tried when the folder cannot be made or written
            // to.
            if (! ensureFolder (target.getParentDirectory()) || lacksWriteAccess (target))
                return false;

            // Hidden, so a listing of the factory folder never shows a half-written preset.
            const FileReplacementOptions options { true, factoryWriteBufferSize };

            // Success needs both a completed replacement and a non-empty file afterwards.
            return replaceFileContents (target, data, size, options).wasOk()
                   && target.existsAsFile() && target.getSize() > 0;
        }

        /** The ratio choice for an old free ratio value: SMASH from 50 up, else the nearest
            plain ratio, ties going to the gentler one. */
        int ratioIndexForLegacyValue (double ratio)
        {
            constexpr double smashFrom = 50.0;
            // Example: 50 or 60 gives the SMASH index, while 4.2 gives whatever nearestPlainIndex
            // picks for 4.2.
            return ratio >= smashFrom ? RatioTable::smashIndex : RatioTable::nearestPlainIndex (ratio);
        }

        // Records the values of older parameter ids found anywhere in a preset, and whether
        // threshold and knee type appear at all.
        struct LegacyFindings
        {
            std::optional<bool> clipperOn;
            std::optional<double> inGain, outGain, ratioFloat;
            bool sawThreshold = false, sawKneeType = false;

            void collect (const juce::XmlElement& element)
            {
                // Elements without an id are skipped here, but their children are still walked
                // below.
                if (element.getTagName().equalsIgnoreCase ("PARAM") && element.hasAttribute ("id"))
                {
                    const auto& id = element.getStringAttribute ("id");

                    // An old value that is not a finite number is ignored, as if the file
                    // did not hold it, so it can never reach a parameter.
                    const auto value = SlotSnapshot::readNumber (element.getStringAttribute ("value"));

                    // A Clipper value above 0.5 means on, so 1 gives true and 0.3 gives false; an
                    // unreadable value clears it again.
                    if (id == "Clipper")
                        clipperOn = value ? std::optional<bool> (*value > 0.5) : std::nullopt;
                    else if (id == "InGain")
                        inGain = value;
                    else if (id == "OutGain")
                        outGain = value;
                    else if (id == "RatioFloat")
                        ratioFloat = value;
                    else if (id == ParamID::threshold)
                        sawThreshold = true;
                    else if (id == ParamID::kneeType)
                        sawKneeType = true;
                }

                // Walks every descendant depth first, so PARAM elements nested at any level count;
                // when an id repeats, the last one visited wins.
                for (auto* child : element.getChildIterator())
                    collect (*child);
            }
        };

        void setInUnits (juce::AudioProcessorValueTreeState& parameters, const char* id, float value)
        {
            // An id the tree does not know is ignored; the value in real units is mapped to 0..1
            // and the host is told.
            if (auto* parameter = parameters.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        bool isReservedDeviceName (const juce::String& text)
        {
            // Only the part before the first dot counts, in upper case: "con.txt" and "Com1" are
            // reserved, while "COM0" and "COM10" are not.
            const auto stem = text.upToFirstOccurrenceOf (".", false, false).toUpperCase();

            if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
                return true;

            return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
                   && stem.getLastCharacter() >= '1' && stem.getLastCharacter() <= '9';
        }

        juce::String dropTrailingDotsAndSpaces (juce::String text)
        {
            // Example: "Take.. " becomes "Take"; the final trim also strips other white space.
            while (text.endsWithChar ('.') || text.endsWithChar (' '))
                text = text.dropLastCharacters (1);

            return text.trim();
        }

        bool isUnusableName (const juce::String& text)
        {
            // "." and ".." would name the folder itself or its parent.
            return text.isEmpty() || text == "." || text == "..";
        }
    }

    // presetsRoot nests productFolderName between a fixed folder and "Presets" under baseFolder;
    // Factory and User sit directly inside it.
    PresetStore::PresetStore (juce::AudioProcessorValueTreeState& tree, const juce::String& productFolderName,
                              const juce::File& baseFolder)
        : parameters (tree),
          presetsRoot (baseFolder.getChildFile ("qorDSP").getChildFile (productFolderName).getChildFile ("Presets")),
          factoryFolder (presetsRoot.getChildFile ("Factory")),
          userFolder (presetsRoot.getChildFile ("User"))
    {
        // Failures are not reported here: later operations fail on their own checks.
        for (const auto& folder : { presetsRoot, factoryFolder, userFolder })
            ensureFolder (folder);

        // Runs after the folders are made, so installing finds its target folder in place.
        installFactoryPresetsOncePerProcess();
    }

    juce::File PresetStore::getDefaultBaseFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    //==============================================================================
    juce::File PresetStore::getPresetFile (const juce::String& reference) const
    {
        // Example: " \User\My Take.qor " becomes "User/My Take" once the extension is removed
        // below.
        auto path = reference.trim().replace ("\\", "/");

        // The extension is matched ignoring case, so ".QOR" is removed as well.
        if (path.endsWithIgnoreCase (extension))
            path = path.substring (0, path.lastIndexOfIgnoreCase (extension)).trim();

        while (path.startsWithChar ('/'))
            path = path.substring (1);

        while (path.contains ("//"))
            path = path.replace ("//", "/");

        // Any "..", even inside a name such as "a..b", and any colon give an empty File.
        if (path.isEmpty() || path.contains ("..") || path.containsChar (':'))
            return {};

        // A bare name prefers an existing user file: "My Take" gives User/My Take.qor when that
        // file exists, else presetsRoot/My Take.qor.
        if (! path.containsChar ('/'))
        {
            const auto inUserFolder = childOf (userFolder, path + extension);

            if (inUserFolder.existsAsFile() && inUserFolder.isAChildOf (userFolder))
                return inUserFolder;
        }

        const auto candidate = childOf (presetsRoot, path + extension);
        // The final check against the root catches any path that still resolves outside it.
        return candidate.isAChildOf (presetsRoot) ? candidate : juce::File();
    }

    PresetStore::FileLoad PresetStore::loadPresetFile (const juce::File& file)
    {
        // An empty File is what getPresetFile returns for a refused reference.
        if (file == juce::File())
            return { false, "no preset file" };

        // Only a regular file of a preset's size is read, and only through the XML gate: a
        // preset can never make Tolo read another file or wait on a pipe.
        const auto read = readRegularFile (file, (juce::int64) XmlGate::maxBytes);

        // The reader's own reason is passed on unchanged.
        if (! read.data)
            return { false, read.problem };

        return loadPresetData (read.data->getData(), read.data->getSize(), file.getFullPathName());
    }

    PresetStore::FileLoad PresetStore::loadPresetData (const void* data, size_t size, const juce::String& source)
    {
        juce::String refusal;
        const auto xml = XmlGate::parse (static_cast<const char*> (data), size, &refusal);

        if (xml == nullptr)
            return { false, source + " is not a Tolo preset: " + refusal };

        // Any other root would turn the parameter tree into that type and spoil every
        // snapshot and save that follows, or reset values it does not name.
        if (! xml->getTagName().equalsIgnoreCase (parameterTreeType))
            return { false, source + " is not a Tolo preset: its root element is <" + xml->getTagName() + ">" };

        // Findings come from the raw XML before any state is replaced, so they reflect the file
        // alone.
        LegacyFindings legacy;
        legacy.collect (*xml);

        // The tag may differ in case in older files; the tree keeps the parameter tree's type.
        juce::ValueTree tree (parameterTreeType);
        tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
        // Dropped here and before every save, so a preset never carries this property in either
        // direction.
        tree.removeProperty ("isStateA", nullptr);
        SlotSnapshot::sanitiseValues (tree, parameters);
        parameters.replaceState (tree); // takes the tree's lock and clears any undo history

        // Applied after replaceState, so these values override whatever the replaced tree set,
        // each notifying the host.
        if (legacy.clipperOn)
            setInUnits (parameters, ParamID::safeLimiterMode, *legacy.clipperOn ? 1.0f : 0.0f);

        // Old gains are clamped to -30..30, so 40 becomes 30.
        if (legacy.inGain)
            setInUnits (parameters, ParamID::inputGain, (float) juce::jlimit (-30.0, 30.0, *legacy.inGain));

        if (legacy.outGain)
            setInUnits (parameters, ParamID::outputGain, (float) juce::jlimit (-30.0, 30.0, *legacy.outGain));

        if (legacy.ratioFloat)
            setInUnits (parameters, ParamID::ratio, (float) ratioIndexForLegacyValue (*legacy.ratioFloat));

        // Files that never named threshold or knee type get their defaults set explicitly,
        // whatever the replaced state left.
        if (! legacy.sawThreshold)
            setInUnits (parameters, ParamID::threshold, ParamDefault::threshold);

        if (! legacy.sawKneeType)
            setInUnits (parameters, ParamID::kneeType, ParamDefault::kneeType);

        return { true, {} };
    }

    //==============================================================================
    PresetSaveResult PresetStore::saveUserPreset (const juce::String& reference)
    {
        // The prefix is matched with case, so "user/x" is refused.
        if (! reference.startsWith (PresetKeys::userPrefix))
            return PresetSaveResult::fail (PresetSaveResult::invalidTarget, "Preset target must be inside User/.");

        const auto file = getPresetFile (reference);

        // The file must also lie inside the user folder once resolved, not merely be spelled with
        // the prefix.
        if (file == juce::File() || ! file.isAChildOf (userFolder))
            return PresetSaveResult::fail (PresetSaveResult::invalidTarget, "Invalid user preset path.");

        if (auto result = writePresetFile (file); ! result.wasOk())
            return result;

        if (! file.existsAsFile() || file.getSize() <= 0)
            return PresetSaveResult::fail (PresetSaveResult::commitFailed, "Preset file missing after save.");

        return PresetSaveResult::ok();
    }

    PresetSaveResult PresetStore::preparePresetTarget (const juce::File& file)
    {
        // Folder creation comes first, so the access check can then test the folder itself.
        if (! ensureFolder (file.getParentDirectory()))
            return PresetSaveResult::fail (PresetSaveResult::cannotCreateFolder, "Failed to create preset parent directory.");

        if (lacksWriteAccess (file))
            return PresetSaveResult::fail (PresetSaveResult::accessDenied, "Write access denied for preset target.");

        return PresetSaveResult::ok();
    }

    PresetSaveResult PresetStore::writePresetFile (const juce::File& file)
    {
        if (auto prepared = preparePresetTarget (file); ! prepared.wasOk())
            return prepared;

        // Serialises a copy of the live state, without the same property loading drops.
        auto tree = parameters.copyState();
        tree.removeProperty ("isStateA", nullptr);
        const auto xml = tree.createXml();

        if (xml == nullptr)
            return PresetSaveResult::fail (PresetSaveResult::cannotSerialise, "Could not serialise preset state.");

        juce::MemoryOutputStream text;
        // The whole text is built in memory first, so replaceFileContents receives a single
        // buffer.
        xml->writeTo (text);

        // The target changes only once the whole text is on disk beside it.
        const FileReplacementOptions options { false, presetWriteBufferSize };

        // Each failure maps to its own save code; only a replaced file goes on to the final check.
        switch (replaceFileContents (file, text.getData(), text.getDataSize(), options).outcome)
        {
            case FileReplacement::Outcome::replaced:
                break;
            case FileReplacement::Outcome::cannotOpenTemporaryFile:
                return PresetSaveResult::fail (PresetSaveResult::cannotOpenTemporaryFile, "Failed to open temporary preset file.");
            case FileReplacement::Outcome::writeFailed:
                return PresetSaveResult::fail (PresetSaveResult::writeFailed, "Failed while writing temporary preset file.");
            case FileReplacement::Outcome::cannotMoveOverTarget:
                return PresetSaveResult::fail (PresetSaveResult::commitFailed, "Failed to replace preset target with temporary file.");
        }

        if (! file.existsAsFile() || file.getSize() <= 0)
            return PresetSaveResult::fail (PresetSaveResult::commitFailed, "Preset file missing after commit.");

        return PresetSaveResult::ok();
    }

    //==============================================================================
    void PresetStore::collectPresets (const juce::File& folder, int depth, juce::StringArray& references) const
    {
        // Links to folders are never followed (one pointing back up would loop for ever), nor
        // links that lead out of the presets root; only regular files count, so a pipe named
        // like a preset is never opened.
        constexpr int deepestFolder = 8;

        // The iterator is not recursive; recursion is done by hand so links and depth can be
        // controlled.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto& file = entry.getFile();

            if (entry.isDirectory())
            {
                // Depth is 0 for the root, so folders down to depth 8 are read and anything below
                // them is skipped.
                if (! file.isSymbolicLink() && depth < deepestFolder)
                    collectPresets (file, depth + 1, references);

                continue;
            }

            // The extension is matched with case here, so a ".QOR" file is not listed.
            if (! file.getFileName().endsWith (extension) || ! isRegularFile (file))
                continue;

            // A linked file is listed only when its target lies inside the presets root.
            if (file.isSymbolicLink() && ! file.getLinkedTarget().isAChildOf (presetsRoot))
                continue;

            // Example: presetsRoot/User/My Take.qor becomes "User/My Take", with backslashes
            // turned into slashes.
            references.add (file.getRelativePathFrom (presetsRoot).upToLastOccurrenceOf (extension, false, false).replace ("\\", "/"));
        }
    }

    juce::StringArray PresetStore::listPresets() const
    {
        juce::StringArray references;
        collectPresets (presetsRoot, 0, references);
        // The true argument makes the sort ignore case.
        references.sort (true);
        return references;
    }

    juce::String PresetStore::sanitisePresetName (const juce::String& typedName)
    {
        // Example: "  My:Take?.qor " loses the extension, becomes "My Take " after replacement,
        // then "My Take".
        auto text = typedName.trim();

        if (text.endsWithIgnoreCase (extension))
            text = text.dropLastCharacters (4).trim();

        juce::String replaced;

        // Control characters and characters that file names cannot hold become spaces.
        for (auto c : text)
            replaced += (c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c)) ? juce::juce_wchar (' ') : c;

        text = replaced.trim();

        // Runs of spaces are collapsed until none remain, so "a    b" becomes "a b".
        while (text.contains ("  "))
            text = text.replace ("  ", " ");

        text = dropTrailingDotsAndSpaces (text.trim());

        if (isUnusableName (text))
            return {};

        constexpr int maxLength = 64;

        // Names are cut to 64 characters, then trailing dots and spaces are dropped again, since
        // the cut may expose some.
        if (text.length() > maxLength)
            text = dropTrailingDotsAndSpaces (text.substring (0, maxLength).trim());

        // Checked again because truncating could leave a bare dot or a reserved device name.
        if (isUnusableName (text) || isReservedDeviceName (text))
            return {};

        return text;
    }

    //==============================================================================
    std::vector<PresetStore::FactoryPreset> PresetStore::getFactoryPresets()
    {
        std::vector<FactoryPreset> presets;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const auto* resourceName = BinaryData::namedResourceList[i];
            // Keeps only the file name after the last backslash of the resource's original path.
            const auto fileName = juce::String (BinaryData::getNamedResourceOriginalFilename (resourceName))
                                      .fromLastOccurrenceOf ("\\", false, false);
            int size = 0;
            const auto* data = BinaryData::getNamedResource (resourceName, size);

            // Only non-empty resources whose name ends in the extension count; the name drops the
            // extension's length.
            if (fileName.endsWithIgnoreCase (extension) && data != nullptr && size > 0)
                presets.push_back ({ fileName.dropLastCharacters ((int) std::strlen (extension)), data, (size_t) size });
        }

        return presets;
    }

    bool PresetStore::installFactoryPresetsOncePerProcess()
    {
        // exchange returns the earlier value, so only the first call in the process sees false and
        // installs.
        if (factoryPresetsInstalledThisProcess.exchange (true))
            return getPresetFile (PresetKeys::factoryDefaultKey).existsAsFile();

        return installFactoryPresets();
    }

    bool PresetStore::installFactoryPresets()
    {
        const auto defaultFile = getPresetFile (PresetKeys::factoryDefaultKey);

        // An unusable default path or a folder that cannot be made means nothing is installed.
        if (defaultFile == juce::File() || ! ensureFolder (defaultFile.getParentDirectory()))
            return false;

        const auto folder = defaultFile.getParentDirectory();
        auto defaultInPlace = false;

        for (const auto& preset : getFactoryPresets())
        {
            // Every factory file goes into the folder holding the default file.
            const auto target = folder.getChildFile (preset.name + extension);
            // The default is recognised ignoring case.
            const auto isDefault = preset.name.equalsIgnoreCase ("Default");

            // The default is put back whenever it differs from the built-in one, the others only
            // when missing, so a user's edits to them survive. A file that already holds the
            // right bytes is not written again: its time stamp stays, and file-sync tools and
            // backups see no change.
            if (isDefault)
            {
                // Comparing first avoids a write when the bytes already match; either path leaves
                // the default in place.
                if (holdsExactly (target, preset.data, preset.size) || writeFactoryFile (target, preset.data, preset.size))
                    defaultInPlace = true;
            }
            else if (! target.existsAsFile())
            {
                // A failed write of a non-default preset is ignored and does not change the
                // result.
                writeFactoryFile (target, preset.data, preset.size);
            }
        }

        return defaultInPlace;
    }
}
