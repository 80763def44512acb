/*
 * Runs the tolo-lv2host executable as a child process and checks what it prints about the Tolo LV2
 * plug-in: loading at defaults, settings through control ports, bypass, WAV output, timing
 * figures, refusals with exit codes, made-up bundles, state save and restore, scale points and
 * factory presets. runHost sets LV2_PATH to a folder, runs the host and captures stdout and stderr
 * together; runTolo adds --passes 0, --check and one --set per setting before Tolo's URI. HostRun
 * reads the report back as "key: value" lines or exact whole lines.
 */
#include "support/ScopedTestHome.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

// Tolo's LV2 in tolo-lv2host, our host built on lilv with no JUCE in it: the plug-in has to
// load, take its settings through its control ports and process the demo groove there as it
// does in JUCE's hosts.

namespace
{
    // finished stays false if the host could not start or did not end within 60 seconds.
    struct HostRun
    {
        bool finished = false;
        juce::uint32 exitCode = 0;
        juce::String output; // stdout and stderr together

        /** The number on the report line "key: value"; NaN when there is no such line. */
        double number (const juce::String& key) const
        {
            // The first matching line wins; strtod takes the leading number, so "output.rms_dbfs:
            // -12.5" gives -12.5.
            for (const auto& line : juce::StringArray::fromLines (output))
                if (line.startsWith (key + ": "))
                    return std::strtod (line.fromFirstOccurrenceOf (": ", false, false).toRawUTF8(), nullptr);

            // NaN fails every comparison, so a missing line fails a check rather than reading as
            // 0.
            return std::numeric_limits<double>::quiet_NaN();
        }

        // Exact whole-line match: extra spaces or trailing text fail.
        bool hasLine (const juce::String& line) const { return juce::StringArray::fromLines (output).contains (line); }
    };

    HostRun runHost (const juce::File& lv2Folder, const juce::StringArray& arguments)
    {
        // env sets LV2_PATH for the child alone, so the host looks for bundles in lv2Folder.
        juce::StringArray command { "env", "LV2_PATH=" + lv2Folder.getFullPathName(), TOLO_LV2HOST_EXECUTABLE };
        command.addArray (arguments);

        HostRun run;
        juce::ChildProcess child;

        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            run.output = "could not start " TOLO_LV2HOST_EXECUTABLE;
            return run;
        }

        // The output is read to the end before waiting, so the 60-second limit bounds only the
        // exit.
        run.output = child.readAllProcessOutput();
        run.finished = child.waitForProcessToFinish (60000);
        run.exitCode = child.getExitCode();
        return run;
    }

    /** Runs Tolo's LV2 without timing it, with --set for each setting. */
    HostRun runTolo (const juce::StringArray& settings, const juce::StringArray& extraArguments = {})
    {
        // --passes 0 runs without timing.
        juce::StringArray arguments { "--passes", "0", "--check" };

        for (const auto& setting : settings)
            arguments.addArray ({ "--set", setting });

        arguments.addArray (extraArguments);
        // The URI goes after every option.
        arguments.add (TOLO_LV2_URI);
        // LV2_PATH names the folder holding the bundle, not the bundle.
        return runHost (juce::File (TOLO_LV2_BUNDLE).getParentDirectory(), arguments);
    }

}

TEST (Lv2Host, LoadsToloAndMakesFiniteAudibleOutputAtItsDefaults)
{
    // No --set: every control port keeps its default.
    const auto run = runTolo ({});
    ASSERT_TRUE (run.finished);
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    EXPECT_TRUE (run.hasLine ("plugin.name: Tolo")) << run.output;
    EXPECT_TRUE (run.hasLine ("audio: 2 in, 2 out")) << run.output;
    // 0.0 is required; a missing line gives NaN and fails too.
    EXPECT_EQ (run.number ("output.nonfinite_samples"), 0.0);
    EXPECT_TRUE (run.hasLine ("output.silent: no"));

    // The host fed the whole demo groove, which peaks at -1 dBFS, and the plug-in answered with
    // music at a normal level, held under full scale.
    EXPECT_NEAR (run.number ("input.peak_dbfs"), -1.0, 0.01);
    EXPECT_GT (run.number ("output.rms_dbfs"), -40.0);
    EXPECT_LE (run.number ("output.peak_dbfs"), 0.0);
}

