#pragma once

#include <juce_core/juce_core.h>

namespace tolo
{
    /** The outcome of saving a preset: code 0 with an empty message is success, 1 to 7 name
        the step that failed. The editor turns the code into its own wording. */
    struct PresetSaveResult
    {
        enum Code
        {
            success = 0,
            invalidTarget = 1,
            cannotCreateFolder = 2,
            accessDenied = 3,
            cannotOpenTemporaryFile = 4,
            writeFailed = 5,
            commitFailed = 6,
            cannotSerialise = 7
        };

        Code code = success;
        juce::String message;

        bool wasOk() const noexcept { return code == success; }

        static PresetSaveResult ok() { return {}; }
        static PresetSaveResult fail (Code code, const juce::String& message) { return { code, message }; }
    };
}
