/*
 * Tests the tolo-render command-line renderer at three levels: the option parser and its text
 * helpers, applying --set and --dev values to a processor's parameters and tuning, and whole runs
 * of the built executable. Whole runs go through runRenderer, which starts TOLO_RENDER_EXECUTABLE
 * as a child process inside a temporary folder, waits with a timeout and captures stdout and
 * stderr together. The RendererCommand fixture gives each such test its own folder and home.
 * expectRefusal holds every refused run to one rule: a non-zero exit, one line naming the problem,
 * and the folder left as it was.
 */
#include "AudioFileBytes.h"
#include "WholeAudioFiles.h"
#include "ParameterSettings.h"
#include "RenderOptions.h"
#include "support/ScopedTestHome.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Declared for posix_spawn in the interrupted-render test, which hands the child this process's
// environment, HOME included.
extern char** environ;

using namespace tolo::render;
using tolo::test::audiofile::readAudioFile;
using tolo::test::audiofile::writeAudioFile;

namespace
{
    // Splits at spaces, keeping text inside double quotes as one token; none of the parser tests'
    // command lines need quoting.
    juce::StringArray split (const char* commandLine)
    {
        return juce::StringArray::fromTokens (commandLine, " ", "\"");
    }

    // exitCode stays -1 when the child never started or was killed after the timeout.
    struct ProcessResult
    {
        int exitCode = -1;
        juce::String output;
        bool finished = false; // false when it had to be stopped after the time allowed
    };

    // Switches the process's working directory to workingDirectory, so relative names such as
    // "in.wav" resolve inside the test folder, and switches back before returning. The default
    // timeout is two minutes.
    ProcessResult runRenderer (const juce::StringArray& arguments, const juce::File& workingDirectory, int timeoutMs = 120000)
    {
        juce::StringArray command { TOLO_RENDER_EXECUTABLE };
        command.addArray (arguments);

        const auto previous = juce::File::getCurrentWorkingDirectory();
        workingDirectory.setAsCurrentWorkingDirectory();

        juce::ChildProcess child;
        ProcessResult result;

        if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            // Waited for before its output is read, so a renderer that blocks (on a pipe, say)
            // fails the test instead of hanging it; what it prints fits in the pipe meanwhile.
            result.finished = child.waitForProcessToFinish (timeoutMs);

            if (! result.finished)
                child.kill();

            result.output = child.readAllProcessOutput();
            // Only a run that finished on its own reports its exit code; a killed one keeps -1.
            result.exitCode = result.finished ? (int) child.getExitCode() : -1;
        }

        previous.setAsCurrentWorkingDirectory();
        return result;
    }

    // Fixture for whole runs. Google Test builds a new fixture for each test, so presets and files
    // never carry over from one test to the next.
    class RendererCommand : public ::testing::Test
    {
    protected:
        // The renderer installs and saves presets under HOME: each test gets a home of its own.
        tolo::test::ScopedHomeFolder home;
        // Created in SetUp and removed, with everything in it, in TearDown.
        juce::File folder = tolo::test::makeTemporaryFolder ("tolo-render-test");

        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        /** A run that must fail at once with one line naming the problem, and leave the folder
            as it found it: no output, no temporary file, nothing replaced. */
        void expectRefusal (const juce::StringArray& args, const juce::String& message)
        {
            const auto namesBefore = namesInFolder();
            // The 20 s limit means a renderer that waits on a pipe is stopped and fails the
            // finished check instead of holding up the suite.
            const auto result = runRenderer (args, folder, 20000);
            SCOPED_TRACE (args.joinIntoString (" "));
            EXPECT_TRUE (result.finished) << "the renderer waited instead of refusing";
            EXPECT_NE (result.exitCode, 0);
            EXPECT_TRUE (result.output.contains (message)) << result.output;
            // stdout and stderr arrive merged, so a single line after trimming means nothing else
            // was printed on either.
            EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
            // out.wav is the output name most refusal rows use; the names comparison below catches
            // any other new file.
            EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
            EXPECT_EQ (namesInFolder(), namesBefore);
        }

        juce::StringArray namesInFolder() const { return tolo::test::namesIn (folder); }

        juce::File put (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
            return file;
        }

        // A named pipe. Opening it for reading blocks until a writer appears, so these files show
        // whether the renderer refuses them or waits.
        void makeFifo (const juce::String& name)
        {
            ASSERT_EQ (::mkfifo (folder.getChildFile (name).getFullPathName().toRawUTF8(), 0644), 0);
        }

        // A 200 Hz sine at 0.9 of full scale, written as 24-bit; the writer must report an empty
        // error.
        juce::File writeWav (const juce::String& name, int numChannels, double sampleRate, int numSamples)
        {
            const auto file = folder.getChildFile (name);
            const auto audio = tolo::test::makeSine (numChannels, numSamples, sampleRate, 200.0f, 0.9f);
            EXPECT_EQ (writeAudioFile (file, audio, sampleRate, 24), juce::String());
            return file;
        }
    };
}

//==============================================================================
TEST (RenderOptions, ReadsEveryOption)
{
    const auto parsed = parseCommandLine (split ("--set ratio=SMASH --set threshold=-20 --dev DevV3=on --block 64 "
                                                 "--bits 24 --seed 42 --oversampling 4 --state-in a.xml --state-out b.xml --quiet in.wav out.wav"));
    ASSERT_EQ (parsed.error, juce::String());
    const auto& o = parsed.options;

    // --set and --dev values are kept as raw NAME=VALUE text in command-line order. The parser
    // keeps "SMASH" as text; choice texts are checked by applyParameterSetting, which is tested
    // below.
    ASSERT_EQ (o.parameterSettings.size(), 2u);
    EXPECT_EQ (o.parameterSettings[0].first, "ratio");
    EXPECT_EQ (o.parameterSettings[0].second, "SMASH");
    EXPECT_EQ (o.parameterSettings[1].second, "-20");
    ASSERT_EQ (o.tuningSettings.size(), 1u);
    EXPECT_EQ (o.tuningSettings[0].first, "DevV3");
    EXPECT_EQ (o.blockSize, 64);
    EXPECT_EQ (o.bitsPerSample, 24);
    EXPECT_EQ (o.seed, juce::int64 (42));
    EXPECT_EQ (o.oversampling, 4);
    EXPECT_TRUE (o.stateIn.has_value());
    EXPECT_EQ (o.stateOut->getFileName(), "b.xml");
    EXPECT_TRUE (o.quiet);
    EXPECT_EQ (o.input.getFileName(), "in.wav");
    EXPECT_EQ (o.output.getFileName(), "out.wav");
    EXPECT_FALSE (o.demo);
}

TEST (RenderOptions, ReadsThePresetOptions)
{
    // The --save-preset name is trimmed, so " My Take " is kept as "My Take".
    const auto parsed = parseCommandLine ({ "--preset", "Factory/Vox Rock Drive", "--save-preset", " My Take ", "in.wav", "out.wav" });
    ASSERT_EQ (parsed.error, juce::String());
    EXPECT_EQ (parsed.options.preset, juce::String ("Factory/Vox Rock Drive"));
    EXPECT_EQ (parsed.options.savePresetName, juce::String ("My Take"));
    EXPECT_FALSE (parsed.options.replacePreset);
    // An input and an output were given, so this run renders as well as saving.
    EXPECT_TRUE (parsed.options.rendersAudio());

    // --replace is accepted once --save-preset is present, even with no files to render.
    const auto overwrite = parseCommandLine ({ "--save-preset", "Mine", "--replace" });
    ASSERT_EQ (overwrite.error, juce::String());
    EXPECT_TRUE (overwrite.options.replacePreset);

    // Settings plus --save-preset with no files make a save-only run, so rendersAudio is false.
    const auto saveOnly = parseCommandLine ({ "--set", "ratio=SMASH", "--save-preset", "Mine" });
    ASSERT_EQ (saveOnly.error, juce::String());
    EXPECT_FALSE (saveOnly.options.rendersAudio());

    const auto list = parseCommandLine ({ "--list-presets" });
    ASSERT_EQ (list.error, juce::String());
    EXPECT_TRUE (list.options.listPresets);
}

