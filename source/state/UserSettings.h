#pragma once

#include <juce_core/juce_core.h>

namespace tolo
{
    /** What the user chose once for every new instance, kept in the per-user folder beside the
        presets: for now the size new windows open at. Message thread. */
    class UserSettings
    {
    public:
        /** The settings file in the folder that holds the presets' folder. */
        explicit UserSettings (const juce::File& productFolder);

        /** The window size new instances open at, in percent; 100 until the user chose. */
        int getDefaultWindowScale() const;
        void setDefaultWindowScale (int percent);

        const juce::File& getFile() const noexcept { return file; }

    private:
        const juce::File file;

        JUCE_DECLARE_NON_COPYABLE (UserSettings)
    };
}
