/*
 * Tests the built VST3 and LV2 binaries the way a host sees them. The VST3 test scans the bundle
 * with JUCE's VST3 format and checks its description and its parameter names in order. It then
 * pushes one block of sine through the instance. The LV2 test runs the lv2info tool through the
 * `run` helper and reads the parameter declarations from the bundle's dsp.ttl.
 */
#include "support/TestSignals.h"
#include <gtest/gtest.h>

// The built plug-in binaries, loaded the way hosts load them.

namespace
{
    // Parameter IDs in the order dsp.ttl must declare them; the whole array is compared, so both
    // order and count matter.
    const juce::StringArray hostOrder { "Bypass", "inputGain", "outputGain", "Attack", "Release", "ratio", "threshold",
                                        "SafeLimiterMode", "kneeType", "DualMono", "ReleaseShape", "MOD", "HPF_SC",
                                        "LPF_SC", "Mix", "EvenSaturation", "OddSaturation", "TRAFO1", "TRAFO2" };

    // Names a VST3 host must show, index for index with hostOrder; for example, ReleaseShape shows
    // as "DC Threshold".
    const juce::StringArray displayNames { "Bypass", "Input", "Output", "Attack", "Release", "Ratio", "Threshold",
                                           "Limiter Mode", "Knee Mode", "Dual Mono", "DC Threshold", "Compressor Mode",
                                           "Sidechain HPF", "Sidechain LPF", "Mix", "PUSH", "GLOW",
                                           "Input Transformer", "Output Transformer" };

    juce::String run (const juce::StringArray& command)
    {
        juce::ChildProcess child;

        // A failed start returns this message as the output, so the caller's text checks fail and
        // print it.
        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return "could not start " + command[0];

        auto output = child.readAllProcessOutput();
        // The output is read first; the wait, up to 30000 ms, only lets the process finish.
        child.waitForProcessToFinish (30000);
        return output;
    }
}

TEST (PluginBinaries, Vst3LoadsInJucesHostAndProcessesAudio)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The bundle must yield exactly one plug-in type.
    format.findAllTypesForFile (found, TOLO_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1) << TOLO_VST3_BUNDLE;

    const auto& description = *found[0];
    EXPECT_EQ (description.name, "Tolo");
    EXPECT_EQ (description.manufacturerName, "qorDSP");
    EXPECT_EQ (description.version, "1.3.1");
    EXPECT_TRUE (description.category.contains ("Dynamics")) << description.category;
    EXPECT_FALSE (description.isInstrument);

    juce::String error;
    // Same rate and block size as prepareToPlay below.
    auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    // VST3 identifies parameters by number, so the host sees them by name, in order. The VST3
    // wrapper adds a host bypass switch of its own after them.
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 19);

    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (parameters[i]->getName (64), displayNames[i]);

    // Default values as text: Ratio reads "4:1" and Sidechain HPF reads "Off".
    EXPECT_EQ (parameters[5]->getCurrentValueAsText(), "4:1");
    EXPECT_EQ (parameters[12]->getCurrentValueAsText(), "Off");

    // Anything past the 19 must be the wrapper's own bypass.
    for (int i = 19; i < parameters.size(); ++i)
        EXPECT_TRUE (parameters[i]->getName (64).containsIgnoreCase ("bypass")) << parameters[i]->getName (64);

    instance->enableAllBuses();
    instance->prepareToPlay (48000.0, 512);
    auto audio = tolo::test::makeSine (2, 512, 48000.0, 375.0f, 1.0f);
    juce::MidiBuffer midi;
    instance->processBlock (audio, midi);
    instance->releaseResources();

    // Peak of channel 0 only; it must land between 0.3 and 0.9 of the unit-amplitude input.
    const auto peak = audio.getMagnitude (0, 0, 512);
    EXPECT_GT (peak, 0.3f);
    EXPECT_LT (peak, 0.9f) << "padded and compressed by the engine";
}

TEST (PluginBinaries, Lv2BundleDescribesThePlugInForHosts)
{
    // LV2_PATH names the bundle's parent folder, so lv2info can find the plug-in by its URI.
    const auto info = run ({ "env", "LV2_PATH=" TOLO_LV2_BUNDLE "/..", "lv2info", TOLO_LV2_URI });

    EXPECT_TRUE (info.contains ("Name:              Tolo")) << info;
    EXPECT_TRUE (info.contains ("Author:            qorDSP"));
    EXPECT_TRUE (info.contains ("http://lv2plug.in/ns/ext/urid#map"));

    int audioPorts = 0;
    // Each search starts one character past the last match, so every occurrence is counted once.
    for (auto from = info.indexOf ("lv2core#AudioPort"); from >= 0; from = info.indexOf (from + 1, "lv2core#AudioPort"))
        ++audioPorts;
    EXPECT_EQ (audioPorts, 4) << "stereo in and out";

    // Parameters are declared in host order in the plug-in's description.
    const auto dsp = juce::File (TOLO_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    juce::StringArray declared;
    const auto lines = juce::StringArray::fromLines (dsp);

    // A parameter is a "plug:" line whose next line is "a lv2:Parameter ;"; the i + 1 bound keeps
    // that look-ahead in range.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith ("plug:") && lines[i + 1].trim() == "a lv2:Parameter ;")
            declared.add (lines[i].fromFirstOccurrenceOf ("plug:", false, false).trim());

    EXPECT_EQ (declared, hostOrder);
    EXPECT_TRUE (dsp.contains ("rdfs:label \"DC Threshold\""));
}