TEST (RenderOptions, DemoTakesOnlyTheOutputAndDefaultsAreSensible)
{
    // --demo takes only an output name; everything not given keeps its default.
    const auto parsed = parseCommandLine (split ("--demo out.wav"));
    ASSERT_EQ (parsed.error, juce::String());
    EXPECT_TRUE (parsed.options.demo);
    EXPECT_EQ (parsed.options.output.getFileName(), "out.wav");
    EXPECT_EQ (parsed.options.blockSize, 512);
    EXPECT_FALSE (parsed.options.bitsPerSample.has_value()) << "chosen by the output: 32-bit float WAV, 24-bit AIFF";
    EXPECT_FALSE (parsed.options.seed.has_value());
    EXPECT_FALSE (parsed.options.oversampling.has_value()) << "the state's own setting";
}

TEST (RenderOptions, RefusesMalformedCommandLines)
{
    // Each row pairs a command line with a fragment its error must contain. Many rows test one
    // option at its edges, such as --block given zero, a fraction or a word, or --seed given a
    // lone or doubled minus sign.
    const std::pair<const char*, const char*> rows[] {
        { "in.wav", "expected an input and an output" },
        { "a.wav b.wav c.wav", "expected an input and an output" },
        { "--demo", "--demo takes exactly one" },
        { "--demo a.wav b.wav", "--demo takes exactly one" },
        { "--set ratio in.wav out.wav", "--set needs NAME=VALUE" },
        { "--dev =3 in.wav out.wav", "--dev needs NAME=VALUE" },
        { "--block 0 in.wav out.wav", "--block" },
        { "--block 12.5 in.wav out.wav", "--block" },
        { "--block many in.wav out.wav", "--block" },
        { "--bits 8 in.wav out.wav", "--bits must be 16, 24 or 32" },
        { "--seed x in.wav out.wav", "--seed needs a whole number" },
        { "--seed - in.wav out.wav", "--seed needs a whole number" },
        { "--seed --5 in.wav out.wav", "--seed needs a whole number" },
        { "--seed 99999999999999999999 in.wav out.wav", "--seed needs a whole number from -9223372036854775808 to 9223372036854775807" },
        { "--seed 1.5 in.wav out.wav", "--seed needs a whole number" },
        { "--bits 24.0 in.wav out.wav", "--bits must be 16, 24 or 32" },
        { "--oversampling 3 in.wav out.wav", "--oversampling must be 1, 2, 4 or 8" },
        { "--oversampling 0 in.wav out.wav", "--oversampling must be 1, 2, 4 or 8" },
        { "--oversampling 4294967298 in.wav out.wav", "--oversampling must be 1, 2, 4 or 8" },
        { "--oversampling 2x in.wav out.wav", "--oversampling must be 1, 2, 4 or 8" },
        { "--oversampling", "--oversampling must be 1, 2, 4 or 8" },
        { "--lenient in.wav out.wav", "--lenient goes with --state-in" },
        { "--report r.png --save-preset Mine", "--report needs a render" },
        { "--state-in", "--state-in needs a file name" },
        { "--frobnicate in.wav out.wav", "unknown option --frobnicate" },
        { "--preset", "--preset needs a preset reference" },
        { "--save-preset", "--save-preset needs a name" },
        { "--preset Factory/Default", "expected an input and an output" },
        { "--replace in.wav out.wav", "--replace goes with --save-preset" },
    };

    for (const auto& [commandLine, message] : rows)
    {
        // An empty error contains none of the fragments, so every row must be refused.
        const auto error = parseCommandLine (split (commandLine)).error;
        EXPECT_TRUE (error.contains (message)) << commandLine << ": " << error;
        EXPECT_FALSE (error.contains ("--help")) << "the renderer adds the pointer to --help once";
    }
}

TEST (RenderOptions, WholeNumbersHaveADigitAnOptionalSignAndFit64Bits)
{
    // Rows give the expected result. A sign is optional but must come before at least one digit,
    // spaces around the number are ignored, and both int64 ends are accepted while one past either
    // end is refused. Decimals and exponents are refused, unlike in parseNumber.
    const std::pair<const char*, std::optional<juce::int64>> rows[] {
        { "42", 42 },
        { "-7", -7 },
        { "+7", 7 },
        { " 0 ", 0 },
        { "9223372036854775807", std::numeric_limits<juce::int64>::max() },
        { "-9223372036854775808", std::numeric_limits<juce::int64>::min() },
        { "9223372036854775808", std::nullopt },
        { "-9223372036854775809", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "-", std::nullopt },
        { "+", std::nullopt },
        { "--5", std::nullopt },
        { "5-", std::nullopt },
        { "1.0", std::nullopt },
        { "1e3", std::nullopt },
        { "", std::nullopt },
        { "x", std::nullopt },
    };

    for (const auto& [text, value] : rows)
        EXPECT_EQ (parseWholeNumber (text), value) << "'" << text << "'";

    // A negative seed is read as the option's value even though it starts with "-" like an option.
    EXPECT_EQ (parseCommandLine (split ("--seed -5 in.wav out.wav")).options.seed, juce::int64 (-5));
}

TEST (RenderOptions, PrintableTextHasNoControlCharacters)
{
    // Control characters, including 0x7f and 0x85, become \x with two lowercase hex digits, for
    // example a newline becomes \x0a. A backslash is doubled so the escapes stay unambiguous, and
    // printable non-ASCII text passes through unchanged.
    const std::pair<juce::String, juce::String> rows[] {
        { "Factory/Vox Rock Drive", "Factory/Vox Rock Drive" },
        { "User/Red\x1b[31m Alert", "User/Red\\x1b[31m Alert" },
        { "two\nlines\r", "two\\x0alines\\x0d" },
        { "tab\there", "tab\\x09here" },
        { "back\\slash", "back\\\\slash" },
        { juce::String::charToString (0x7f) + juce::String::charToString (0x85), "\\x7f\\x85" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x93 take"), juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x93 take") },
    };

    for (const auto& [text, shown] : rows)
        EXPECT_EQ (printable (text), shown) << text;
}

TEST (RenderOptions, NumbersMustBeWholeAndFinite)
{
    // Unlike parseWholeNumber, this takes decimals and exponents ("1e2" is 100) but refuses
    // trailing text, empty text, nan and inf.
    const std::pair<const char*, std::optional<double>> rows[] {
        { "12", 12.0 },
        { "-3.5", -3.5 },
        { " 7 ", 7.0 },
        { "1e2", 100.0 },
        { "12abc", std::nullopt },
        { "", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "abc", std::nullopt },
    };

    for (const auto& [text, value] : rows)
        EXPECT_EQ (parseNumber (text), value) << text;
}

