#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The source folders form layers: the LV2 format on top, then plugin, then editor and dialogs,
// then state, engine and core at the bottom. A folder may include its own layer and the layers below it, never
// one above, and the engine, which runs on the audio thread, never includes JUCE's GUI.

namespace
{
    int layerOf (const juce::String& folder)
    {
        if (folder == "core")
            return 0;
        if (folder == "engine")
            return 1;
        if (folder == "state")
            return 2;
        if (folder == "editor" || folder == "dialogs")
            return 3;
        if (folder == "plugin")
            return 4;
        if (folder == "lv2")
            return 5;
        return -1;
    }

    /** What is wrong with one include of a file in the given folder; empty when it is allowed. */
    juce::String checkInclude (const juce::String& folder, const juce::String& included, bool angled)
    {
        if (angled)
            return folder == "engine" && included.startsWith ("juce_gui_") ? "the engine includes JUCE's GUI: " + included
                                                                           : juce::String();

        const auto includedFolder = included.upToFirstOccurrenceOf ("/", false, false);
        const auto from = layerOf (folder);
        const auto to = layerOf (includedFolder);

        if (included.startsWith ("../"))
            return "relative include " + included;

        if (from >= 0 && to > from)
            return folder + " includes a higher layer: " + included;

        return {};
    }

    juce::StringArray violationsIn (const juce::File& sourceRoot)
    {
        juce::StringArray violations;

        for (const auto& entry : juce::RangedDirectoryIterator (sourceRoot, true, "*.h;*.cpp;*.in", juce::File::findFiles))
        {
            const auto file = entry.getFile();
            const auto folder = file.getParentDirectory().getFileName();

            for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            {
                const auto trimmed = line.trim();

                if (! trimmed.startsWith ("#include"))
                    continue;

                const auto target = trimmed.fromFirstOccurrenceOf ("#include", false, false).trim();
                const auto angled = target.startsWithChar ('<');
                const auto included = target.substring (1).upToFirstOccurrenceOf (angled ? ">" : "\"", false, false);

                if (const auto problem = checkInclude (folder, included, angled); problem.isNotEmpty())
                    violations.add (file.getRelativePathFrom (sourceRoot) + ": " + problem);
            }
        }

        return violations;
    }
}

TEST (Layering, TheRuleRefusesUpwardIncludesAndTheEnginesGui)
{
    struct Case
    {
        const char* folder;
        const char* included;
        bool angled;
        bool allowed;
    };

    const Case cases[] {
        { "engine", "core/DevTuning.h", false, true },
        { "engine", "engine/Biquad.h", false, true },
        { "engine", "state/SlotState.h", false, false },
        { "engine", "editor/Palette.h", false, false },
        { "engine", "dialogs/InfoPanel.h", false, false },
        { "engine", "plugin/ToloAudioProcessor.h", false, false },
        { "engine", "juce_gui_basics/juce_gui_basics.h", true, false },
        { "engine", "juce_audio_basics/juce_audio_basics.h", true, true },
        { "state", "engine/MeterValues.h", false, true },
        { "state", "editor/BarButton.h", false, false },
        { "state", "dialogs/QorDialog.h", false, false },
        { "core", "engine/CompressorEngine.h", false, false },
        { "editor", "dialogs/CornerPath.h", false, true },
        { "dialogs", "editor/BarButton.h", false, true },
        { "editor", "plugin/ToloAudioProcessor.h", false, false },
        { "plugin", "editor/BarButton.h", false, true },
        { "plugin", "lv2/PluginInstance.h", false, false },
        { "lv2", "plugin/ToloAudioProcessor.h", false, true },
        { "state", "../engine/MeterValues.h", false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (checkInclude (c.folder, c.included, c.angled).isEmpty(), c.allowed) << c.folder << " -> " << c.included;
}

TEST (Layering, NoSourceFolderIncludesALayerAboveIt)
{
    const juce::File sourceRoot (TOLO_SOURCE_DIR);
    ASSERT_TRUE (sourceRoot.getChildFile ("engine").isDirectory()) << TOLO_SOURCE_DIR;

    const auto violations = violationsIn (sourceRoot);
    EXPECT_TRUE (violations.isEmpty()) << violations.joinIntoString ("\n");
}
