#include "AudioFiles.h"
#include "ParameterSettings.h"
#include "RenderOptions.h"
#include "support/ScopedTestHome.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

using namespace tolo::render;

namespace
{
    juce::StringArray split (const char* commandLine)
    {
        return juce::StringArray::fromTokens (commandLine, " ", "\"");
    }

    struct ProcessResult
    {
        int exitCode = -1;
        juce::String output;
    };

    ProcessResult runRenderer (const juce::StringArray& arguments, const juce::File& workingDirectory)
    {
        juce::StringArray command { TOLO_RENDER_EXECUTABLE };
        command.addArray (arguments);

        const auto previous = juce::File::getCurrentWorkingDirectory();
        workingDirectory.setAsCurrentWorkingDirectory();

        juce::ChildProcess child;
        ProcessResult result;

        if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            result.output = child.readAllProcessOutput();
            child.waitForProcessToFinish (60000);
            result.exitCode = (int) child.getExitCode();
        }

        previous.setAsCurrentWorkingDirectory();
        return result;
    }

    class RendererCommand : public ::testing::Test
    {
    protected:
        // The renderer installs and saves presets under HOME: each test gets a home of its own.
        tolo::test::ScopedHomeFolder home;
        juce::File folder = tolo::test::makeTemporaryFolder ("tolo-render-test");

        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        /** A run that must fail with one line naming the problem and write no output. */
        void expectRefusal (const std::vector<const char*>& arguments, const char* message)
        {
            juce::StringArray args;
            for (const auto* a : arguments)
                args.add (a);

            const auto result = runRenderer (args, folder);
            SCOPED_TRACE (args.joinIntoString (" "));
            EXPECT_NE (result.exitCode, 0);
            EXPECT_TRUE (result.output.contains (message)) << result.output;
            EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
            EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
        }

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
                                                 "--bits 24 --seed 42 --state-in a.xml --state-out b.xml --quiet in.wav out.wav"));
    ASSERT_EQ (parsed.error, juce::String());
    const auto& o = parsed.options;

    ASSERT_EQ (o.parameterSettings.size(), 2u);
    EXPECT_EQ (o.parameterSettings[0].first, "ratio");
    EXPECT_EQ (o.parameterSettings[0].second, "SMASH");
    EXPECT_EQ (o.parameterSettings[1].second, "-20");
    ASSERT_EQ (o.tuningSettings.size(), 1u);
    EXPECT_EQ (o.tuningSettings[0].first, "DevV3");
    EXPECT_EQ (o.blockSize, 64);
    EXPECT_EQ (o.bitsPerSample, 24);
    EXPECT_EQ (o.seed, juce::int64 (42));
    EXPECT_TRUE (o.stateIn.has_value());
    EXPECT_EQ (o.stateOut->getFileName(), "b.xml");
    EXPECT_TRUE (o.quiet);
    EXPECT_EQ (o.input.getFileName(), "in.wav");
    EXPECT_EQ (o.output.getFileName(), "out.wav");
    EXPECT_FALSE (o.demo);
}

TEST (RenderOptions, ReadsThePresetOptions)
{
    const auto parsed = parseCommandLine ({ "--preset", "Factory/Vox Rock Drive", "--save-preset", " My Take ", "in.wav", "out.wav" });
    ASSERT_EQ (parsed.error, juce::String());
    EXPECT_EQ (parsed.options.preset, juce::String ("Factory/Vox Rock Drive"));
    EXPECT_EQ (parsed.options.savePresetName, juce::String ("My Take"));
    EXPECT_FALSE (parsed.options.replacePreset);
    EXPECT_TRUE (parsed.options.rendersAudio());

    const auto overwrite = parseCommandLine ({ "--save-preset", "Mine", "--replace" });
    ASSERT_EQ (overwrite.error, juce::String());
    EXPECT_TRUE (overwrite.options.replacePreset);

    const auto saveOnly = parseCommandLine ({ "--set", "ratio=SMASH", "--save-preset", "Mine" });
    ASSERT_EQ (saveOnly.error, juce::String());
    EXPECT_FALSE (saveOnly.options.rendersAudio());

    const auto list = parseCommandLine ({ "--list-presets" });
    ASSERT_EQ (list.error, juce::String());
    EXPECT_TRUE (list.options.listPresets);
}

TEST (RenderOptions, DemoTakesOnlyTheOutputAndDefaultsAreSensible)
{
    const auto parsed = parseCommandLine (split ("--demo out.wav"));
    ASSERT_EQ (parsed.error, juce::String());
    EXPECT_TRUE (parsed.options.demo);
    EXPECT_EQ (parsed.options.output.getFileName(), "out.wav");
    EXPECT_EQ (parsed.options.blockSize, 512);
    EXPECT_EQ (parsed.options.bitsPerSample, 32);
    EXPECT_FALSE (parsed.options.seed.has_value());
}

