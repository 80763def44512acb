#pragma once

#include "state/PresetStore.h"
#include <juce_core/juce_core.h>

/** The Turtle files of Tolo's LV2 bundle, written from the parameter set, the port layout and
    the plug-in's identity, so the description hosts read can never disagree with the binary. */
namespace tolo::lv2::Description
{
    /** manifest.ttl: the plug-in and its UI, both in the library named binaryFileName, and the
        factory presets, described in presets.ttl. */
    juce::String manifest (const juce::String& binaryFileName, const std::vector<PresetStore::FactoryPreset>& presets);

    /** presets.ttl: each factory preset as a preset hosts list in their own menu - its name,
        the value of every control port but Bypass as Tolo's browser loads it, and the state
        property that has Tolo load it as its browser does. */
    juce::String presets (const std::vector<PresetStore::FactoryPreset>& presets);

    /** The state property a factory preset of the bundle carries: its reference
        ("Factory/Kick Snappy"). */
    juce::String factoryPresetKeyUri();

    /** dsp.ttl: the plug-in, its ports (each parameter a control port with its range, default,
        unit and, for choices and switches, its labels), groups and extensions. */
    juce::String plugin();

    /** ui.ttl: the X11 UI, what it needs from the host and what it offers. */
    juce::String ui();

    /** The URI of Tolo's UI. */
    juce::String uiUri();
}