// Each lower threshold must cut the RMS change at least 0.1 dB more than the one before, and -30
// and -40 must sit over 3 dB below the 0 dB reference.
TEST (Lv2Host, LowerThresholdsSetThroughTheControlPortCompressTheGrooveHarder)
{
    // Threshold 0 dB leaves the groove (peaking at -1 dBFS) uncompressed: the reference.
    const double thresholds[] { 0.0, -20.0, -30.0, -40.0 };
    // Never compared at its initial 0: the first threshold, 0, takes the reference branch.
    double previousChange = 0.0;
    double uncompressedChange = 0.0;

    for (const auto threshold : thresholds)
    {
        const auto run = runTolo ({ "threshold=" + juce::String (threshold) });
        ASSERT_EQ (run.exitCode, 0u) << run.output;
        ASSERT_EQ (run.number ("output.nonfinite_samples"), 0.0) << run.output;

        const auto change = run.number ("level.rms_change_db");
        ASSERT_TRUE (std::isfinite (change)) << run.output;

        if (threshold == 0.0)
        {
            uncompressedChange = change;
        }
        else
        {
            // If -20 gives -2.0 dB, -30 must give less than -2.1.
            EXPECT_LT (change, previousChange - 0.1) << "threshold " << threshold;
        }

        if (threshold <= -30.0)
        {
            EXPECT_LT (change, uncompressedChange - 3.0) << "threshold " << threshold << " is clearly compressed";
        }

        previousChange = change;
    }
}

TEST (Lv2Host, ControlPortsTakeTheParametersOwnUnits)
{
    // The output gain is the last gain in the chain: with nothing compressed, N dB of it moves
    // the output level by N dB. A value taken as normalised (0..1) instead of in dB would miss
    // by far more than the tolerance.
    const auto reference = runTolo ({ "threshold=0" });
    ASSERT_EQ (reference.exitCode, 0u) << reference.output;
    const auto referenceRms = reference.number ("output.rms_dbfs");

    // For -6 the output RMS must be the reference's minus 6 dB within 0.1, and the host must echo
    // "set: outputGain = -6".
    for (const auto gain : { -6, -12, -24 })
    {
        const auto run = runTolo ({ "threshold=0", "outputGain=" + juce::String (gain) });
        ASSERT_EQ (run.exitCode, 0u) << run.output;
        EXPECT_NEAR (run.number ("output.rms_dbfs") - referenceRms, (double) gain, 0.1) << gain;
        EXPECT_TRUE (run.hasLine ("set: outputGain = " + juce::String (gain))) << run.output;
    }
}

TEST (Lv2Host, TolosBypassSetThroughTheHostPassesTheGrooveThrough)
{
    // The port symbol is capitalised as the plug-in's parameter ID is.
    const auto run = runTolo ({ "Bypass=1" });
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    // Input and output peaks must agree within 0.05 dB, and the RMS change must be 0 within the
    // same margin.
    EXPECT_NEAR (run.number ("output.peak_dbfs"), run.number ("input.peak_dbfs"), 0.05) << run.output;
    EXPECT_NEAR (run.number ("level.rms_change_db"), 0.0, 0.05);
}

TEST (Lv2Host, WritesTheProcessedGrooveAsAFloatWavFile)
{
    const auto folder = tolo::test::makeTemporaryFolder ("tolo-lv2host");
    const auto wav = folder.getChildFile ("groove.wav");
    // --wav sends the processed audio to a file as well as into the report.
    const auto run = runTolo ({ "threshold=-30" }, { "--wav", wav.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    juce::WavAudioFormat format;
    // With true, the reader owns the stream and deletes it itself if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    ASSERT_NE (reader, nullptr) << wav.getFullPathName();

    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    // 480000 frames is 10 seconds at 48 kHz.
    ASSERT_EQ (reader->lengthInSamples, 480000);

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));
    // The reader is released before the folder is deleted, so the file is no longer open.
    reader.reset();
    folder.deleteRecursively();

    // What the file holds is what the host measured.
    const auto peak = std::max (audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()));
    // -200 dB stands for a silent file instead of minus infinity.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (peak, -200.0f), run.number ("output.peak_dbfs"), 0.01);

    double sumOfSquares = 0.0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sumOfSquares += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

    // RMS over both channels together: the sum of squares divided by 2N.
    const auto rms = std::sqrt (sumOfSquares / (2.0 * audio.getNumSamples()));
    EXPECT_NEAR (20.0 * std::log10 (rms), run.number ("output.rms_dbfs"), 0.01);
}