TEST (RenderOptions, RefusesMalformedCommandLines)
{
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
        { "--state-in", "--state-in needs a file name" },
        { "--frobnicate in.wav out.wav", "unknown option --frobnicate" },
        { "--preset", "--preset needs a preset reference" },
        { "--save-preset", "--save-preset needs a name" },
        { "--preset Factory/Default", "expected an input and an output" },
        { "--replace in.wav out.wav", "--replace goes with --save-preset" },
    };

    for (const auto& [commandLine, message] : rows)
        EXPECT_TRUE (parseCommandLine (split (commandLine)).error.contains (message)) << commandLine;
}

TEST (RenderOptions, NumbersMustBeWholeAndFinite)
{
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
    ToloAudioProcessor processor;
    auto& tree = processor.getValueTreeState();

    const std::tuple<const char*, const char*, float> rows[] {
        { "ratio", "SMASH", 7.0f },
        { "ratio", "2", 2.0f },
        { "ratio", "1.5:1", 0.0f },
        { "MOD", "vintage", 1.0f },
        { "SafeLimiterMode", "Aggro", 2.0f },
        { "Bypass", "on", 1.0f },
        { "Bypass", "FALSE", 0.0f },
        { "TRAFO1", "0", 0.0f },
        { "threshold", "-20", -20.0f },
        { "Release", "1500", 1500.0f },
        { "Release", "37.5", 37.5f },
        { "HPF_SC", "241", 241.0f },
        { "Mix", "0.25", 0.25f },
    };

    for (const auto& [id, text, value] : rows)
    {
        EXPECT_EQ (applyParameterSetting (tree, id, text), juce::String()) << id << "=" << text;
        EXPECT_NEAR (tree.getRawParameterValue (id)->load(), value, 0.001f) << id << "=" << text;
    }
}

TEST (ParameterSettings, RefuseUnknownIdsBadNumbersAndValuesOutOfRange)
{
    ToloAudioProcessor processor;
    auto& tree = processor.getValueTreeState();

    const std::tuple<const char*, const char*, const char*> rows[] {
        { "Threshold", "-20", "unknown parameter ID 'Threshold'" },
        { "threshold", "5", "out of range (-50 to 0)" },
        { "threshold", "-20dB", "not a number" },
        { "Attack", "0", "out of range" },
        { "ratio", "3:1", "is not a choice of ratio" },
        { "ratio", "8", "is not a choice of ratio" },
        { "Bypass", "maybe", "is not a switch value" },
    };

    for (const auto& [id, text, message] : rows)
        EXPECT_TRUE (applyParameterSetting (tree, id, text).contains (message)) << id << "=" << text;

    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("threshold")->load(), -10.0f) << "refused values change nothing";
}

TEST (ParameterSettings, TuningValuesStayWithinThePanelRange)
{
    tolo::DevTuning tuning;

    EXPECT_EQ (applyTuningSetting (tuning, "DevConcavity", "3"), juce::String());
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevConcavity"), 3.0f);
    EXPECT_EQ (applyTuningSetting (tuning, "DevV3", "on"), juce::String());
    EXPECT_TRUE (tuning.getDevFlag ("DevV3"));

    EXPECT_TRUE (applyTuningSetting (tuning, "DevNope", "1").contains ("unknown tuning name 'DevNope'"));
    EXPECT_TRUE (applyTuningSetting (tuning, "DevConcavity", "100").contains ("out of range (0.05 to 8)"));
    EXPECT_TRUE (applyTuningSetting (tuning, "DevConcavity", "lots").contains ("not a number"));
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevConcavity"), 3.0f);
}

//==============================================================================
TEST_F (RendererCommand, RendersTheDemoAndItsDryCopyAndSummarises)
{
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
    EXPECT_GE (rendered.samples.getNumSamples(), 9 * 48000);
    EXPECT_NEAR (dry.samples.getMagnitude (0, dry.samples.getNumSamples()), 0.891f, 0.01f);
    EXPECT_GT (tolo::test::maxDifference (rendered.samples, dry.samples), 0.01f);
}