//==============================================================================
TEST (ParameterSettings, AcceptValuesInParameterUnitsAndChoiceTexts)
{
    // A real processor gives applyParameterSetting the actual parameter IDs, ranges and choice
    // lists.
    ToloAudioProcessor processor;
    auto& tree = processor.getValueTreeState();

    // Rows are applied in order to the one tree, and each result is read back at once. ratio takes
    // a label ("SMASH" reads back as 7, "1.5:1" as 0) or a number in its units ("2", "7.0").
    // Switches take on/off/true/false in any case, or a number from 0 to 1 where 0.75 counts as on
    // and 0.25 as off. For HPF_SC the expected values are the hertz minus 9, with Off at 0: "120
    // Hz" gives 111 and "10" gives 1. The unit is optional and can be in any case.
    const std::tuple<const char*, const char*, float> rows[] {
        { "ratio", "SMASH", 7.0f },
        { "ratio", "2", 2.0f },
        { "ratio", "1.5:1", 0.0f },
        { "MOD", "vintage", 1.0f },
        { "SafeLimiterMode", "Aggro", 2.0f },
        { "Bypass", "on", 1.0f },
        { "Bypass", "FALSE", 0.0f },
        { "Bypass", "1.0", 1.0f },
        { "Bypass", "0.0", 0.0f },
        { "Bypass", "1e0", 1.0f },
        { "Bypass", "0.75", 1.0f },
        { "Bypass", "0.25", 0.0f },
        { "TRAFO1", "0", 0.0f },
        { "ratio", "7.0", 7.0f },
        { "threshold", "-20", -20.0f },
        { "Release", "1500", 1500.0f },
        { "Release", "37.5", 37.5f },
        { "HPF_SC", "120 Hz", 111.0f },
        { "HPF_SC", "120", 111.0f },
        { "HPF_SC", "250hz", 241.0f },
        { "HPF_SC", "10", 1.0f },
        { "HPF_SC", "off", 0.0f },
        { "HPF_SC", "OFF", 0.0f },
        { "Mix", "0.25", 0.25f },
    };

    for (const auto& [id, text, value] : rows)
    {
        // An empty string means the value was accepted.
        EXPECT_EQ (applyParameterSetting (tree, id, text), juce::String()) << id << "=" << text;
        EXPECT_NEAR (tree.getRawParameterValue (id)->load(), value, 0.001f) << id << "=" << text;
    }
}

TEST (ParameterSettings, RefuseUnknownIdsBadNumbersAndValuesOutOfRange)
{
    ToloAudioProcessor processor;
    auto& tree = processor.getValueTreeState();

    // IDs are matched case-sensitively ("Threshold" is unknown) and numbers take no unit
    // ("-20dB"). A number that is no index of ratio's choices ("8"), or outside 0 to 1 for a
    // switch, is refused. Messages name the accepted range or set.
    const std::tuple<const char*, const char*, const char*> rows[] {
        { "Threshold", "-20", "unknown parameter ID 'Threshold'" },
        { "threshold", "5", "out of range (-50 to 0)" },
        { "threshold", "-20dB", "not a number" },
        { "Attack", "0", "out of range" },
        { "ratio", "3:1", "is not a choice of ratio" },
        { "ratio", "8", "is not a choice of ratio" },
        { "Bypass", "maybe", "is not a switch value" },
        { "Bypass", "2", "is not a switch value for Bypass (on/off/true/false or 0 to 1)" },
        { "Bypass", "-1", "is not a switch value" },
        { "HPF_SC", "300 Hz", "is not a setting of HPF_SC (Off, 10 Hz to 250 Hz)" },
        { "HPF_SC", "loud", "is not a setting of HPF_SC" },
    };

    for (const auto& [id, text, message] : rows)
        EXPECT_TRUE (applyParameterSetting (tree, id, text).contains (message)) << id << "=" << text;

    // No row succeeds, so the threshold must still read -10, the value the fresh processor held
    // before the rows ran.
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("threshold")->load(), -10.0f) << "refused values change nothing";
}

namespace
{
    /** The ends of a range as an out-of-range message prints them: "... (0.05 to 8)". */
    std::pair<juce::String, juce::String> printedEnds (const juce::String& message)
    {
        // Takes the text between the last "(" and the last ")" and splits it at the first " to ".
        // "(-50 to 0)" gives "-50" and "0", with the minus sign staying with its number.
        const auto range = message.fromLastOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        return { range.upToFirstOccurrenceOf (" to ", false, false), range.fromFirstOccurrenceOf (" to ", false, false) };
    }
}

TEST (ParameterSettings, EveryPrintedEndOfARangeCanBeTypedBack)
{
    ToloAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    // Counts the parameters and tuning entries checked, so loops that find nothing fail the final
    // check.
    auto checked = 0;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        // The sidechain filter is set in hertz; its accepted texts are checked above.
        if (ranged == nullptr || dynamic_cast<juce::AudioParameterFloat*> (parameter) == nullptr || ranged->getParameterID() == "HPF_SC")
            continue;

        const auto id = ranged->getParameterID();
        // 1e9 must be refused as out of range for each parameter, so the message prints the range.
        // Typing its printed ends back must land exactly on range.start and range.end, which fails
        // if an end is printed rounded.
        const auto refusal = applyParameterSetting (tree, id, "1e9");
        ASSERT_TRUE (refusal.contains ("is out of range")) << id;
        const auto [low, high] = printedEnds (refusal);
        const auto& range = ranged->getNormalisableRange();

        EXPECT_EQ (applyParameterSetting (tree, id, low), juce::String()) << id << "=" << low;
        EXPECT_FLOAT_EQ (tree.getRawParameterValue (id)->load(), range.start) << id;
        EXPECT_EQ (applyParameterSetting (tree, id, high), juce::String()) << id << "=" << high;
        EXPECT_FLOAT_EQ (tree.getRawParameterValue (id)->load(), range.end) << id;
        ++checked;
    }

    // The same check for every non-toggle tuning entry, whose limits are panelMin and panelMax.
    tolo::DevTuning tuning;

    for (const auto& entry : tolo::DevTuning::entries)
    {
        if (entry.isToggle)
            continue;

        const auto refusal = applyTuningSetting (tuning, entry.name, "1e9");
        ASSERT_TRUE (refusal.contains ("is out of range")) << entry.name;
        const auto [low, high] = printedEnds (refusal);

        EXPECT_EQ (applyTuningSetting (tuning, entry.name, low), juce::String()) << entry.name << "=" << low;
        EXPECT_FLOAT_EQ (tuning.getDevValue (entry.name), entry.panelMin) << entry.name;
        EXPECT_EQ (applyTuningSetting (tuning, entry.name, high), juce::String()) << entry.name << "=" << high;
        EXPECT_FLOAT_EQ (tuning.getDevValue (entry.name), entry.panelMax) << entry.name;
        ++checked;
    }

    EXPECT_GT (checked, 10) << "the host parameters and the tuning values were found";
}

TEST (ParameterSettings, TuningValuesStayWithinThePanelRange)
{
    tolo::DevTuning tuning;

    EXPECT_EQ (applyTuningSetting (tuning, "DevConcavity", "3"), juce::String());
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevConcavity"), 3.0f);
    // Toggle entries take switch words such as "on" and are read back through getDevFlag.
    EXPECT_EQ (applyTuningSetting (tuning, "DevV3", "on"), juce::String());
    EXPECT_TRUE (tuning.getDevFlag ("DevV3"));

    EXPECT_TRUE (applyTuningSetting (tuning, "DevNope", "1").contains ("unknown tuning name 'DevNope'"));
    // DevConcavity's panel range is 0.05 to 8, so 0.04 and 8.01, just outside it, are refused, and
    // the 3 set first survives every refusal.
    EXPECT_TRUE (applyTuningSetting (tuning, "DevConcavity", "100").contains ("out of range (0.05 to 8)"));
    EXPECT_TRUE (applyTuningSetting (tuning, "DevConcavity", "0.04").contains ("out of range (0.05 to 8)"));
    EXPECT_TRUE (applyTuningSetting (tuning, "DevConcavity", "8.01").contains ("out of range (0.05 to 8)"));
    EXPECT_TRUE (applyTuningSetting (tuning, "DevConcavity", "lots").contains ("not a number"));
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevConcavity"), 3.0f);
}

