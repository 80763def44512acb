/*
 * Reads the tolo-render command line into RenderOptions and supplies the text helpers it relies
 * on. parseCommandLine walks the arguments once: it fills options as it meets them and collects
 * everything else as positional file names. It then checks which options go together and resolves
 * the positional names against the working directory. It stops at the first problem, leaving the
 * message in error and the options filled only up to that point. parseNumber and parseWholeNumber
 * accept only a whole trimmed text, and printable escapes control characters so a name prints on
 * one line.
 */
#include "RenderOptions.h"
#include "AudioFiles.h"
#include "engine/OversamplingSettings.h"
#include <cmath>
#include <cstdlib>

namespace tolo::render
{
    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return std::nullopt;

        // toRawUTF8 gives a null-terminated buffer, so an end pointer at the terminator means
        // strtod used every character.
        const auto* start = trimmed.toRawUTF8();
        char* end = nullptr;
        const auto value = std::strtod (start, &end);

        // "12abc" stops strtod at 'a' and is rejected. isfinite rejects "inf" and "nan", and also
        // an overflow such as "1e999", which strtod returns as infinity. strtod also reads
        // hexadecimal, so "0x10" gives 16.
        if (end == start || *end != '\0' || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    std::optional<juce::int64> parseWholeNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();
        // The sign is noted before it is skipped, and at most one sign is skipped. "+-5" then
        // meets '-' as a non-digit and is rejected.
        const auto negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        // A sign with no digits after it, or an empty text, is not a number.
        if (p.isEmpty())
            return std::nullopt;

        // Accumulated as a negative number, whose range reaches one further than the positive.
        constexpr auto lowest = std::numeric_limits<juce::int64>::min();
        juce::int64 value = 0;

        for (; ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c < '0' || c > '9')
                return std::nullopt;

            const auto digit = (juce::int64) (c - '0');

            // This checks that value * 10 - digit stays at or above lowest. Integer division
            // truncates toward zero, which rounds the negative bound up, so the test is exact.
            // After the digits 922337203685477580, a final 8 passes and reaches lowest exactly,
            // while a final 9 fails.
            if (value < (lowest + digit) / 10)
                return std::nullopt;

            value = value * 10 - digit;
        }

        // A positive text of 9223372036854775808 reaches lowest, which has no positive
        // counterpart, so it is rejected.
        if (! negative && value == lowest)
            return std::nullopt;