TEST (Lv2Host, ReportsTheCostOfProcessingConsistently)
{
    // One timed pass.
    const auto run = runHost (juce::File (TOLO_LV2_BUNDLE).getParentDirectory(), { "--passes", "1", TOLO_LV2_URI });
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    const auto nanoseconds = run.number ("ns_per_frame.median");
    const auto realTime = run.number ("realtime.median");
    ASSERT_GT (nanoseconds, 0.0) << run.output;
    ASSERT_GT (realTime, 0.0);

    // A frame lasts 1e9 / 48000 ns, so the two figures must agree.
    EXPECT_NEAR (realTime * nanoseconds, 1.0e9 / 48000.0, 0.01 * 1.0e9 / 48000.0) << run.output;
    // A single pass yields one figure, so its median and best print the same value and compare
    // exactly.
    EXPECT_EQ (run.number ("ns_per_frame.best"), nanoseconds) << "one pass is its own median and best";
}

TEST (Lv2Host, RefusesWhatItCannotDoWithAOneLineReason)
{
    struct Case
    {
        juce::StringArray arguments;
        juce::uint32 exitCode;
        juce::String reason;
    };

    // Lookup failures exit with 3, usage errors with 2; the last case passes no arguments at all.
    const Case cases[] {
        { { "http://example.org/no-such-plugin" }, 3, "no LV2 plug-in with URI <http://example.org/no-such-plugin>" },
        { { "--set", "nonsense=1", TOLO_LV2_URI }, 2, "has no control input 'nonsense'" },
        { { "--set", "threshold=5", TOLO_LV2_URI }, 2, "value 5 for threshold is outside its range [-50, 0]" },
        { { "--set", "threshold=loud", TOLO_LV2_URI }, 2, "--set threshold needs a number, not 'loud'" },
        { { "--set", "threshold", TOLO_LV2_URI }, 2, "--set needs SYMBOL=VALUE, not 'threshold'" },
        { { "--passes", "-1", TOLO_LV2_URI }, 2, "--passes needs a whole number from 0 to 10000" },
        { { "--frobnicate", TOLO_LV2_URI }, 2, "unknown option --frobnicate" },
        { {}, 2, "no plug-in URI given" },
    };

    for (const auto& c : cases)
    {
        const auto run = runHost (juce::File (TOLO_LV2_BUNDLE).getParentDirectory(), c.arguments);
        const auto what = c.arguments.joinIntoString (" ");
        ASSERT_TRUE (run.finished) << what;
        EXPECT_EQ (run.exitCode, c.exitCode) << what << "\n"
                                             << run.output;
        // After trimming, the output must start with the host's name and hold no newline: one line
        // only.
        EXPECT_TRUE (run.output.trim().startsWith ("tolo-lv2host: ")) << what << "\n"
                                                                      << run.output;
        EXPECT_TRUE (run.output.contains (c.reason)) << what << "\n"
                                                     << run.output;
        EXPECT_FALSE (run.output.trim().containsChar ('\n')) << what << "\n"
                                                             << run.output;
    }
}