//==============================================================================
TEST_F (RendererCommand, RendersTheDemoAndItsDryCopyAndSummarises)
{
    // The demo needs no input. It writes demo.wav and, beside it, demo-dry.wav, the comparison
    // copy checked below.
    const auto result = runRenderer ({ "--demo", "demo.wav" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    for (const auto* expected : { "input peak", "output peak", "deepest gain reduction", "average gain reduction", "x real time" })
        EXPECT_TRUE (result.output.contains (expected)) << expected;

    const auto rendered = readAudioFile (folder.getChildFile ("demo.wav"));
    const auto dry = readAudioFile (folder.getChildFile ("demo-dry.wav"));
    ASSERT_EQ (rendered.error, juce::String());
    ASSERT_EQ (dry.error, juce::String());
    EXPECT_EQ (rendered.samples.getNumChannels(), 2);
    EXPECT_EQ (rendered.sampleRate, 48000.0);
    // At least nine seconds at 48 kHz.
    EXPECT_GE (rendered.samples.getNumSamples(), 9 * 48000);
    // The dry copy's peak must sit near 0.891 of full scale, and the render must differ from it by
    // more than 0.01 somewhere.
    EXPECT_NEAR (dry.samples.getMagnitude (0, dry.samples.getNumSamples()), 0.891f, 0.01f);
    EXPECT_GT (tolo::test::maxDifference (rendered.samples, dry.samples), 0.01f);
}

TEST_F (RendererCommand, ReportsDeeperAndAverageReductionAndDrawsThemWhenAsked)
{
    writeWav ("in.wav", 2, 48000.0, 48000);

    // Reads the number printed after a label, up to " dB". getFloatValue gives 0 when no number is
    // there, which makes the comparisons below fail.
    const auto reductionIn = [] (const juce::String& output, const char* label)
    {
        return output.fromFirstOccurrenceOf (label, false, false).trim().upToFirstOccurrenceOf (" dB", false, false).getFloatValue();
    };

    // The same input at threshold -10, and at -40 with ratio 20:1. The harder setting must reach
    // more than 10 dB deeper reduction, and its average can't exceed its deepest.
    const auto gentle = runRenderer ({ "--set", "threshold=-10", "in.wav", "a.wav" }, folder);
    const auto hard = runRenderer ({ "--set", "threshold=-40", "--set", "ratio=20:1", "--report", "report.png", "in.wav", "b.wav" }, folder);
    ASSERT_EQ (gentle.exitCode, 0) << gentle.output;
    ASSERT_EQ (hard.exitCode, 0) << hard.output;

    EXPECT_GT (reductionIn (hard.output, "deepest gain reduction"), reductionIn (gentle.output, "deepest gain reduction") + 10.0f);
    EXPECT_GT (reductionIn (hard.output, "average gain reduction"), 10.0f);
    EXPECT_LE (reductionIn (hard.output, "average gain reduction"), reductionIn (hard.output, "deepest gain reduction"));

    // --report writes a 1600 by 900 picture.
    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("report.png"));
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 1600);
    EXPECT_EQ (picture.getHeight(), 900);

    // A report that can't be written is refused up front, so no c.wav appears.
    const auto refused = runRenderer ({ "--report", "no/such/folder/r.png", "in.wav", "c.wav" }, folder);
    EXPECT_NE (refused.exitCode, 0);
    EXPECT_FALSE (folder.getChildFile ("c.wav").exists()) << "refused before anything was written";
}

TEST_F (RendererCommand, KeepsChannelsRateAndRequestedBitDepth)
{
    // Channel count, rate and exact length must survive, and --bits 16 must set the depth even
    // though the input is 24-bit.
    const auto input = writeWav ("mono.wav", 1, 44100.0, 20000);
    const auto result = runRenderer ({ "--quiet", "--bits", "16", "--block", "100", "mono.wav", "out.wav" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_EQ (result.output, juce::String()) << "quiet prints nothing";

    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (folder.getChildFile ("out.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->lengthInSamples, 20000);
}

TEST_F (RendererCommand, ASeedMakesTwoRendersIdentical)
{
    writeWav ("in.wav", 2, 48000.0, 48000);

    // Two runs with seed 99 must write byte-identical files; the size check makes sure audio was
    // written at all.
    for (const auto* name : { "a.wav", "b.wav" })
        ASSERT_EQ (runRenderer ({ "--quiet", "--seed", "99", "in.wav", name }, folder).exitCode, 0);

    juce::MemoryBlock a, b;
    folder.getChildFile ("a.wav").loadFileAsData (a);
    folder.getChildFile ("b.wav").loadFileAsData (b);
    EXPECT_GT (a.getSize(), 48000u);
    EXPECT_TRUE (a == b);
}

TEST_F (RendererCommand, StateOutCarriesTheSettingsAndStateInRestoresThem)
{
    writeWav ("in.wav", 2, 48000.0, 4800);
    // A 0.1 s input is enough, since only the saved state matters here.
    ASSERT_EQ (runRenderer ({ "--quiet", "--set", "threshold=-27", "--state-out", "state.bin", "in.wav", "a.wav" }, folder).exitCode, 0);

    juce::MemoryBlock state;
    ASSERT_TRUE (folder.getChildFile ("state.bin").loadFileAsData (state));
    ToloAudioProcessor processor;
    // A processor built in the test reads the saved state, so the file must hold the -27 threshold
    // in the processor's own state format.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue ("threshold")->load(), -27.0f);

    const auto restored = runRenderer ({ "--quiet", "--state-in", "state.bin", "--state-out", "again.bin", "in.wav", "b.wav" }, folder);
    ASSERT_EQ (restored.exitCode, 0) << restored.output;
    // Saving again from the restored state gives identical bytes, so loading and saving lose
    // nothing.
    EXPECT_TRUE (folder.getChildFile ("state.bin").hasIdenticalContentTo (folder.getChildFile ("again.bin")));
}

TEST_F (RendererCommand, ListsParametersInHostOrder)
{
    // --list-params prints one line per host parameter, 19 in all. The checked lines pin the order
    // and show that choices are quoted and that HPF_SC prints its range text.
    const auto result = runRenderer ({ "--list-params" }, folder);
    ASSERT_EQ (result.exitCode, 0);

    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 19);
    EXPECT_TRUE (lines[0].startsWith ("Bypass"));
    EXPECT_TRUE (lines[5].startsWith ("ratio") && lines[5].contains ("\"4:1\""));
    EXPECT_TRUE (lines[12].startsWith ("HPF_SC") && lines[12].contains ("Off, 10 Hz to 250 Hz") && lines[12].contains ("\"Off\""));
    EXPECT_TRUE (lines[18].startsWith ("TRAFO2"));
}

TEST_F (RendererCommand, BadInputFailsWithOneClearLineAndLeavesNoOutput)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    folder.getChildFile ("text.wav").replaceWithText ("this is not audio");
    folder.getChildFile ("foreign.xml").replaceWithText ("<SomethingElse/>");
    juce::MemoryBlock foreignState;
    // A valid binary state wrapper around a root element that isn't Tolo's, beside the same root
    // as plain XML in foreign.xml.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreignState);
    folder.getChildFile ("foreign.state").replaceWithData (foreignState.getData(), foreignState.getSize());

    {
        // Three channels, which the expected message refuses.
        const auto file = folder.getChildFile ("three.wav");
        const auto audio = tolo::test::makeSine (3, 1000, 48000.0);
        ASSERT_EQ (writeAudioFile (file, audio, 48000.0, 16), juce::String());
    }

    // Each row must meet expectRefusal's rule; the --bits row shows that a parser error also
    // leaves one line.
    const std::pair<juce::StringArray, const char*> rows[] {
        { { "missing.wav", "out.wav" }, "no such file" },
        { { "text.wav", "out.wav" }, "not a WAV or AIFF file" },
        { { "three.wav", "out.wav" }, "has 3 channels" },
        { { "--set", "nonsense=1", "good.wav", "out.wav" }, "unknown parameter ID 'nonsense'" },
        { { "--set", "threshold=12", "good.wav", "out.wav" }, "out of range" },
        { { "--set", "Attack=fast", "good.wav", "out.wav" }, "not a number" },
        { { "--dev", "DevNothing=1", "good.wav", "out.wav" }, "unknown tuning name" },
        { { "good.wav", "no/such/folder/out.wav" }, "cannot write" },
        { { "--state-in", "foreign.state", "good.wav", "out.wav" }, "is not a Tolo state" },
        { { "--state-in", "foreign.xml", "good.wav", "out.wav" }, "is not a Tolo state" },
        { { "--state-in", "absent.state", "good.wav", "out.wav" }, "cannot read state file" },
        { { "--bits", "12", "good.wav", "out.wav" }, "--bits must be" },
    };

    for (const auto& [arguments, message] : rows)
        expectRefusal (arguments, message);

    // The renderer's temporary files carry _temp in their names, as the interrupted-render test's
    // out_temp* pattern also relies on.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0) << "no temporary files left behind";
}

TEST_F (RendererCommand, AFailedRunKeepsThePreviousOutput)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    const auto output = folder.getChildFile ("out.wav");
    // Text instead of audio marks the earlier file, so any overwrite would show.
    output.replaceWithText ("previous take");

    // threshold=12 is outside -50 to 0 and 11:1 is no ratio choice. Both must fail and leave the
    // old file in place.
    for (const auto* failing : { "threshold=12", "ratio=11:1" })
    {
        const auto result = runRenderer ({ "--quiet", "--set", failing, "good.wav", "out.wav" }, folder);
        EXPECT_NE (result.exitCode, 0);
        EXPECT_EQ (output.loadFileAsString(), "previous take");
    }

    // A state file cannot be written where a folder stands: refused before any audio is written.
    folder.getChildFile ("state-folder").createDirectory();
    const auto result = runRenderer ({ "--quiet", "--state-out", "state-folder", "good.wav", "out.wav" }, folder);
    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.output.contains ("it is a folder")) << result.output;
    EXPECT_EQ (output.loadFileAsString(), "previous take");
}

