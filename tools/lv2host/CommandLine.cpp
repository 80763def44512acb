/*
 * Turns the argument list into a CommandLine value, checking each value as it is read and throwing
 * HostError with the usage exit code at the first bad argument. Numbers go through parseNumber,
 * which accepts only text that is a number in full, and whole-number options also go through
 * parseWholeNumber, which adds an integer check and a range. An option that takes a value reads
 * the argument after it through nextValue, which also moves the loop index past that value. Any
 * argument that does not start with '-' is the plug-in URI, and only one is accepted.
 */
#include "CommandLine.h"

#include "HostedPlugin.h"

#include <cerrno>
#include <cstdlib>

namespace tolo::lv2host
{
    // Printed for --help. The defaults it states, such as 5 passes, must match the initial values
    // in CommandLine.
    const char* const usageText =
        "usage: tolo-lv2host [options] URI\n"
        "\n"
        "Loads the LV2 plug-in URI (searched in LV2_PATH), pushes the built-in stereo demo groove\n"
        "(10 s at 48 kHz) through it in 512-frame blocks and reports output levels and the cost.\n"
        "\n"
        "  --passes N           timed passes after the warm-up and examined passes (default 5;\n"
        "                       0 skips timing)\n"
        "  --set SYMBOL=VALUE   a control input, in the plug-in's own units; may be repeated\n"
        "  --sine HZ            play a sine of HZ at -6 dBFS on both channels (as long as the\n"
        "                       groove) instead of the groove, for measuring distortion\n"
        "  --check              fail (exit 1) when the output holds a non-finite sample or is silent\n"
        "  --wav PATH           write the examined pass's output (the one after the warm-up pass) as\n"
        "                       a 32-bit float WAV file\n"
        "  --list               list the control inputs that --set accepts (with their labelled\n"
        "                       points), and exit\n"
        "  --values             report the value each control input holds (after a restore, before\n"
        "                       any --set), as a host's controls show it\n"
        "  --save-state PATH    after the passes, save the state (control values and the plug-in's\n"
        "                       LV2 state, as Turtle)\n"
        "  --restore-state PATH restore a state saved with --save-state before the first block\n"
        "  --preset LABEL       apply the plug-in's preset of that label before the first block, as\n"
        "                       a host's preset menu does\n"
        "  --instances N        also create N further instances and report the resident memory\n"
        "                       each one adds\n"
        "  --keep-denormals     leave the FPU's denormal handling alone (default: flush to zero,\n"
        "                       as audio hosts do)\n"
        "  --help               this text\n";

    namespace
    {
        // Rejects empty text, trailing characters ("3x" stops at 'x') and magnitudes too large for
        // a double. errno is cleared first because strtod sets it only on failure, so an older
        // ERANGE would otherwise fail a good number. strtod also accepts forms such as "inf" and
        // "nan", so callers check finiteness where it matters. 'what' names the option in the
        // message.
        double parseNumber (const std::string& text, const std::string& what)
        {
            errno = 0;
            char* end = nullptr;
            const double value = std::strtod (text.c_str(), &end);

            if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE)
                throw HostError (exitCodes::usage, what + " needs a number, not '" + text + "'");

            return value;
        }

        // The range tests run before the cast comparison, and || stops at the first true test, so
        // an out-of-range value is rejected before the cast to int is reached. For "2.5" the cast
        // gives 2, which differs from 2.5, so it is rejected.
        int parseWholeNumber (const std::string& text, const std::string& option, int lowest, int highest)
        {
            const auto value = parseNumber (text, option);

            if (value < lowest || value > highest || value != (double) (int) value)
                throw HostError (exitCodes::usage, option + " needs a whole number from " + std::to_string (lowest)
                                                       + " to " + std::to_string (highest));

            return (int) value;
        }
    }

    CommandLine parseCommandLine (const std::vector<std::string>& arguments)
    {
        CommandLine result;

        for (size_t i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];

            // Returns the argument after the option and moves i past it, so the loop never treats
            // that value as an option or a URI. It throws when the option is the last argument.
            const auto nextValue = [&]() -> const std::string&
            {
                if (i + 1 >= arguments.size())
                    throw HostError (exitCodes::usage, argument + " needs a value");

                return arguments[++i];
            };

            // Only sets a flag and keeps parsing, so a later bad argument still throws even when
            // help was asked for.
            if (argument == "--help" || argument == "-h")
            {
                result.help = true;
            }
            else if (argument == "--passes")
            {
                result.passes = parseWholeNumber (nextValue(), argument, 0, 10000);
            }
            else if (argument == "--set")
            {
                // The symbol is everything before the first '=', so "gain=-6" gives ("gain", -6).
                // No '=' at all, or an empty symbol as in "=3", is rejected. Repeated --set
                // options are all kept, in order.
                const auto& assignment = nextValue();
                const auto equals = assignment.find ('=');

                if (equals == std::string::npos || equals == 0)
                    throw HostError (exitCodes::usage, "--set needs SYMBOL=VALUE, not '" + assignment + "'");

                const auto name = assignment.substr (0, equals);
                result.settings.emplace_back (name, parseNumber (assignment.substr (equals + 1), "--set " + name));
            }
            else if (argument == "--check")
            {
                result.check = true;
            }
            else if (argument == "--sine")
            {
                // The check is written in negated form so that a NaN value, for which both
                // comparisons are false, is also rejected.
                result.sineHz = parseNumber (nextValue(), argument);

                // The host runs at 48 kHz: a sine must lie below half of that.
                if (! (result.sineHz > 0.0 && result.sineHz < 24000.0))
                    throw HostError (exitCodes::usage, "--sine needs a frequency above 0 and below 24000 Hz");
            }
            else if (argument == "--wav")
            {
                result.wavPath = nextValue();
            }
            else if (argument == "--list")
            {
                result.list = true;
            }
            else if (argument == "--values")
            {
                result.values = true;
            }
            else if (argument == "--instances")
            {
                // The lowest allowed value is 1; 0 would ask for no further instances. The field's
                // default of 0 already means no measurement.
                result.instances = parseWholeNumber (nextValue(), argument, 1, 1000);
            }
            else if (argument == "--save-state")
            {
                result.saveStatePath = nextValue();
            }
            else if (argument == "--preset")
            {
                result.presetLabel = nextValue();
            }
            else if (argument == "--restore-state")
            {
                result.restoreStatePath = nextValue();
            }
            else if (argument == "--keep-denormals")
            {
                result.keepDenormals = true;
            }
            else if (argument.rfind ("-", 0) == 0)
            {
                throw HostError (exitCodes::usage, "unknown option " + argument + " (--help lists them)");
            }
            else if (result.uri.empty())
            {
                result.uri = argument;
            }
            else
            {
                // A second positional argument is an error; it never replaces the first URI.
                throw HostError (exitCodes::usage, "only one plug-in URI, please: '" + argument + "' is a second");
            }
        }

        // --help without a URI is allowed, so the usage text can be shown with nothing else given.
        if (result.uri.empty() && ! result.help)
            throw HostError (exitCodes::usage, "no plug-in URI given (--help shows the usage)");

        return result;
    }
}
