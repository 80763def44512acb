#include "state/PresetStore.h"
#include "state/UserSettings.h"
#include "support/ChildProcessOutput.h"
#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

// The built plug-in binaries, loaded the way hosts load them.

namespace
{
    const juce::StringArray hostOrder { "Bypass", "inputGain", "outputGain", "Attack", "Release", "ratio", "threshold",
                                        "SafeLimiterMode", "kneeType", "DualMono", "ReleaseShape", "MOD", "HPF_SC",
                                        "LPF_SC", "Mix", "EvenSaturation", "OddSaturation", "TRAFO1", "TRAFO2" };

    const juce::StringArray displayNames { "Bypass", "Input", "Output", "Attack", "Release", "Ratio", "Threshold",
                                           "Limiter Mode", "Knee Mode", "Dual Mono", "DC Threshold", "Compressor Mode",
                                           "Sidechain HPF", "Sidechain LPF", "Mix", "PUSH", "GLOW",
                                           "Input Transformer", "Output Transformer" };
}

using tolo::test::outputOf;
using tolo::test::reportOf;

TEST (PluginBinaries, Vst3LoadsInJucesHostAndProcessesAudio)
{
    const auto report = reportOf ({ TOLO_VST3HOST_EXECUTABLE, "describe", TOLO_VST3_BUNDLE });
    ASSERT_TRUE (report.containsKey ("name")) << report.getDescription();

    EXPECT_EQ (report["name"], "Tolo");
    EXPECT_EQ (report["manufacturer"], "qorDSP");
    EXPECT_EQ (report["vendor"], "qorDSP");
    EXPECT_EQ (report["vendor url"], "https://qordsp.com");
    EXPECT_EQ (report["vendor email"], "info@qordsp.com");
    EXPECT_EQ (report["version"], "1.3.1");
    EXPECT_TRUE (report["category"].contains ("Dynamics")) << report["category"];
    EXPECT_EQ (report["instrument"], "no");

    // VST3 identifies parameters by number, so the host sees them by name, in order. The VST3
    // wrapper adds a host bypass switch of its own after them.
    const auto count = report["parameters"].getIntValue();
    ASSERT_GE (count, 19);

    for (int i = 0; i < 19; ++i)
        EXPECT_TRUE (report["parameter " + juce::String (i)].startsWith (displayNames[i] + " = ")) << i;

    EXPECT_EQ (report["parameter 5"], "Ratio = 4:1");
    EXPECT_EQ (report["parameter 12"], "Sidechain HPF = Off");

    for (int i = 19; i < count; ++i)
        EXPECT_TRUE (report["parameter " + juce::String (i)].containsIgnoreCase ("bypass"));

    const auto peak = report["output peak"].getFloatValue();
    EXPECT_GT (peak, 0.3f);
    EXPECT_LT (peak, 0.9f) << "padded and compressed by the engine";
}

TEST (PluginBinaries, Vst3OpensItsEditorInJucesHostAndClosesIt)
{
    const auto report = reportOf ({ TOLO_VST3HOST_EXECUTABLE, "editor", TOLO_VST3_BUNDLE });

    EXPECT_EQ (report["editor size"], "832x480") << report.getDescription();
    EXPECT_EQ (report["editor resizable"], "no");
    EXPECT_EQ (report["editor size at 200 %"], "1664x960") << "the host was not asked to resize its window";
    EXPECT_EQ (report["editor"], "closed");
}

// VST3 hosts list the preset files in the user's VST3 preset folder in their own menu: the
// plug-in puts a file there for each factory preset, and applying one as a host does loads it
// as Tolo's browser does (the slot named after it and clean), with no parameter added for it.
TEST (PluginBinaries, Vst3FactoryPresetsAreFilesHostsListAndApply)
{
    const auto described = reportOf ({ TOLO_VST3HOST_EXECUTABLE, "describe", TOLO_VST3_BUNDLE });
    // The nineteen and the wrapper's bypass switch, as ever: no program parameter came with them.
    EXPECT_EQ (described["parameters"], juce::String (hostOrder.size() + 1)) << described.getDescription();

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/presets/qorDSP/Tolo");

    for (const auto& preset : tolo::PresetStore::getFactoryPresets())
        EXPECT_TRUE (folder.getChildFile (preset.name + ".vstpreset").existsAsFile()) << preset.name;

    const auto applied = reportOf ({ TOLO_VST3HOST_EXECUTABLE, "preset", TOLO_VST3_BUNDLE, folder.getChildFile ("Kick Snappy.vstpreset").getFullPathName() });
    EXPECT_EQ (applied["preset applied"], "yes") << applied.getDescription();
    EXPECT_EQ (applied["slot preset"], "Factory/Kick Snappy");
    EXPECT_EQ (applied["slot changed"], "0");
    EXPECT_EQ (applied["value Threshold"], "-21.28 dB");
    EXPECT_EQ (applied["value Bypass"], "Off");
}