//==============================================================================
namespace
{
    // Loads a state file into a new processor. A file that can't be loaded is reported through
    // EXPECT_TRUE, and the processor is still returned after being given the empty block.
    std::unique_ptr<ToloAudioProcessor> restoredFrom (const juce::File& stateFile)
    {
        juce::MemoryBlock state;
        EXPECT_TRUE (stateFile.loadFileAsData (state));
        auto processor = std::make_unique<ToloAudioProcessor>();
        processor->setStateInformation (state.getData(), (int) state.getSize());
        return processor;
    }

    // Reads a parameter's current value in its own units.
    float valueIn (ToloAudioProcessor& processor, const char* id)
    {
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }
}

TEST_F (RendererCommand, ListsTheFactoryPresets)
{
    // Listing first installs the factory presets into the test's home, as the last check shows. It
    // then prints 19 names, with Factory/Bass Classic Compression first and Factory/Vox Rock Drive
    // last.
    const auto result = runRenderer ({ "--list-presets" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 19);
    EXPECT_EQ (lines[0], "Factory/Bass Classic Compression");
    EXPECT_TRUE (lines.contains ("Factory/Default"));
    EXPECT_EQ (lines[18], "Factory/Vox Rock Drive");
    EXPECT_TRUE (home.getPresetsRoot().getChildFile ("Factory/Default.qor").existsAsFile()) << "installed in the test's home";
}

TEST_F (RendererCommand, APresetLoadsBeforeTheSetValuesAndTheStateCarriesBothSlots)
{
    writeWav ("in.wav", 2, 48000.0, 4800);
    // The preset is loaded, then --set changes threshold on top of it, and the saved state carries
    // both slots.
    const auto result = runRenderer ({ "--quiet", "--preset", "Factory/Vox Rock Drive", "--set", "threshold=-20",
                                       "--state-out", "state.bin", "in.wav", "out.wav" },
                                     folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto processor = restoredFrom (folder.getChildFile ("state.bin"));
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -20.0f) << "--set wins over the preset";
    EXPECT_NEAR (valueIn (*processor, "EvenSaturation"), 82.9f, 0.001f) << "the rest comes from the preset";
    EXPECT_NEAR (valueIn (*processor, "OddSaturation"), 43.01f, 0.001f);
    // Slot A names the chosen preset, and slot B holds Factory/Default.
    EXPECT_EQ (processor->presetA(), "Factory/Vox Rock Drive");
    EXPECT_EQ (processor->presetB(), "Factory/Default");
    EXPECT_TRUE (processor->dirtyA()) << "the --set value differs from the preset";

    // Switching shows slot B's own settings, where threshold is still -10.
    processor->switchToStateB();
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -10.0f) << "slot B still holds the initial preset";
}

TEST_F (RendererCommand, APresetCanBeAFileOnDisk)
{
    writeWav ("in.wav", 2, 48000.0, 4800);
    // A preset file holds PARAMETERS_V2 with one PARAM per ID, valued in parameter units (ratio
    // 7).
    folder.getChildFile ("mine.qor").replaceWithText (R"(<PARAMETERS_V2><PARAM id="threshold" value="-33"/><PARAM id="ratio" value="7"/></PARAMETERS_V2>)");

    const auto result = runRenderer ({ "--quiet", "--preset", "mine.qor", "--state-out", "state.bin", "in.wav", "out.wav" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto processor = restoredFrom (folder.getChildFile ("state.bin"));
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -33.0f);
    EXPECT_FLOAT_EQ (valueIn (*processor, "ratio"), 7.0f);
    // A preset given as a path is named by its file name without extension. Nothing changed after
    // it was loaded, so slot A is not dirty.
    EXPECT_EQ (processor->presetA(), "mine");
    EXPECT_FALSE (processor->dirtyA());
}

TEST_F (RendererCommand, SavesTheFinalSettingsAsAUserPreset)
{
    // Saving needs no audio. The expected name shows the colon and question mark dropped: "My:
    // Take?" is saved as User/My Take.
    const auto saved = runRenderer ({ "--preset", "Factory/Kick Snappy", "--set", "ratio=SMASH", "--save-preset", "My: Take?" }, folder);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    EXPECT_TRUE (saved.output.contains ("saved preset User/My Take")) << saved.output;

    const auto file = home.getPresetsRoot().getChildFile ("User/My Take.qor");
    ASSERT_TRUE (file.existsAsFile());

    const auto listed = runRenderer ({ "--list-presets" }, folder);
    // The next run lists the new preset, and the one after loads it by name.
    EXPECT_TRUE (juce::StringArray::fromLines (listed.output.trim()).contains ("User/My Take")) << listed.output;

    writeWav ("in.wav", 2, 48000.0, 4800);
    const auto reloaded = runRenderer ({ "--quiet", "--preset", "User/My Take", "--state-out", "state.bin", "in.wav", "out.wav" }, folder);
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;

    const auto processor = restoredFrom (folder.getChildFile ("state.bin"));
    // ratio=SMASH was saved as 7, and Attack comes from Factory/Kick Snappy.
    EXPECT_FLOAT_EQ (valueIn (*processor, "ratio"), 7.0f);
    EXPECT_NEAR (valueIn (*processor, "Attack"), 17.86f, 0.001f);
}

TEST_F (RendererCommand, ReplacesAUserPresetOnlyWhenTold)
{
    // Reads the threshold stored in a preset file: NaN if it doesn't parse as XML, 0 if no PARAM
    // has the id threshold.
    const auto thresholdIn = [] (const juce::File& preset)
    {
        const auto xml = juce::XmlDocument::parse (preset);

        if (xml == nullptr)
            return std::numeric_limits<double>::quiet_NaN();

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "threshold")
                return param->getDoubleAttribute ("value");

        return 0.0;
    };

    ASSERT_EQ (runRenderer ({ "--quiet", "--set", "threshold=-20", "--save-preset", "Take" }, folder).exitCode, 0);
    const auto file = home.getPresetsRoot().getChildFile ("User/Take.qor");
    ASSERT_TRUE (file.existsAsFile());
    const auto firstSave = file.loadFileAsString();

    writeWav ("good.wav", 2, 48000.0, 4800);
    // Without --replace, an existing name is refused before any render, so no out.wav appears and
    // the file keeps its first save.
    expectRefusal ({ "--set", "threshold=-30", "--save-preset", "Take", "good.wav", "out.wav" },
                   "preset User/Take already exists (add --replace to overwrite it)");
    EXPECT_EQ (file.loadFileAsString(), firstSave);

    const auto replaced = runRenderer ({ "--set", "threshold=-30", "--save-preset", "Take", "--replace" }, folder);
    ASSERT_EQ (replaced.exitCode, 0) << replaced.output;
    EXPECT_TRUE (replaced.output.contains ("saved preset User/Take")) << replaced.output;
    EXPECT_DOUBLE_EQ (thresholdIn (file), -30.0);

    // Names that clean to one file name are one preset.
    ASSERT_EQ (runRenderer ({ "--quiet", "--save-preset", "a/b" }, folder).exitCode, 0);

    // "a:b", "a|b" and " a b " are expected to clean to User/a b, the same name as "a/b", so each
    // is refused as existing.
    for (const auto* sameName : { "a:b", "a|b", " a b " })
        expectRefusal ({ "--save-preset", sameName }, "preset User/a b already exists (add --replace to overwrite it)");
}

