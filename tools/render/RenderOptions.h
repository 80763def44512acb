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
        std::optional<int> bitsPerSample; // --bits; unset: 32-bit float for WAV, 24-bit for AIFF
        std::optional<juce::int64> seed;
        std::optional<int> oversampling; // --oversampling 1|2|4|8; unset: the state's own setting
        std::optional<juce::File> stateIn;
        bool lenient = false; // --lenient: a state with damaged parts is used for what it holds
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

    /** Reads a whole text as a whole number that fits 64 bits: an optional sign and digits only;
        nullopt for anything else ("-", "--5", "1.0", "99999999999999999999"). */
    std::optional<juce::int64> parseWholeNumber (const juce::String& text);

    /** The text with every control character written as \xNN and a backslash as \\, so that
        it prints as it is, on one line, whatever a file name or a message holds. */
    juce::String printable (const juce::String& text);
}