TEST_F (RendererCommand, ReportsDeeperAndAverageReductionAndDrawsThemWhenAsked)
{
    writeWav ("in.wav", 2, 48000.0, 48000);

    const auto reductionIn = [] (const juce::String& output, const char* label)
    {
        return output.fromFirstOccurrenceOf (label, false, false).trim().upToFirstOccurrenceOf (" dB", false, false).getFloatValue();
    };

    const auto gentle = runRenderer ({ "--set", "threshold=-10", "in.wav", "a.wav" }, folder);
    const auto hard = runRenderer ({ "--set", "threshold=-40", "--set", "ratio=20:1", "--report", "report.png", "in.wav", "b.wav" }, folder);
    ASSERT_EQ (gentle.exitCode, 0) << gentle.output;
    ASSERT_EQ (hard.exitCode, 0) << hard.output;

    EXPECT_GT (reductionIn (hard.output, "deepest gain reduction"), reductionIn (gentle.output, "deepest gain reduction") + 10.0f);
    EXPECT_GT (reductionIn (hard.output, "average gain reduction"), 10.0f);
    EXPECT_LE (reductionIn (hard.output, "average gain reduction"), reductionIn (hard.output, "deepest gain reduction"));

    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("report.png"));
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 1600);
    EXPECT_EQ (picture.getHeight(), 900);

    const auto refused = runRenderer ({ "--report", "no/such/folder/r.png", "in.wav", "c.wav" }, folder);
    EXPECT_NE (refused.exitCode, 0);
    EXPECT_FALSE (folder.getChildFile ("c.wav").exists()) << "refused before anything was written";
}

TEST_F (RendererCommand, KeepsChannelsRateAndRequestedBitDepth)
{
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
    ASSERT_EQ (runRenderer ({ "--quiet", "--set", "threshold=-27", "--state-out", "state.bin", "in.wav", "a.wav" }, folder).exitCode, 0);

    juce::MemoryBlock state;
    ASSERT_TRUE (folder.getChildFile ("state.bin").loadFileAsData (state));
    ToloAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue ("threshold")->load(), -27.0f);

    const auto restored = runRenderer ({ "--quiet", "--state-in", "state.bin", "--state-out", "again.bin", "in.wav", "b.wav" }, folder);
    ASSERT_EQ (restored.exitCode, 0) << restored.output;
    EXPECT_TRUE (folder.getChildFile ("state.bin").hasIdenticalContentTo (folder.getChildFile ("again.bin")));
}

TEST_F (RendererCommand, ListsParametersInHostOrder)
{
    const auto result = runRenderer ({ "--list-params" }, folder);
    ASSERT_EQ (result.exitCode, 0);

    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 19);
    EXPECT_TRUE (lines[0].startsWith ("Bypass"));
    EXPECT_TRUE (lines[5].startsWith ("ratio") && lines[5].contains ("\"4:1\""));
    EXPECT_TRUE (lines[12].startsWith ("HPF_SC") && lines[12].contains ("\"Off\""));
    EXPECT_TRUE (lines[18].startsWith ("TRAFO2"));
}

TEST_F (RendererCommand, BadInputFailsWithOneClearLineAndLeavesNoOutput)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    folder.getChildFile ("text.wav").replaceWithText ("this is not audio");
    folder.getChildFile ("foreign.xml").replaceWithText ("<SomethingElse/>");
    juce::MemoryBlock foreignState;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreignState);
    folder.getChildFile ("foreign.state").replaceWithData (foreignState.getData(), foreignState.getSize());

    {
        const auto file = folder.getChildFile ("three.wav");
        const auto audio = tolo::test::makeSine (3, 1000, 48000.0);
        ASSERT_EQ (writeAudioFile (file, audio, 48000.0, 16), juce::String());
    }

    const std::pair<std::vector<const char*>, const char*> rows[] {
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

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0) << "no temporary files left behind";
}

TEST_F (RendererCommand, AFailedRunKeepsThePreviousOutput)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    const auto output = folder.getChildFile ("out.wav");
    output.replaceWithText ("previous take");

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
    std::unique_ptr<ToloAudioProcessor> restoredFrom (const juce::File& stateFile)
    {
        juce::MemoryBlock state;
        EXPECT_TRUE (stateFile.loadFileAsData (state));
        auto processor = std::make_unique<ToloAudioProcessor>();
        processor->setStateInformation (state.getData(), (int) state.getSize());
        return processor;
    }

    float valueIn (ToloAudioProcessor& processor, const char* id)
    {
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }
}