TEST_F (RendererCommand, PresetProblemsFailWithOneClearLine)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    folder.getChildFile ("broken.qor").replaceWithText ("this is not a preset");

    // Saving needs a User folder; a file standing in its place makes the store refuse.
    runRenderer ({ "--list-presets" }, folder);
    // The first run installed the presets, so the root exists; create() then puts an empty file
    // where the User folder was.
    const auto userFolder = home.getPresetsRoot().getChildFile ("User");
    userFolder.deleteRecursively();
    userFolder.create();

    // "../outside" is looked up as a preset name and not found, so a relative path doesn't lead
    // out of the presets folder. "..." is refused as a name. The last row shows the store's own
    // message printed after the renderer's prefix.
    const std::pair<juce::StringArray, const char*> rows[] {
        { { "--preset", "Factory/Nope", "good.wav", "out.wav" }, "no preset 'Factory/Nope'" },
        { { "--preset", "../outside", "good.wav", "out.wav" }, "no preset '../outside'" },
        { { "--preset", "broken.qor", "good.wav", "out.wav" }, "is not a Tolo preset" },
        { { "--save-preset", "...", "good.wav", "out.wav" }, "'...' cannot be used as a preset name" },
        { { "--save-preset", "Mine" }, "cannot save preset User/Mine: Failed to create preset parent directory." },
    };

    for (const auto& [arguments, message] : rows)
        expectRefusal (arguments, message);
}

//==============================================================================
namespace
{
    using namespace tolo::test::audiofile;

    /** Three minutes of stereo noise whose level changes every second, so the compressor works
        and lets go over and over. */
    juce::AudioBuffer<float> makeLongInput()
    {
        // 180 s at 48 kHz is 8,640,000 frames per channel.
        constexpr int rate = 48000, seconds = 180;
        auto audio = tolo::test::makeNoise (2, rate * seconds, 0.9f, 7);

        // Seconds 0, 3, 6 and so on stay at full level and the rest drop to 0.15 of it, about
        // -16.5 dB, so the level jumps all the way through.
        for (int second = 0; second < seconds; ++second)
            audio.applyGain (second * rate, rate, second % 3 == 0 ? 1.0f : 0.15f);

        return audio;
    }

    juce::MemoryBlock damagedState (float threshold)
    {
        // Saves a real state with the given threshold, then replaces slot B's text with text that
        // is no snapshot, leaving slot A readable.
        ToloAudioProcessor processor;
        tolo::test::setParameter (processor, "threshold", threshold);
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* slotB = xml->getChildByName ("STATE_B");
        slotB->deleteAllTextElements();
        slotB->addTextElement ("12.not a snapshot");

        juce::MemoryBlock damaged;
        juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
        return damaged;
    }
}

TEST_F (RendererCommand, InputsThatCannotBeTrustedAreRefusedAtOnceWithTheirReason)
{
    writeWav ("good.wav", 2, 48000.0, 4800);

    // One FIFO for each kind of input the renderer opens: audio, state and preset.
    for (const auto* name : { "pipe.wav", "pipe.state", "pipe.qor" })
        makeFifo (name);

    // Four bytes of 16-bit audio, one stereo frame, follow each hand-made header, whose fields
    // then claim something else.
    const auto fourBytes = encode ({ 0.5f, 0.5f }, 16, false, true);
    const WavHeader wav;
    const AiffHeader aiff;
    // 0x7fffffff bytes of data at four bytes a frame claim 536870911 whole frames, as the expected
    // message says.
    put ("claims-2-GB.wav", makeWav (wav.with (&WavHeader::dataChunkSize, 0x7fffffffu), fourBytes));
    put ("2147483648-frames.aiff", makeAiff (aiff.with (&AiffHeader::numFrames, 0x80000000u), fourBytes));
    put ("65535-channels.wav", makeWav (wav.with (&WavHeader::numChannels, 65535u).with (&WavHeader::blockAlign, 0xffffu), fourBytes));
    // Format tag 3 is IEEE float in WAV; with 64 bits per sample, this is the double-precision
    // form the renderer refuses.
    put ("float-64.wav", makeWav (wav.with (&WavHeader::formatTag, 3u).with (&WavHeader::bitsPerSample, 64u), fourBytes));
    put ("1-hz.aiff", makeAiff (aiff.with (&AiffHeader::sampleRate, 1.0), fourBytes));

    // A state's root element inside a .qor file.
    folder.getChildFile ("foreign-root.qor").replaceWithText ("<ToloState isStateA=\"1\"/>");
    folder.getChildFile ("folder.qor").createDirectory();
    // Plain XML text instead of the binary wrapper a saved state uses.
    folder.getChildFile ("text.state").replaceWithText ("<ToloState/>");
    {
        // Built by hand in the wrapped layout: a leading integer, the text's byte count plus one,
        // the UTF-8 text and a closing zero byte. The wrapper passes, so the DOCTYPE with its
        // ENTITY declaration is what gets refused.
        const juce::String text ("<!DOCTYPE x [<!ENTITY e \"e\">]><ToloState/>");
        juce::MemoryOutputStream wrapped;
        wrapped.writeInt (0x21324356);
        wrapped.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        wrapped << text;
        wrapped.writeByte (0);
        put ("declaration.state", wrapped.getMemoryBlock());
    }
    // A zero-byte state file.
    folder.getChildFile ("empty.state").create();

    // /dev/zero is a device that never ends, so it must be refused before any read.
    const std::pair<juce::StringArray, juce::String> rows[] {
        { { "pipe.wav", "out.wav" }, "pipe.wav: it is a pipe (FIFO), not a regular file" },
        { { "/dev/zero", "out.wav" }, "cannot read /dev/zero: it is a device, not a regular file" },
        { { "--state-in", "pipe.state", "good.wav", "out.wav" }, "pipe.state is not a regular file" },
        { { "--preset", "pipe.qor", "good.wav", "out.wav" }, "pipe.qor is not a regular file" },
        { { "--preset", "foreign-root.qor", "good.wav", "out.wav" }, "foreign-root.qor is not a Tolo preset: its root element is <ToloState>" },
        { { "--preset", "folder.qor", "good.wav", "out.wav" }, "folder.qor is a folder, not a preset" },
        { { "--state-in", "text.state", "good.wav", "out.wav" }, "text.state is not a Tolo state: it is not a saved Tolo document" },
        { { "--state-in", "declaration.state", "good.wav", "out.wav" }, "declaration.state is not a Tolo state: it holds a declaration" },
        { { "--state-in", "empty.state", "good.wav", "out.wav" }, "empty.state is not a Tolo state: it is empty" },
        { { "claims-2-GB.wav", "out.wav" }, "claims-2-GB.wav is truncated: the header claims 536870911 frames, the file holds 1" },
        { { "2147483648-frames.aiff", "out.wav" }, "2147483648-frames.aiff is truncated: the header claims 2147483648 frames, the file holds 1" },
        { { "65535-channels.wav", "out.wav" }, "65535-channels.wav has 65535 channels: Tolo takes mono or stereo" },
        { { "float-64.wav", "out.wav" }, "64-bit float WAV is not supported: convert to 32-bit float or 24-bit" },
        { { "1-hz.aiff", "out.wav" }, "1-hz.aiff has a sample rate of 1 Hz: Tolo renders 8000 to 384000 Hz" },
    };

    for (const auto& [arguments, message] : rows)
        expectRefusal (arguments, message);
}

