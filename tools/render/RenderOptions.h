#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace tolo::render
{
    /** What one run of tolo-render was asked to do. */
    struct RenderOptions
    {
        bool showHelp = false;
        bool listParameters = false;
        bool quiet = false;
        bool demo = false;

        juce::File input;
        juce::File output;

        std::vector<std::pair<juce::String, juce::String>> parameterSettings; // --set ID=VALUE
        std::vector<std::pair<juce::String, juce::String>> tuningSettings; // --dev NAME=VALUE

        int blockSize = 512;
        int bitsPerSample = 32;
        std::optional<juce::int64> seed;
        std::optional<juce::File> stateIn;
        std::optional<juce::File> stateOut;
        std::optional<juce::File> report; // --report FILE.png

        bool listPresets = false;
        std::optional<juce::String> preset; // --preset KEY: a reference or a .qor file
        std::optional<juce::String> savePresetName; // --save-preset NAME
        bool replacePreset = false; // --replace: replace an existing User/NAME

        /** True when the run renders audio; a run may only save a preset. */
        bool rendersAudio() const { return demo || input != juce::File(); }
    };

    struct ParsedCommandLine
    {
        RenderOptions options;
        juce::String error; // empty when the command line made sense
    };

    ParsedCommandLine parseCommandLine (const juce::StringArray& arguments);

    juce::String usageText();

    /** Reads a whole text as a finite number; nullopt for anything else ("12abc", "", "nan"). */
    std::optional<double> parseNumber (const juce::String& text);
}