TEST (Lv2Host, RefusesPlugInsItCannotRun)
{
    // Made-up plug-ins, described but with no binary: the host must decide from the description
    // alone, or fail cleanly when the binary is not there.
    struct Case
    {
        const char* name;
        const char* extraDescription;
        const char* ports;
        juce::uint32 exitCode;
        const char* reason;
    };

    // One audio input and one audio output port.
    const char* const stereoPorts = "lv2:port [ a lv2:InputPort , lv2:AudioPort ; lv2:index 0 ; lv2:symbol \"in\" ; lv2:name \"In\" ] ,"
                                    " [ a lv2:OutputPort , lv2:AudioPort ; lv2:index 1 ; lv2:symbol \"out\" ; lv2:name \"Out\" ] .";
    // A single control input and no audio port.
    const char* const controlOnly = "lv2:port [ a lv2:InputPort , lv2:ControlPort ; lv2:index 0 ; lv2:symbol \"gain\" ;"
                                    " lv2:name \"Gain\" ; lv2:default 0 ] .";

    // The first three must be refused from the description alone, with 3; the last passes those
    // checks and fails on the absent binary, with 4.
    const Case cases[] {
        { "needs-worker", "lv2:requiredFeature <http://lv2plug.in/ns/ext/worker#schedule> ;", stereoPorts, 3,
          "requires features this host lacks: http://lv2plug.in/ns/ext/worker#schedule" },
        { "needs-option", "<http://lv2plug.in/ns/ext/options#requiredOption> <http://example.org/strange-option> ;", stereoPorts, 3,
          "requires options this host lacks: http://example.org/strange-option" },
        { "no-audio", "", controlOnly, 3, "has no audio input" },
        { "missing-binary", "", stereoPorts, 4, "failed to instantiate" },
    };

    const auto folder = tolo::test::makeTemporaryFolder ("tolo-lv2host-bundles");
    const auto bundle = folder.getChildFile ("madeup.lv2");
    ASSERT_TRUE (bundle.createDirectory());

    // A single manifest holds the full description of every made-up plug-in.
    juce::String manifest = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                            "@prefix doap: <http://usefulinc.com/ns/doap#> .\n";

    for (const auto& c : cases)
        manifest << "<http://example.org/tolo-test/" << c.name << "> a lv2:Plugin ; lv2:binary <missing.so> ;"
                 << " doap:name \"" << c.name << "\" ; " << c.extraDescription << "\n  " << c.ports << "\n";

    ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").replaceWithText (manifest));

    for (const auto& c : cases)
    {
        // LV2_PATH covers only the temporary folder, so only the made-up plug-ins are found.
        const auto run = runHost (folder, { "--passes", "0", juce::String ("http://example.org/tolo-test/") + c.name });
        ASSERT_TRUE (run.finished) << c.name;
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << "\n"
                                             << run.output;
        EXPECT_TRUE (run.output.contains (c.reason)) << c.name << "\n"
                                                     << run.output;
    }

    folder.deleteRecursively();
}

namespace
{
    /** The value each of the nineteen parameters holds on a fresh instance, in its own units. */
    const std::map<juce::String, double> freshValues {
        { "Bypass", 0 }, { "inputGain", 0 }, { "outputGain", 0 }, { "Attack", 25 }, { "Release", 100 }, { "ratio", 2 }, { "threshold", -10 }, { "SafeLimiterMode", 1 }, { "kneeType", 1 }, { "DualMono", 0 }, { "ReleaseShape", 0 }, { "MOD", 0 }, { "HPF_SC", 0 }, { "LPF_SC", 0 }, { "Mix", 1 }, { "EvenSaturation", 0 }, { "OddSaturation", 0 }, { "TRAFO1", 1 }, { "TRAFO2", 1 }
    };

    // Reads the "value.<id>" lines that --values prints and checks each within 1e-4. ratio is a
    // choice index: 2 is "4:1" in the scale points checked below.
    void expectPortValues (const HostRun& run, const std::map<juce::String, double>& expected)
    {
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (run.number ("value." + id), value, 1e-4) << id << "\n"
                                                                  << run.output;
    }
}

// A host's generic controls and automation lanes show what the control ports hold: the values
// a fresh instance really has, and after a restore the restored ones, which the plug-in then
// plays.
TEST (Lv2Host, TheControlPortsCarryTheRealValuesFreshAndAfterARestore)
{
    const auto fresh = runTolo ({}, { "--values" });
    ASSERT_EQ (fresh.exitCode, 0u) << fresh.output;
    expectPortValues (fresh, freshValues);

    // Deleted when the test ends.
    const juce::TemporaryFile state (".ttl");
    const juce::StringArray settings { "threshold=-30", "ratio=5", "Mix=0.5", "TRAFO1=0" };
    // Applies four settings and saves the state; the restore run below passes no --set, so
    // everything it reports comes from the file.
    const auto saved = runTolo (settings, { "--save-state", state.getFile().getFullPathName() });
    ASSERT_EQ (saved.exitCode, 0u) << saved.output;

    auto restoredValues = freshValues;
    restoredValues["threshold"] = -30;
    restoredValues["ratio"] = 5;
    restoredValues["Mix"] = 0.5;
    restoredValues["TRAFO1"] = 0;

    // Restored ratio 5 is "12:1" on the scale points.
    const auto restored = runTolo ({}, { "--restore-state", state.getFile().getFullPathName(), "--values" });
    ASSERT_EQ (restored.exitCode, 0u) << restored.output;
    expectPortValues (restored, restoredValues);
    // The restore must play like the saved run within 0.02 dB and compress over 3 dB more than a
    // fresh instance.
    EXPECT_NEAR (restored.number ("level.rms_change_db"), saved.number ("level.rms_change_db"), 0.02) << "sounds as saved";
    EXPECT_LT (restored.number ("level.rms_change_db"), fresh.number ("level.rms_change_db") - 3.0);
}