TEST_F (RendererCommand, AWavNamedAiffIsReadAsWhatItHoldsAndSaysSo)
{
    // WAV bytes under an .aiff name; the renderer reads what the file holds and prints a note.
    const auto audio = tolo::test::makeSine (2, 4800, 48000.0, 200.0f, 0.5f);
    ASSERT_EQ (writeAudioFile (folder.getChildFile ("take.wav"), audio, 48000.0, 24), juce::String());
    ASSERT_TRUE (folder.getChildFile ("take.wav").moveFileTo (folder.getChildFile ("take.aiff")));

    const auto result = runRenderer ({ "take.aiff", "out.wav" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("note: take.aiff holds WAV audio though its name says AIFF: reading it as WAV")) << result.output;
    EXPECT_EQ (readAudioFile (folder.getChildFile ("out.wav")).samples.getNumSamples(), 4800);
}

TEST_F (RendererCommand, ADamagedStateStopsTheRunUnlessLenientSaysToUseTheRest)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    // Slot B can't be restored, and slot A holds threshold -27.
    const auto stateFile = put ("damaged.state", damagedState (-27.0f));
    const auto damage = "could not restore the settings of slot B (STATE_B) from " + stateFile.getFullPathName();

    // Without --lenient, the damage stops the run with a hint at the flag.
    expectRefusal ({ "--state-in", "damaged.state", "--state-out", "after.state", "good.wav", "out.wav" },
                   damage + " (add --lenient to use the rest of it)");

    const auto lenient = runRenderer ({ "--quiet", "--lenient", "--state-in", "damaged.state", "--state-out", "after.state", "good.wav", "out.wav" }, folder);
    ASSERT_EQ (lenient.exitCode, 0) << lenient.output;
    // With --lenient, even --quiet prints the one warning line.
    EXPECT_EQ (lenient.output.trim(), "tolo-render: warning: " + damage + "; going on with the rest (--lenient)");
    EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());

    const auto processor = restoredFrom (folder.getChildFile ("after.state"));
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -27.0f) << "the readable slot was used";
}

