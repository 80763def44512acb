#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** One row of the preset browser. */
struct PresetBrowserItem
{
    enum class Kind
    {
        header, // the title of a section, which folds its presets away
        preset,
        separator,
        save, // "Save Preset"
        deleteCurrent // "Delete Current Preset"
    };

    Kind kind = Kind::preset;
    juce::String key; // the preset key; for a header the section name
    juce::String label; // the text shown: the preset's name, or the section name upper-cased
    bool isCurrent = false; // the key is the active slot's preset key, compared with case
    bool isFactory = false; // the key lies in the factory folder ("Factory/", ignoring case)
};

/** The rows of the preset browser for the listed preset keys, in the order they are shown:
    a section per category, the factory presets first with "Factory/Default" at their top;
    then the user presets (keys in "User" and keys without a category) under "USER PRESETS",
    which is there even when it holds nothing; then a separator, "Save Preset" and "Delete
    Current Preset". Sections, and the presets inside each, follow natural order ignoring case,
    so "Take 2" comes before "Take 10". An empty list shows "Default" among the user presets. */
std::vector<PresetBrowserItem> makePresetBrowserItems (const juce::StringArray& keys, const juce::String& currentKey);
