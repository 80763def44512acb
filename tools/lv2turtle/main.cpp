// tolo-lv2-turtle: writes manifest.ttl, dsp.ttl, ui.ttl and presets.ttl into Tolo's LV2 bundle,
// from the same parameter set, port layout and factory presets the plug-in library is built from.
//
//   tolo-lv2-turtle BUNDLE BINARY_FILE_NAME

#include "lv2/Description.h"
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tolo-lv2-turtle BUNDLE BINARY_FILE_NAME\n";
        return 2;
    }

    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    const auto binary = juce::String::fromUTF8 (argv[2]);

    const auto factoryPresets = tolo::PresetStore::getFactoryPresets();

    const std::pair<const char*, juce::String> files[] {
        { "manifest.ttl", tolo::lv2::Description::manifest (binary, factoryPresets) },
        { "presets.ttl", tolo::lv2::Description::presets (factoryPresets) },
        { "dsp.ttl", tolo::lv2::Description::plugin() },
        { "ui.ttl", tolo::lv2::Description::ui() },
    };

    for (const auto& [name, text] : files)
    {
        const auto file = bundle.getChildFile (name);

        // Only what changed is written, so hosts watching the bundle see no needless change.
        if (file.existsAsFile() && file.loadFileAsString() == text)
            continue;

        if (! file.replaceWithText (text, false, false, "\n"))
        {
            std::cerr << "tolo-lv2-turtle: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