TEST_F (RendererCommand, OutputsThatCannotBeWrittenAreRefusedBeforeAnythingIsRendered)
{
    const auto input = writeWav ("good.wav", 2, 48000.0, 4800);
    juce::MemoryBlock inputBytes;
    ASSERT_TRUE (input.loadFileAsData (inputBytes));

    // A hard link and a symbolic link both reach the input's data under other names, and each must
    // be recognised as the input.
    ASSERT_EQ (::link (input.getFullPathName().toRawUTF8(), folder.getChildFile ("hard.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (input.createSymbolicLink (folder.getChildFile ("soft.wav"), true));
    // A file inside makes state-folder and o-dry.wav folders. o-dry.wav is the dry copy name that
    // --demo o.wav would write.
    folder.getChildFile ("state-folder/inside").create();
    folder.getChildFile ("o-dry.wav/inside").create();
    // A plain file, so plain-file/state.bin has a parent that is not a folder.
    folder.getChildFile ("plain-file").replaceWithText ("x");
    makeFifo ("pipe-out.wav");

    // Four gigabytes of claimed audio in a sparse file: a length the file really holds.
    const auto huge = put ("huge.wav", makeWav (WavHeader().with (&WavHeader::dataChunkSize, 0xfffffff0u), {}));
    // Extends the file to the 44-byte header plus 0xfffffff0 bytes of data, so the header's claim
    // matches the file's real length without the test writing that much.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 44 + (off_t) 0xfffffff0u), 0);

    // Full paths, because these messages print the absolute output path.
    const auto path = [this] (const char* name)
    { return folder.getChildFile (name).getFullPathName(); };

    // Rows cover unknown extensions, AIFF limits, writing over the input under any name, two
    // outputs naming one file, a folder or a non-folder in the way, a FIFO output, and audio too
    // large for AIFF.
    const std::pair<juce::StringArray, juce::String> rows[] {
        { { "good.wav", "out.mp3" }, "cannot write " + path ("out.mp3") + ": tolo-render writes WAV (.wav) or AIFF (.aif, .aiff) files, not .mp3" },
        { { "good.wav", "out" }, "and the name has no extension" },
        { { "--bits", "32", "good.wav", "out.aiff" }, "32-bit AIFF is not supported (out.aiff): use --bits 24 or --bits 16, or a .wav output for 32-bit float" },
        { { "good.wav", "good.wav" }, "cannot write " + path ("good.wav") + ": it is the input file (give the output another name)" },
        { { "good.wav", "hard.wav" }, "it is the input file" },
        { { "good.wav", "soft.wav" }, "it is the input file" },
        { { "--state-out", "good.wav", "good.wav", "out.wav" }, "it is the input file (give --state-out another name)" },
        { { "--report", "out.wav", "good.wav", "out.wav" }, "cannot write " + path ("out.wav") + " twice: the output and --report name the same file" },
        { { "--state-out", "state-folder", "good.wav", "out.wav" }, "cannot write " + path ("state-folder") + ": it is a folder" },
        { { "--state-out", "plain-file/state.bin", "good.wav", "out.wav" }, "is not a folder" },
        { { "--demo", "o.wav" }, "cannot write " + path ("o-dry.wav") + ": it is a folder" },
        { { "good.wav", "pipe-out.wav" }, "cannot write " + path ("pipe-out.wav") + ": it is not a regular file" },
        { { "--bits", "16", "huge.wav", "out.aiff" }, "cannot write " + path ("out.aiff") + ": 4.0 GB of audio do not fit in an AIFF file (at most 4 GB): use a .wav output" },
    };

    for (const auto& [arguments, message] : rows)
        expectRefusal (arguments, message);

    // --demo was refused for its dry copy before o.wav was written.
    EXPECT_FALSE (folder.getChildFile ("o.wav").exists()) << "--demo rendered nothing";
    juce::MemoryBlock after;
    ASSERT_TRUE (input.loadFileAsData (after));
    // The input's bytes are unchanged, though hard.wav and soft.wav lead to it.
    EXPECT_TRUE (after == inputBytes) << "the input is untouched";
}

TEST_F (RendererCommand, AWriteThatFailsKeepsEveryPreviousFileAndLeavesNothingNew)
{
    writeWav ("good.wav", 2, 48000.0, 48000);
    const auto output = folder.getChildFile ("out.wav");
    const auto state = folder.getChildFile ("state.bin");
    output.replaceWithText ("previous take");
    state.replaceWithText ("previous state");
    runRenderer ({ "--list-presets" }, folder); // the factory presets are installed before the limit

    const auto namesBefore = namesInFolder();

    // The output (384 kB of 32-bit float) cannot fit; the state and the report alone could.
    const auto result = [&]
    {
        const tolo::test::ScopedFileSizeLimit limit (64 * 1024);
        return runRenderer ({ "--quiet", "--state-out", "state.bin", "--report", "levels.png", "good.wav", "out.wav" }, folder);
    }();

    ASSERT_TRUE (result.finished);
    // A failed write exits with 1, unlike the 2 of a usage error.
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.output.startsWith ("tolo-render: writing " + output.getFullPathName() + " failed")) << result.output;
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
    EXPECT_EQ (output.loadFileAsString(), "previous take");
    EXPECT_EQ (state.loadFileAsString(), "previous state") << "nothing is committed unless everything is written";
    EXPECT_EQ (namesInFolder(), namesBefore) << "no report, no temporary file";
}

TEST_F (RendererCommand, AUsageErrorSaysWhatIsWrongAndPointsToHelpOnce)
{
    const std::pair<juce::StringArray, const char*> rows[] {
        { { "in.wav" }, "tolo-render: expected an input and an output file (see --help)" },
        { { "--bits", "8", "in.wav", "out.wav" }, "tolo-render: --bits must be 16, 24 or 32 (see --help)" },
        { { "--seed", "--5", "in.wav", "out.wav" }, "tolo-render: --seed needs a whole number from" },
        { { "--frobnicate" }, "tolo-render: unknown option --frobnicate (see --help)" },
    };

    for (const auto& [arguments, message] : rows)
    {
        const auto result = runRenderer (arguments, folder);
        // Usage errors exit with 2.
        EXPECT_EQ (result.exitCode, 2);
        EXPECT_TRUE (result.output.trim().startsWith (message)) << result.output;
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
        // The first and last "(see --help)" sit at the same index, so it appears at most once; the
        // next check makes sure it appears at all, since both would be -1 if it were absent.
        EXPECT_EQ (result.output.indexOf ("(see --help)"), result.output.lastIndexOf ("(see --help)")) << result.output;
        EXPECT_TRUE (result.output.contains ("(see --help)")) << result.output;
    }
}

TEST_F (RendererCommand, PresetNamesAreListedWithoutRawControlCharacters)
{
    // Run once so the presets root exists before a User folder is made in it.
    runRenderer ({ "--list-presets" }, folder);
    const auto user = home.getPresetsRoot().getChildFile ("User");
    ASSERT_TRUE (user.createDirectory());

    const auto preset = R"(<PARAMETERS_V2><PARAM id="threshold" value="-20"/></PARAMETERS_V2>)";
    // File names that hold an escape sequence and a line break.
    user.getChildFile ("Red\x1b[31m Alert.qor").replaceWithText (preset);
    user.getChildFile ("Two\nLines.qor").replaceWithText (preset);

    const auto result = runRenderer ({ "--list-presets" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_FALSE (result.output.containsChar (0x1b));

    const auto lines = juce::StringArray::fromLines (result.output.trim());
    // 19 factory presets plus these two; the newline in a name must not split its entry.
    EXPECT_EQ (lines.size(), 21) << "one line per preset";
    EXPECT_TRUE (lines.contains ("User/Red\\x1b[31m Alert")) << result.output;
    EXPECT_TRUE (lines.contains ("User/Two\\x0aLines")) << result.output;
}

TEST_F (RendererCommand, SavingAPresetNamesTheFileItReallyWrites)
{
    // The expected file shows the trailing .qor extensions, in either case, taken off:
    // "Take.QOR.qor" is saved as User/Take.
    const auto saved = runRenderer ({ "--set", "threshold=-20", "--save-preset", "Take.QOR.qor" }, folder);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    EXPECT_EQ (saved.output.trim(), "saved preset User/Take");
    EXPECT_TRUE (home.getPresetsRoot().getChildFile ("User/Take.qor").existsAsFile());

    // So "Take.qor" names the same preset and is refused.
    expectRefusal ({ "--save-preset", "Take.qor" }, "preset User/Take already exists (add --replace to overwrite it)");
}

TEST_F (RendererCommand, ALongInputRendersAsTheSameBlocksProcessedInMemory)
{
    // Written at 32 bits so the renderer reads back the very samples held here.
    auto reference = makeLongInput();
    ASSERT_EQ (writeAudioFile (folder.getChildFile ("long.wav"), reference, 48000.0, 32), juce::String());

    // Ten minutes are allowed for three minutes of audio.
    const auto result = runRenderer ({ "--quiet", "--seed", "1234", "--block", "512", "long.wav", "long-out.wav" }, folder, 600000);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // What a host would do with the same audio held in memory: the same processor setup and
    // seed, the same 512-sample blocks.
    const auto processor = tolo::test::makePreparedProcessor (2, 48000.0, 512);
    // reference is processed in place and becomes the expected output.
    tolo::test::processInBlocks (*processor, reference, 512);

    const auto rendered = readAudioFile (folder.getChildFile ("long-out.wav"));
    ASSERT_EQ (rendered.error, juce::String());
    ASSERT_EQ (rendered.samples.getNumSamples(), reference.getNumSamples());
    // Exact equality: the file must hold the same samples as the in-memory run.
    EXPECT_EQ (tolo::test::maxDifference (rendered.samples, reference), 0.0f);
    // A fresh makeLongInput is compared against, to show the output is not just the input.
    EXPECT_GT (tolo::test::maxDifference (rendered.samples, makeLongInput()), 0.01f) << "the compressor did something";
}

// Oversampling delays the signal; the renderer makes up for it as a host does, so the file is as
// long as the input and in time with it, whatever the factor.
TEST_F (RendererCommand, AnOversampledRenderIsAsLongAsItsInputAndInTimeWithIt)
{
    constexpr double sampleRate = 48000.0;
    const auto input = tolo::test::makeSine (2, 48000, sampleRate, 100.0f, 0.1f);
    ASSERT_EQ (writeAudioFile (folder.getChildFile ("in.wav"), input, sampleRate, 32), juce::String());

    // Renders in.wav at one factor into out.wav and returns its samples; each call replaces the
    // previous out.wav.
    const auto render = [&] (const char* factor)
    {
        const auto result = runRenderer ({ "--quiet", "--seed", "7", "--oversampling", factor, "in.wav", "out.wav" }, folder);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        auto rendered = readAudioFile (folder.getChildFile ("out.wav"));
        EXPECT_EQ (rendered.error, juce::String());
        return std::move (rendered.samples);
    };

    // Factor 1 gives the reference the other factors are compared to.
    const auto off = render ("1");
    ASSERT_EQ (off.getNumSamples(), input.getNumSamples());

    for (const auto* factor : { "2", "8" })
    {
        const auto oversampled = render (factor);
        ASSERT_EQ (oversampled.getNumSamples(), input.getNumSamples()) << factor;

        // Off by even one sample, the two would differ by more than a thousandth of full scale.
        EXPECT_LT (tolo::test::maxDifference (oversampled, off, 4800), 0.0005f) << factor;
    }
}

TEST_F (RendererCommand, AnInterruptedRenderStopsAndLeavesNothingBehind)
{
    // Three minutes of 16-bit audio, so the render is still running when the signal arrives.
    ASSERT_EQ (writeAudioFile (folder.getChildFile ("long.wav"), makeLongInput(), 48000.0, 16), juce::String());
    const auto namesBefore = namesInFolder();

    const auto input = folder.getChildFile ("long.wav").getFullPathName().toStdString();
    const auto output = folder.getChildFile ("out.wav").getFullPathName().toStdString();
    const std::string executable (TOLO_RENDER_EXECUTABLE), quiet ("--quiet");
    // posix_spawn takes char* const[], hence the casts. The strings outlive the call.
    char* const argv[] { const_cast<char*> (executable.c_str()), const_cast<char*> (quiet.c_str()),
                         const_cast<char*> (input.c_str()), const_cast<char*> (output.c_str()), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Output goes to /dev/null, so nothing the child prints can fill a pipe and block it.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, executable.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy (&actions);

    // The output's temporary file appears once the render is about to start.
    const auto started = juce::Time::getMillisecondCounter();

    // Polls every millisecond for the temporary file, giving up after 60 s and sending the signal
    // anyway.
    while (folder.findChildFiles (juce::File::findFiles, false, "out_temp*").isEmpty()
           && juce::Time::getMillisecondCounter() - started < 60000)
        juce::Thread::sleep (1);

    ::kill (pid, SIGINT);
    int status = 0;
    // Waits for the child to end, however it ends.
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);

    // WIFEXITED holds only if the renderer caught SIGINT and exited by itself.
    ASSERT_TRUE (WIFEXITED (status)) << "stopped by the signal instead of stopping itself";
    // 130 is 128 plus SIGINT's number 2, the shell convention for a run stopped by Ctrl-C.
    EXPECT_EQ (WEXITSTATUS (status), 130);
    EXPECT_EQ (namesInFolder(), namesBefore) << "no output and no temporary file";
}