// A new instance opens at the size the user chose last, in a host as in the Standalone.
TEST (PluginBinaries, Vst3OpensItsEditorAtTheUsersWindowSize)
{
    tolo::UserSettings settings (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("qorDSP/Tolo"));
    settings.setDefaultWindowScale (150);
    const auto report = reportOf ({ TOLO_VST3HOST_EXECUTABLE, "editor", TOLO_VST3_BUNDLE });
    settings.setDefaultWindowScale (100);

    EXPECT_EQ (report["editor size"], "1248x720") << report.getDescription();
}

// What a validator does to a switch: a host that writes a number between its positions reads
// back a position, before and after a state restore, as it does for choices and floats.
TEST (PluginBinaries, Vst3SwitchesReadBackOnlyTheirPositionsBeforeAndAfterARestore)
{
    const auto report = reportOf ({ TOLO_VST3HOST_EXECUTABLE, "switches", TOLO_VST3_BUNDLE });
    ASSERT_EQ (report["switches"], "5") << report.getDescription();

    for (const auto* name : { "Bypass", "Dual Mono", "Sidechain LPF", "Input Transformer", "Output Transformer" })
        EXPECT_EQ (report["switch " + juce::String (name)], "wrote 0.74 read 1, wrote 0.26 read 0, restored 1") << name;
}

TEST (PluginBinaries, Lv2BundleDescribesThePlugInForHosts)
{
    // With the system's LV2 specifications in the path, as in any host, so classes resolve.
    const auto info = outputOf ({ "env", "LV2_PATH=" TOLO_LV2_BUNDLE "/..:/usr/lib/lv2", "lv2info", TOLO_LV2_URI });

    EXPECT_TRUE (info.contains ("Name:              Tolo")) << info;
    EXPECT_TRUE (info.contains ("Class:             Compressor Plugin"));
    EXPECT_TRUE (info.contains ("Author:            qorDSP"));
    EXPECT_TRUE (info.contains ("Author Email:      mailto:info@qordsp.com"));
    EXPECT_TRUE (info.contains ("Author Homepage:   https://qordsp.com"));
    EXPECT_TRUE (info.contains ("http://lv2plug.in/ns/ext/urid#map"));
    EXPECT_TRUE (info.contains ("Has latency:       yes, reported by port 23"));

    // The nineteen factory presets, by the names the browser shows, and nothing else.
    auto presets = juce::StringArray::fromLines (info.fromFirstOccurrenceOf ("Presets:", false, false).upToFirstOccurrenceOf ("Port 0:", false, false));
    presets.trim();
    presets.removeEmptyStrings();
    presets.sort (true);
    juce::StringArray factoryNames;

    for (const auto& preset : tolo::PresetStore::getFactoryPresets())
        factoryNames.add (preset.name);

    factoryNames.sort (true);
    EXPECT_EQ (factoryNames.size(), 19);
    EXPECT_EQ (presets, factoryNames);

    int audioPorts = 0;
    for (auto from = info.indexOf ("lv2core#AudioPort"); from >= 0; from = info.indexOf (from + 1, "lv2core#AudioPort"))
        ++audioPorts;
    EXPECT_EQ (audioPorts, 4) << "stereo in and out";

    // Each parameter is an input control port named as hosts list it, in host order, after the
    // audio ports.
    juce::StringArray symbols, names;
    const auto ports = juce::StringArray::fromTokens (info.fromFirstOccurrenceOf ("Port 4:", true, false), "\n", {});

    for (int i = 0; i < ports.size(); ++i)
    {
        if (ports[i].trim().startsWith ("Symbol:"))
            symbols.add (ports[i].fromFirstOccurrenceOf ("Symbol:", false, false).trim());
        else if (ports[i].trim().startsWith ("Name:"))
            names.add (ports[i].fromFirstOccurrenceOf ("Name:", false, false).trim());
    }

    symbols.removeRange (hostOrder.size(), symbols.size());
    names.removeRange (displayNames.size(), names.size());
    EXPECT_EQ (symbols, hostOrder);
    EXPECT_EQ (names, displayNames);
}

// Debian's validator checks the description against the LV2 specifications.
TEST (PluginBinaries, Lv2DescriptionPassesTheValidator)
{
    if (! juce::File ("/usr/bin/sord_validate").existsAsFile())
        GTEST_SKIP() << "lv2_validate needs sord_validate (Debian package sordi)";

    const auto bundle = juce::File (TOLO_LV2_BUNDLE);
    const auto output = outputOf ({ "lv2_validate", bundle.getChildFile ("manifest.ttl").getFullPathName(),
                                    bundle.getChildFile ("dsp.ttl").getFullPathName(), bundle.getChildFile ("ui.ttl").getFullPathName() });

    EXPECT_TRUE (output.contains ("Found 0 errors")) << output;
    EXPECT_FALSE (output.contains ("warning")) << output;
}