        // The digits were accumulated as a negative number, so a positive number is negated back
        // here.
        return negative ? value : -value;
    }

    juce::String printable (const juce::String& text)
    {
        juce::String result;
        // Space is reserved for at least the input's bytes; escapes only make the result longer.
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            // A backslash is doubled so an escape stays unambiguous. A text already holding "\x07"
            // prints as "\\x07".
            if (c == '\\')
                result << "\\\\";
            else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
                result << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
            else
                result += juce::String::charToString (c);
        }

        return result;
    }

    namespace
    {
        std::optional<std::pair<juce::String, juce::String>> splitAssignment (const juce::String& text)
        {
            // The first '=' splits the text, so the value may hold further '=' signs.
            const auto equals = text.indexOfChar ('=');

            // A missing '=' gives -1 and a leading '=' gives 0; both are rejected. Since "gain="
            // still splits, an empty value reaches the setter, which judges it there.
            if (equals <= 0)
                return std::nullopt;

            return std::pair { text.substring (0, equals).trim(), text.substring (equals + 1).trim() };
        }
    }

    juce::String usageText()
    {
        // The sample-rate limits are inserted from minSampleRate and maxSampleRate, so the help
        // follows those constants.
        return "Usage: tolo-render [options] INPUT.wav OUTPUT.wav\n"
               "       tolo-render [options] --demo OUTPUT.wav\n"
               "       tolo-render [options] --save-preset NAME\n"
               "       tolo-render --list-params | --list-presets\n"
               "\n"
               "Renders an audio file through the Tolo compressor, the way a host plays it.\n"
               "\n"
               "Options:\n"
               "  --demo               render the built-in 10 s drum and bass groove instead of a file;\n"
               "                       the unprocessed groove is written next to the output as NAME-dry.wav\n"
               "  --set ID=VALUE       set a parameter in its own units (repeatable); choices also take\n"
               "                       their text (ratio=SMASH), switches on/off/true/false or 0 to 1,\n"
               "                       the sidechain high-pass off or hertz (HPF_SC=120Hz)\n"
               "  --dev NAME=VALUE     set a developer tuning value (repeatable)\n"
               "  --block N            host block size in samples (default 512)\n"
               "  --bits 16|24|32      output sample format: 32 is floating point, WAV only (default 32 for\n"
               "                       WAV, 24 for AIFF)\n"
               "  --seed N             fix the input drift's random seed, for identical repeated renders\n"
               "  --oversampling N     run the colour stages at N times the rate: 1 (off), 2, 4 or 8\n"
               "                       (default: what a --state-in file sets for renders, else off)\n"
               "  --state-in FILE      restore a saved Tolo state (both A/B slots) before the preset\n"
               "                       and the --set values apply\n"
               "  --lenient            use a --state-in file with damaged parts for what it holds,\n"
               "                       with a warning, instead of stopping\n"
               "  --state-out FILE     save the final state (both A/B slots)\n"
               "  --report FILE.png    draw input and output level and gain reduction over time\n"
               "  --preset KEY         load a preset before the --set values apply: a reference such as\n"
               "                       \"Factory/Vox Rock Drive\" or \"User/My Take\", or a .qor file\n"
               "  --save-preset NAME   save the final settings as the user preset User/NAME; without\n"
               "                       INPUT and OUTPUT nothing is rendered\n"
               "  --replace            let --save-preset replace a user preset of the same name\n"
               "  --list-presets       list the factory and user presets and exit (a control character\n"
               "                       in a name shows as \\xNN, a backslash as \\\\)\n"
               "  --list-params        list the parameters in host order and exit\n"
               "  --quiet              print nothing but warnings and errors\n"
               "  --help               show this text\n"
               "\n"
               "Reads WAV and AIFF (integer or 32-bit float), mono or stereo, at "
               + juce::String ((int) minSampleRate) + " to " + juce::String ((int) maxSampleRate) + " Hz;\n"
                                                                                                    "the output keeps the channels and the rate. Writes .wav, .aif or .aiff. Every output\n"
                                                                                                    "is written to a temporary file beside it and takes its place only when the whole run\n"
                                                                                                    "succeeded; a failed run leaves every earlier file as it was.\n";
    }

    ParsedCommandLine parseCommandLine (const juce::StringArray& arguments)
    {
        ParsedCommandLine result;
        auto& o = result.options;
        juce::StringArray positional;

        // The lambda records the message and hands back result, so a single return fail(...) ends
        // parsing.
        const auto fail = [&result] (const juce::String& message) -> ParsedCommandLine&
        {
            result.error = message;
            return result;
        };

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& arg = arguments[i];

            // The value is taken by advancing i, so it is never examined as an option itself.
            // "--preset --quiet" therefore takes "--quiet" as the preset key. At the end of the
            // arguments the value is nullopt.
            const auto nextValue = [&]() -> std::optional<juce::String>
            {
                if (i + 1 >= arguments.size())
                    return std::nullopt;

                return arguments[++i];
            };

            if (arg == "--help" || arg == "-h")
                o.showHelp = true;
            else if (arg == "--list-params")
                o.listParameters = true;
            else if (arg == "--quiet" || arg == "-q")
                o.quiet = true;
            else if (arg == "--demo")
                o.demo = true;
            else if (arg == "--list-presets")
                o.listPresets = true;
            else if (arg == "--replace")
                o.replacePreset = true;
            else if (arg == "--lenient")
                o.lenient = true;
            else if (arg == "--preset" || arg == "--save-preset")
            {
                const auto value = nextValue();

                // A blank value is rejected, and the stored value is trimmed. A repeated --preset
                // or --save-preset replaces the earlier value, while --set and --dev append.
                if (! value || value->trim().isEmpty())
                    return fail (arg + (arg == "--preset" ? " needs a preset reference or a .qor file" : " needs a name"));

                (arg == "--preset" ? o.preset : o.savePresetName) = value->trim();
            }
            else if (arg == "--set" || arg == "--dev")
            {
                const auto value = nextValue();
                const auto assignment = value ? splitAssignment (*value) : std::nullopt;

                if (! assignment)
                    return fail (arg + " needs NAME=VALUE");

                (arg == "--set" ? o.parameterSettings : o.tuningSettings).push_back (*assignment);
            }
            else if (arg == "--block")
            {
                const auto value = nextValue();
                // --block reads a general number and then requires it to be whole, so "512.0" and
                // "5.12e2" both give 512. --bits and --seed accept only plain digits.
                const auto number = value ? parseNumber (*value) : std::nullopt;

                if (! number || *number < 1 || *number > 1048576 || *number != std::floor (*number))
                    return fail ("--block needs a whole number of samples from 1 to 1048576");

                o.blockSize = (int) *number;
            }
            else if (arg == "--bits")
            {
                const auto value = nextValue();

                const auto bits = value ? parseWholeNumber (*value) : std::nullopt;

                if (! bits || (*bits != 16 && *bits != 24 && *bits != 32))
                    return fail ("--bits must be 16, 24 or 32");

                o.bitsPerSample = (int) *bits;
            }
            else if (arg == "--seed")
            {
                const auto value = nextValue();
                const auto seed = value ? parseWholeNumber (*value) : std::nullopt;

                if (! seed)
                    return fail ("--seed needs a whole number from " + juce::String (std::numeric_limits<juce::int64>::min())
                                 + " to " + juce::String (std::numeric_limits<juce::int64>::max()));

                o.seed = *seed;
            }
            else if (arg == "--oversampling")
            {
                const auto value = nextValue();
                const auto factor = value ? parseWholeNumber (*value) : std::nullopt;

                // The range is tested before the cast to int, so a huge value cannot wrap into a
                // valid factor. isFactor then decides among 1 to 8.
                if (! factor || *factor < 1 || *factor > 8 || ! OversamplingSettings::isFactor ((int) *factor))
                    return fail ("--oversampling must be 1, 2, 4 or 8");

                o.oversampling = (int) *factor;
            }
            else if (arg == "--report")
            {
                const auto value = nextValue();

                if (! value || value->isEmpty())
                    return fail ("--report needs a file name");

                // Relative names are resolved against the working directory at parse time.
                o.report = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
            }
            else if (arg == "--state-in" || arg == "--state-out")
            {
                const auto value = nextValue();

                if (! value || value->isEmpty())
                    return fail (arg + " needs a file name");

                (arg == "--state-in" ? o.stateIn : o.stateOut) = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
            }
            else if (arg.startsWith ("-") && arg.length() > 1)
            {
                return fail ("unknown option " + arg);
            }
            else
            {
                positional.add (arg);
            }
        }

        // Help and the two listings skip every later check, including the count of file names, so
        // extra names are ignored.
        if (o.showHelp || o.listParameters || o.listPresets)
            return result;

        if (o.replacePreset && ! o.savePresetName)
            return fail ("--replace goes with --save-preset");

        if (o.lenient && ! o.stateIn)
            return fail ("--lenient goes with --state-in");

        // This is a save-only run: no --demo and no file names. Input and output stay default, so
        // rendersAudio() is false, which is why a report has nothing to draw.
        if (o.savePresetName && ! o.demo && positional.isEmpty())
        {
            if (o.report)
                return fail ("--report needs a render: give an input and an output, or --demo");

            return result;
        }

        const auto cwd = juce::File::getCurrentWorkingDirectory();

        if (o.demo)
        {
            // --demo generates its own input, so the only file name it takes is the output.
            if (positional.size() != 1)
                return fail ("--demo takes exactly one file name: the output");

            o.output = cwd.getChildFile (positional[0]);
        }
        else
        {
            if (positional.size() != 2)
                return fail ("expected an input and an output file");

            o.input = cwd.getChildFile (positional[0]);
            o.output = cwd.getChildFile (positional[1]);
        }

        return result;
    }
}
