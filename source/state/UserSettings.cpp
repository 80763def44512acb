/*
 * Stores the default window size for new instances in Settings.xml in the given folder. Each get
 * reads and checks the file anew, and set rewrites the whole file only for a valid choice that
 * differs from what is read.
 */
#include "state/UserSettings.h"
#include "state/FileReplacement.h"
#include "state/SafeFileRead.h"
#include "state/WindowScale.h"
#include "state/XmlGate.h"

namespace tolo
{
    namespace
    {
        constexpr const char* rootTag = "ToloSettings";
        constexpr const char* windowScaleAttribute = "windowScale";
        constexpr juce::int64 largestSettingsFile = 64 * 1024;
    }

    UserSettings::UserSettings (const juce::File& productFolder)
        : file (productFolder.getChildFile ("Settings.xml"))
    {
    }

    int UserSettings::getDefaultWindowScale() const
    {
        // The file is the user's to edit: read it as carefully as a preset.
        if (const auto read = readRegularFile (file, largestSettingsFile); read.data.has_value())
            if (const auto xml = XmlGate::parse (static_cast<const char*> (read.data->getData()), read.data->getSize());
                xml != nullptr && xml->hasTagName (rootTag))
                if (const auto percent = xml->getIntAttribute (windowScaleAttribute); WindowScale::isChoice (percent))
                    return percent;

        // Reached when the file is missing or unreadable, XmlGate refuses it, its root has another
        // tag, or it names a size that is not a choice, such as 110.
        return WindowScale::defaultPercent;
    }

    void UserSettings::setDefaultWindowScale (int percent)
    {
        // A value equal to the stored one is skipped, so the file is not rewritten for nothing.
        if (! WindowScale::isChoice (percent) || percent == getDefaultWindowScale())
            return;

        juce::XmlElement xml (rootTag);
        xml.setAttribute (windowScaleAttribute, percent);

        // A failure to write leaves the previous default; nothing else depends on it.
        const auto text = xml.toString();
        file.getParentDirectory().createDirectory();
        replaceFileContents (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}