TEST_F (RendererCommand, ListsTheFactoryPresets)
{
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
    const auto result = runRenderer ({ "--quiet", "--preset", "Factory/Vox Rock Drive", "--set", "threshold=-20",
                                       "--state-out", "state.bin", "in.wav", "out.wav" },
                                     folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto processor = restoredFrom (folder.getChildFile ("state.bin"));
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -20.0f) << "--set wins over the preset";
    EXPECT_NEAR (valueIn (*processor, "EvenSaturation"), 82.9f, 0.001f) << "the rest comes from the preset";
    EXPECT_NEAR (valueIn (*processor, "OddSaturation"), 43.01f, 0.001f);
    EXPECT_EQ (processor->presetA(), "Factory/Vox Rock Drive");
    EXPECT_EQ (processor->presetB(), "Factory/Default");
    EXPECT_TRUE (processor->dirtyA()) << "the --set value differs from the preset";

    processor->switchToStateB();
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -10.0f) << "slot B still holds the initial preset";
}

TEST_F (RendererCommand, APresetCanBeAFileOnDisk)
{
    writeWav ("in.wav", 2, 48000.0, 4800);
    folder.getChildFile ("mine.qor").replaceWithText (R"(<PARAMETERS_V2><PARAM id="threshold" value="-33"/><PARAM id="ratio" value="7"/></PARAMETERS_V2>)");

    const auto result = runRenderer ({ "--quiet", "--preset", "mine.qor", "--state-out", "state.bin", "in.wav", "out.wav" }, folder);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto processor = restoredFrom (folder.getChildFile ("state.bin"));
    EXPECT_FLOAT_EQ (valueIn (*processor, "threshold"), -33.0f);
    EXPECT_FLOAT_EQ (valueIn (*processor, "ratio"), 7.0f);
    EXPECT_EQ (processor->presetA(), "mine");
    EXPECT_FALSE (processor->dirtyA());
}

TEST_F (RendererCommand, SavesTheFinalSettingsAsAUserPreset)
{
    const auto saved = runRenderer ({ "--preset", "Factory/Kick Snappy", "--set", "ratio=SMASH", "--save-preset", "My: Take?" }, folder);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    EXPECT_TRUE (saved.output.contains ("saved preset User/My Take")) << saved.output;

    const auto file = home.getPresetsRoot().getChildFile ("User/My Take.qor");
    ASSERT_TRUE (file.existsAsFile());

    const auto listed = runRenderer ({ "--list-presets" }, folder);
    EXPECT_TRUE (juce::StringArray::fromLines (listed.output.trim()).contains ("User/My Take")) << listed.output;

    writeWav ("in.wav", 2, 48000.0, 4800);
    const auto reloaded = runRenderer ({ "--quiet", "--preset", "User/My Take", "--state-out", "state.bin", "in.wav", "out.wav" }, folder);
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;

    const auto processor = restoredFrom (folder.getChildFile ("state.bin"));
    EXPECT_FLOAT_EQ (valueIn (*processor, "ratio"), 7.0f);
    EXPECT_NEAR (valueIn (*processor, "Attack"), 17.86f, 0.001f);
}

TEST_F (RendererCommand, ReplacesAUserPresetOnlyWhenTold)
{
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
    expectRefusal ({ "--set", "threshold=-30", "--save-preset", "Take", "good.wav", "out.wav" },
                   "preset User/Take already exists (add --replace to overwrite it)");
    EXPECT_EQ (file.loadFileAsString(), firstSave);

    const auto replaced = runRenderer ({ "--set", "threshold=-30", "--save-preset", "Take", "--replace" }, folder);
    ASSERT_EQ (replaced.exitCode, 0) << replaced.output;
    EXPECT_TRUE (replaced.output.contains ("saved preset User/Take")) << replaced.output;
    EXPECT_DOUBLE_EQ (thresholdIn (file), -30.0);
}

TEST_F (RendererCommand, PresetProblemsFailWithOneClearLine)
{
    writeWav ("good.wav", 2, 48000.0, 4800);
    folder.getChildFile ("broken.qor").replaceWithText ("this is not a preset");

    // Saving needs a User folder; a file standing in its place makes the store refuse.
    runRenderer ({ "--list-presets" }, folder);
    const auto userFolder = home.getPresetsRoot().getChildFile ("User");
    userFolder.deleteRecursively();
    userFolder.create();

    const std::pair<std::vector<const char*>, const char*> rows[] {
        { { "--preset", "Factory/Nope", "good.wav", "out.wav" }, "no preset 'Factory/Nope'" },
        { { "--preset", "../outside", "good.wav", "out.wav" }, "no preset '../outside'" },
        { { "--preset", "broken.qor", "good.wav", "out.wav" }, "is not a Tolo preset" },
        { { "--save-preset", "...", "good.wav", "out.wav" }, "'...' cannot be used as a preset name" },
        { { "--save-preset", "Mine" }, "cannot save preset User/Mine: Failed to create preset parent directory." },
    };

    for (const auto& [arguments, message] : rows)
        expectRefusal (arguments, message);
}