// Hosts that build menus from a port's scale points must find each label at its own value.
TEST (Lv2Host, ChoicesListTheirLabelsAtTheirOwnValues)
{
    // --list prints each control port, with its scale points on the following line.
    const auto run = runHost (juce::File (TOLO_LV2_BUNDLE).getParentDirectory(), { "--list", TOLO_LV2_URI });
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    const struct
    {
        const char* parameter;
        const char* points;
    } cases[] {
        { "ratio", "0=\"1.5:1\" 1=\"2:1\" 2=\"4:1\" 3=\"6:1\" 4=\"8:1\" 5=\"12:1\" 6=\"20:1\" 7=\"SMASH\"" },
        { "SafeLimiterMode", "0=\"Off\" 1=\"Safe\" 2=\"Aggro\"" },
        { "kneeType", "0=\"Hard\" 1=\"Soft\"" },
        { "MOD", "0=\"Classic\" 1=\"Vintage\"" },
        { "HPF_SC", "0=\"Off\" 11=\"20 Hz\" 41=\"50 Hz\" 91=\"100 Hz\" 141=\"150 Hz\" 191=\"200 Hz\" 241=\"250 Hz\"" },
    };

    const auto lines = juce::StringArray::fromLines (run.output);

    for (const auto& c : cases)
    {
        juce::String points;

        // Stops one short of the end so lines[i + 1] exists; the last match wins, and a missing
        // port leaves points empty and fails the check.
        for (int i = 0; i < lines.size() - 1; ++i)
            if (lines[i].startsWith ("  " + juce::String (c.parameter) + "  "))
                points = lines[i + 1].trim();

        EXPECT_EQ (points, juce::String ("points: ") + c.points) << c.parameter;
    }
}

// A host's own preset menu lists the factory presets, and choosing one does what choosing it
// in Tolo's browser does: the values, the slot named after it, the changed mark clear.
TEST (Lv2Host, AFactoryPresetFromTheHostsMenuLoadsAsTheBrowserLoadsIt)
{
    const juce::TemporaryFile state (".ttl");
    // The preset name is one argument, space included.
    const auto run = runTolo ({}, { "--preset", "Kick Snappy", "--values", "--save-state", state.getFile().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    auto expected = freshValues;
    // Every port not set below must keep its fresh value, such as Mix at 1; ratio 4 is "8:1".
    expected["inputGain"] = 3.81;
    expected["outputGain"] = 2.15;
    expected["Attack"] = 17.86;
    expected["Release"] = 44.8678;
    expected["ratio"] = 4;
    expected["threshold"] = -21.28;
    expected["EvenSaturation"] = 5.06;
    expectPortValues (run, expected);

    // The document the plug-in saved: JUCE's base-64 form of its state, as a Turtle string.
    const auto turtle = state.getFile().loadFileAsString();
    // Takes the text between the first quote after "StateString>" and the next quote.
    const auto encoded = turtle.fromFirstOccurrenceOf ("StateString>", false, false).fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock document;
    ASSERT_TRUE (document.fromBase64Encoding (encoded)) << turtle;
    // Null when the decoded bytes are not JUCE's binary XML form.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetA"), "Factory/Kick Snappy");
    // dirtyA "0" is the cleared changed mark.
    EXPECT_EQ (xml->getChildByName ("UISTATE")->getStringAttribute ("dirtyA"), "0");

    // An unknown preset name must fail with any non-zero exit code.
    const auto missing = runTolo ({}, { "--preset", "No Such Preset" });
    EXPECT_NE (missing.exitCode, 0u) << missing.output;
}
