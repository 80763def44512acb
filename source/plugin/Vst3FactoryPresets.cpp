#include "plugin/Vst3FactoryPresets.h"
#include "core/PluginIdentity.h"
#include "state/FileReplacement.h"
#include "state/PresetKeys.h"
#include "state/PresetStore.h"
#include "state/SafeFileRead.h"
#include "state/StateDocument.h"

#include <atomic>

namespace Vst3FactoryPresets
{
    namespace
    {
        // The words of the VST3 preset file: its header, the component's state and the list of
        // chunks at the end, all integers little-endian.
        constexpr int headerVersion = 1;
        constexpr int classIdLength = 32;

        // JUCE's VST3 wrapper derives the processor component's class from these two words and
        // the plug-in's manufacturer and plug-in codes.
        constexpr juce::uint32 componentClassWord1 = 0xABCDEF01;
        constexpr juce::uint32 componentClassWord2 = 0x9182FAEB;

        constexpr juce::int64 largestPresetFile = 64 * 1024;

        std::atomic<bool> installedThisProcess { false };
    }

    juce::File getFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".vst3/presets")
            .getChildFile (tolo::identity::manufacturer)
            .getChildFile (tolo::identity::name);
    }

    juce::String componentClassId()
    {
        return juce::String::formatted ("%08X%08X%08X%08X", componentClassWord1, componentClassWord2,
                                        (juce::uint32) tolo::identity::manufacturerCode, (juce::uint32) tolo::identity::pluginCode);
    }

    juce::MemoryBlock presetFile (const juce::String& classId, const juce::MemoryBlock& componentState)
    {
        juce::MemoryOutputStream out;
        const auto headerSize = 4 + 4 + classIdLength + 8;
        const auto listOffset = (juce::int64) headerSize + (juce::int64) componentState.getSize();

        out.write ("VST3", 4);
        out.writeInt (headerVersion);
        out.write (classId.paddedRight ('0', classIdLength).substring (0, classIdLength).toRawUTF8(), classIdLength);
        out.writeInt64 (listOffset);

        out.write (componentState.getData(), componentState.getSize());

        out.write ("List", 4);
        out.writeInt (1);
        out.write ("Comp", 4);
        out.writeInt64 (headerSize);
        out.writeInt64 ((juce::int64) componentState.getSize());

        return out.getMemoryBlock();
    }

    void installOncePerProcess()
    {
        if (installedThisProcess.exchange (true))
            return;

        const auto folder = getFolder();

        // A folder that cannot be made means no presets in hosts' menus; the browser has them.
        if (! folder.createDirectory())
            return;

        const auto classId = componentClassId();

        for (const auto& preset : tolo::PresetStore::getFactoryPresets())
        {
            const auto bytes = presetFile (classId, tolo::StateDocument::createPresetChoice (tolo::PresetKeys::factoryPrefix + preset.name));
            const auto file = folder.getChildFile (preset.name + ".vstpreset");

            // Read as carefully as a preset file: whatever stands there is the user's.
            if (const auto existing = tolo::readRegularFile (file, largestPresetFile); existing.data != bytes)
                tolo::replaceFileContents (file, bytes);
        }
    }
}
