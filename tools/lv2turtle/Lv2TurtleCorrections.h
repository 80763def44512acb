#pragma once

#include <string>

namespace tolo::lv2turtle
{
    /** What the corrections need to know about the plug-in. */
    struct Identity
    {
        std::string pluginUri; // as it stands between < and > in the Turtle
        std::string pluginClass = "lv2:CompressorPlugin";
        std::string contactEmail;
    };

    /** manifest.ttl: files the plug-in under its class and drops presets without a name (the
        one nameless "program" JUCE lists for a plug-in without programs). */
    std::string correctManifest (const std::string& turtle, const Identity&);

    /** dsp.ttl: the plug-in's class, the maintainer's e-mail as a mailto: address, the plug-in
        declared a doap:Project (the domain of doap:maintainer and doap:release), and every
        scale point at its own value in the parameter's units: JUCE writes the normalised
        0..1 position against a range in real units, so hosts building a menu from the points
        put nearly every label on the wrong value. */
    std::string correctPluginDescription (const std::string& turtle, const Identity&);

    /** ui.ttl: ui:noUserResize is a feature, not extension data, and opts:interface is
        extension data, not a feature; each is kept only in the list it belongs to. */
    std::string correctUiDescription (const std::string& turtle);
}
