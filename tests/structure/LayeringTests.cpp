/*
 * Checks the rule that the source folders form layers by reading include lines as text, with no
 * compiler involved. checkInclude judges one include against the layer order held in layerOf.
 * violationsIn walks every .h, .cpp and .in file under the source root and passes each #include
 * line through checkInclude. The first test pins the rule to a table of cases. The second test
 * runs the rule over the real tree and lists each offending file.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The source folders form layers, one folder each: the LV2 format on top, then plugin, dialogs,
// editor, the widgets both share, state, engine and core at the bottom. A folder may include
// itself and the layers below it, never one above, and the engine, which runs on the audio
// thread, never includes JUCE's GUI.

namespace
{
    int layerOf (const juce::String& folder)
    {
        // The index is the layer, from core at 0 to lv2 at 7. A name that is not listed gets -1.
        static const juce::StringArray layers { "core", "engine", "state", "widgets", "editor", "dialogs", "plugin", "lv2" };
        return layers.indexOf (folder);
    }

    /** What is wrong with one include of a file in the given folder; empty when it is allowed. */
    juce::String checkInclude (const juce::String& folder, const juce::String& included, bool angled)
    {
        // Angled includes are never placed in a layer, so for them only the engine's use of
        // juce_gui_ modules is refused.
        if (angled)
            return folder == "engine" && included.startsWith ("juce_gui_") ? "the engine includes JUCE's GUI: " + included
                                                                           : juce::String();

        // The included folder is the text before the first slash: "engine/Biquad.h" gives
        // "engine", and a bare "Foo.h" gives the whole name, which has no layer.
        const auto includedFolder = included.upToFirstOccurrenceOf ("/", false, false);
        const auto from = layerOf (folder);
        const auto to = layerOf (includedFolder);

        // This check has to come before the layer test. "../engine/MeterValues.h" yields the
        // folder "..", whose layer is -1, so the layer test alone would let it through.
        if (included.startsWith ("../"))
            return "relative include " + included;

        // A folder with no layer may include anything, and so may any include of an unlisted
        // folder. For example, state (2) including widgets (3) is refused, while editor (4)
        // including widgets (3) is allowed.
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
            // Only the immediate parent's name counts, so a file in a nested folder is judged by
            // that nested folder's name.
            const auto folder = file.getParentDirectory().getFileName();

            for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            {
                const auto trimmed = line.trim();

                if (! trimmed.startsWith ("#include"))
                    continue;

                // The text after the directive, trimmed. For example, #include "engine/Biquad.h"
                // gives "engine/Biquad.h" with its quotes. substring (1) then drops the opening
                // mark and cuts at the matching closing one.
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
        { "engine", "widgets/Palette.h", false, false },
        { "engine", "widgets/InfoPanel.h", false, false },
        { "engine", "plugin/ToloAudioProcessor.h", false, false },
        { "engine", "juce_gui_basics/juce_gui_basics.h", true, false },
        { "engine", "juce_audio_basics/juce_audio_basics.h", true, true },
        { "state", "engine/MeterValues.h", false, true },
        { "state", "widgets/BarButton.h", false, false },
        { "state", "dialogs/QorDialog.h", false, false },
        { "core", "engine/CompressorEngine.h", false, false },
        { "editor", "widgets/CornerPath.h", false, true },
        { "dialogs", "widgets/BarButton.h", false, true },
        { "editor", "plugin/ToloAudioProcessor.h", false, false },
        { "plugin", "widgets/BarButton.h", false, true },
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
    // Without this check, a wrong source path would find no files and the test would pass with
    // nothing examined.
    ASSERT_TRUE (sourceRoot.getChildFile ("engine").isDirectory()) << TOLO_SOURCE_DIR;

    const auto violations = violationsIn (sourceRoot);
    // On failure, each violation is printed on its own line as a path relative to the root,
    // followed by the problem.
    EXPECT_TRUE (violations.isEmpty()) << violations.joinIntoString ("\n");
}
