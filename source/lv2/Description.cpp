/*
 * Builds the text of each Turtle file of the LV2 bundle as a juce::String. Every file starts with
 * the same prefix block. Port indices come from PortLayout and the parameter ports from
 * createParameterGroups, walked in group order. Preset entries are written from each factory
 * preset's XML. uiUri and factoryPresetKeyUri derive from the plug-in URI, which lets the
 * descriptors in the entry code and these files name the same resources.
 */
#include "lv2/Description.h"
#include "lv2/PortLayout.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "core/PluginIdentity.h"
#include "core/SidechainHpfCoding.h"

namespace tolo::lv2::Description
{
    namespace
    {
        // Every URI written here derives from this one string: the plug-in node, the UI, the
        // presets, the groups and the state key.
        const char* const pluginUri = identity::lv2Uri;

        /** A URI inside the plug-in's own namespace, such as its port groups. */
        juce::String own (const juce::String& name) { return "<" + juce::String (pluginUri) + ":" + name + ">"; }

        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added before each quote would be doubled again.
        juce::String quoted (const juce::String& text)
        {
            return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
        }

        /** A number as Turtle reads it: integers without a point, others with one. */
        juce::String number (float value)
        {
            // Whole values under 1e7 print with no point, so 2.0 gives "2" and -24.0 gives "-24".
            if (value == std::floor (value) && std::abs (value) < 1.0e7f)
                return juce::String ((int) value);

            // Other values keep six decimals with trailing zeros cut: 0.5 gives "0.500000", then
            // "0.5". 1e7 reaches here as "10000000.", and the "0" added below makes it
            // "10000000.0".
            auto text = juce::String (value, 6).trimCharactersAtEnd ("0");
            return text.endsWithChar ('.') ? text + "0" : text;
        }

        const char* const prefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                                     "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                     "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                                     "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                                     "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                     "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                                     "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                     "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                     "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                     "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                     "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                     "@prefix rsz:   <http://lv2plug.in/ns/ext/resize-port#> .\n"
                                     "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                     "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                                     "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                     "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

        /** The unit a host shows beside a parameter's value, where it has one LV2 names. */
        const char* unitOf (const juce::String& parameterID)
        {
            namespace id = ParamID;

            // Any parameter not named here gets no units:unit line.
            if (parameterID == id::inputGain || parameterID == id::outputGain || parameterID == id::threshold)
                return "units:db";

            if (parameterID == id::attack || parameterID == id::release)
                return "units:ms";

            return nullptr;
        }

        // The caller's statement is left open, so this appends the predicate after " ;" and joins
        // the points with " , ".
        void writeScalePoints (juce::String& out, const std::vector<std::pair<int, juce::String>>& points)
        {
            out << " ;\n        lv2:scalePoint ";

            for (size_t i = 0; i < points.size(); ++i)
                out << (i == 0 ? "" : " , ") << "[ rdfs:label " << quoted (points[i].second) << " ; rdf:value " << points[i].first << " ]";
        }

        // The port statement is built without a closing " ;", so each optional property added
        // below opens with " ;\n". The blank node is closed at the end.
        void writeParameterPort (juce::String& out, uint32_t index, const juce::RangedAudioParameter& parameter, const juce::String& groupID)
        {
            const auto parameterID = parameter.getParameterID();
            const auto& range = parameter.getNormalisableRange();

            // The default is stored normalised, so it is turned back into the range's real units
            // before it is written. Minimum and maximum come straight from the range.
            out << "[\n        a lv2:InputPort , lv2:ControlPort ;\n"
                << "        lv2:index " << (int) index << " ;\n"
                << "        lv2:symbol " << quoted (parameterID) << " ;\n"
                << "        lv2:name " << quoted (parameter.getName (1024)) << " ;\n"
                << "        pg:group " << own (groupID) << " ;\n"
                << "        lv2:default " << number (parameter.convertFrom0to1 (parameter.getDefaultValue())) << " ;\n"
                << "        lv2:minimum " << number (range.start) << " ;\n"
                << "        lv2:maximum " << number (range.end);

            // The else-if chain gives a parameter at most one of these: toggled, an enumeration
            // with labels, the sidechain labels or logarithmic. The unit is added independently
            // after it.
            if (parameter.isBoolean())
            {
                out << " ;\n        lv2:portProperty lv2:toggled";
            }
            else if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            {
                // Each choice's scale point has its position in the list as its value and the
                // choice text as its label.
                out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
                std::vector<std::pair<int, juce::String>> points;

                for (int i = 0; i < choice->choices.size(); ++i)
                    points.emplace_back (i, choice->choices[i]);

                writeScalePoints (out, points);
            }
            else if (parameterID == ParamID::sidechainHpf)
            {
                // The port holds the stored index; the labels show what round ones mean.
                out << " ;\n        lv2:portProperty lv2:integer";
                // Each round frequency is turned into its stored index, and the label is the text
                // that index shows, so a label always matches the value it sits beside.
                std::vector<std::pair<int, juce::String>> points;

                for (const auto hz : { 0, 20, 50, 100, 150, 200, 250 })
                {
                    const auto stored = SidechainHpfCoding::indexForHz ((float) hz);
                    points.emplace_back (stored, SidechainHpfCoding::valueToText ((float) stored));
                }

                writeScalePoints (out, points);
            }
            else if (parameterID == ParamID::release)
            {
                // The knob spends half its travel below 100 ms; a host's linear slider would
                // squeeze that half into its first fifteenth.
                out << " ;\n        lv2:portProperty pprop:logarithmic";
            }

            // unitOf returns null for unitless parameters, which skips the line.
            if (const auto* unit = unitOf (parameterID))
                out << " ;\n        units:unit " << unit;

            out << "\n    ]";
        }

        // All inputs are written before all outputs. Each port ends with " , " so that the
        // parameter ports can follow in the same lv2:port list.
        void writeAudioPorts (juce::String& out)
        {
            for (const auto isInput : { true, false })
            {
                for (uint32_t channel = 0; channel < PortLayout::numChannels; ++channel)
                {
                    // An index is the first port of its kind plus the channel, so channel 1's
                    // input is firstAudioInput + 1.
                    const auto index = (isInput ? PortLayout::firstAudioInput : PortLayout::firstAudioOutput) + channel;
                    const auto number = juce::String ((int) channel + 1);

                    // Channel 0 is designated left and every other channel right.
                    out << "[\n        a lv2:" << (isInput ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
                        << "        lv2:index " << (int) index << " ;\n"
                        << "        lv2:symbol \"audio_" << (isInput ? "in_" : "out_") << number << "\" ;\n"
                        << "        lv2:name \"Audio " << (isInput ? "In " : "Out ") << number << "\" ;\n"
                        << "        pg:group " << own (isInput ? "input" : "output") << " ;\n"
                        << "        lv2:designation pg:" << (channel == 0 ? "left" : "right") << "\n    ] , ";
                }
            }
        }

        // This writes the last ports of the list, with no trailing comma. plugin() closes the
        // statement after them.
        void writeHostPorts (juce::String& out)
        {
            out << "[\n        a lv2:OutputPort , lv2:ControlPort ;\n"
                << "        lv2:index " << (int) PortLayout::latency << " ;\n"
                << "        lv2:symbol \"latency\" ;\n        lv2:name \"Latency\" ;\n"
                << "        lv2:designation lv2:latency ;\n"
                << "        lv2:minimum 0 ;\n        lv2:maximum 192000 ;\n"
                << "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprop:notOnGUI ;\n"
                << "        units:unit units:frame\n    ] , [\n"
                << "        a lv2:InputPort , lv2:ControlPort ;\n"
                << "        lv2:index " << (int) PortLayout::enabled << " ;\n"
                << "        lv2:symbol \"enabled\" ;\n        lv2:name \"Enabled\" ;\n"
                << "        lv2:designation lv2:enabled ;\n"
                << "        lv2:default 1 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1 ;\n"
                << "        lv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI\n    ] , [\n"
                << "        a lv2:InputPort , lv2:ControlPort ;\n"
                << "        lv2:index " << (int) PortLayout::freeWheeling << " ;\n"
                << "        lv2:symbol \"freeWheeling\" ;\n        lv2:name \"Free Wheeling\" ;\n"
                << "        lv2:designation lv2:freeWheeling ;\n"
                << "        lv2:default 0 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1 ;\n"
                << "        lv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI\n    ] , [\n"
                << "        a lv2:OutputPort , atom:AtomPort ;\n"
                << "        lv2:index " << (int) PortLayout::notify << " ;\n"
                << "        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\" ;\n"
                << "        atom:bufferType atom:Sequence ;\n"
                << "        lv2:designation lv2:control ;\n"
                << "        rsz:minimumSize 1024 ;\n"
                << "        lv2:portProperty lv2:connectionOptional\n    ]";
        }
    }

    // Used by the manifest, by ui.ttl and by the UI descriptor, so all three name the same UI.
    juce::String uiUri() { return juce::String (pluginUri) + ":UI"; }

    juce::String factoryPresetKeyUri() { return juce::String (pluginUri) + ":factoryPreset"; }

    namespace
    {
        /** A preset's URI: its name with every character but letters and digits as "_". */
        juce::String presetUri (const juce::String& name)
        {
            // A name such as "Kick Snappy" becomes "<uri:preset_Kick_Snappy>".
            auto id = name;

            // Each replacement swaps one character for one, so the length and the later indices
            // stay put.
            for (int i = 0; i < id.length(); ++i)
                if (! juce::CharacterFunctions::isLetterOrDigit (id[i]))
                    id = id.replaceSection (i, 1, "_");

            return own ("preset_" + id);
        }

        /** A preset value exactly, so the host's port and the loaded parameter hold one float. */
        juce::String exactNumber (float value)
        {
            // Nine significant digits are enough to read back the same float. A whole number such
            // as "3" gets ".0" added, while "1e+10" is left as it is.
            const auto text = juce::String::formatted ("%.9g", (double) value);
            return text.containsAnyOf (".e") ? text : text + ".0";
        }
    }

    juce::String manifest (const juce::String& binaryFileName, const std::vector<PresetStore::FactoryPreset>& presets)
    {
        // The file name is percent-escaped, as a relative IRI needs inside "<>".
        const auto binary = juce::URL::addEscapeChars (binaryFileName, false);

        // The plug-in and the UI name the same library. Their full descriptions are left to
        // dsp.ttl and ui.ttl.
        auto out = juce::String (prefixes)
                   + "<" + juce::String (pluginUri) + ">\n    a lv2:Plugin , lv2:CompressorPlugin ;\n"
                   + "    lv2:binary <" + binary + "> ;\n    rdfs:seeAlso <dsp.ttl> .\n\n"
                   + "<" + uiUri() + ">\n    a ui:X11UI ;\n"
                   + "    lv2:binary <" + binary + "> ;\n    rdfs:seeAlso <ui.ttl> .\n";

        // Each preset is only named and labelled here; rdfs:seeAlso sends the host to presets.ttl
        // for its values.
        for (const auto& preset : presets)
            out << "\n"
                << presetUri (preset.name) << "\n    a pset:Preset ;\n    lv2:appliesTo <" << pluginUri << "> ;\n"
                << "    rdfs:label " << quoted (preset.name) << " ;\n    rdfs:seeAlso <presets.ttl> .\n";

        return out;
    }

    juce::String presets (const std::vector<PresetStore::FactoryPreset>& presets)
    {
        juce::String out (prefixes);
        // The same group walk as plugin() supplies the parameter set, so each preset lists ports
        // by the symbols dsp.ttl declares.
        const auto groups = createParameterGroups();

        for (const auto& preset : presets)
        {
            const auto xml = juce::parseXML (juce::String::fromUTF8 (preset.data, (int) preset.size));

            // A preset whose XML does not parse is left out of this file.
            if (xml == nullptr)
                continue;

            out << presetUri (preset.name) << "\n    a pset:Preset ;\n    lv2:appliesTo <" << pluginUri << "> ;\n"
                << "    rdfs:label " << quoted (preset.name) << " ;\n    lv2:port ";

            auto first = true;

            for (const auto& group : groups)
                for (auto* parameter : group->getParameters (false))
                {
                    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);

                    // Loading a preset leaves Bypass as it is.
                    if (ranged == nullptr || ranged->getParameterID() == ParamID::bypass)
                        continue;

                    // Each parameter is looked up as the child whose "id" attribute is its ID.
                    // When there is none, the parameter's default, in real units, is used.
                    const auto* param = xml->getChildByAttribute ("id", ranged->getParameterID());
                    const auto stored = param != nullptr ? (float) param->getDoubleAttribute ("value")
                                                         : ranged->convertFrom0to1 (ranged->getDefaultValue());
                    // The value goes through the parameter's range both ways, so the port gets the
                    // value the parameter takes once loaded rather than the raw stored one.
                    const auto loaded = ranged->convertFrom0to1 (ranged->convertTo0to1 (stored));

                    // Only entries after the first get the " ,\n" separator.
                    out << (first ? "" : " ,\n        ") << "[ lv2:symbol " << quoted (ranged->getParameterID())
                        << " ; pset:value " << exactNumber (loaded) << " ]";
                    first = false;
                }

            // The state property holds "Factory/" plus the name, for example "Factory/Kick
            // Snappy".
            out << " ;\n    state:state [ <" << factoryPresetKeyUri() << "> " << quoted ("Factory/" + preset.name) << " ] .\n\n";
        }

        return out;
    }

    juce::String plugin()
    {
        juce::String out (prefixes);

        // The audio ports' pg:group and the plug-in's pg:mainInput and pg:mainOutput refer to
        // these two groups.
        out << own ("input") << "\n    a pg:StereoGroup , pg:InputGroup ;\n    lv2:symbol \"input\" ;\n    lv2:name \"Input\" .\n\n"
            << own ("output") << "\n    a pg:StereoGroup , pg:OutputGroup ;\n    lv2:symbol \"output\" ;\n    lv2:name \"Output\" .\n\n";

        const auto groups = createParameterGroups();

        for (const auto& group : groups)
            out << own (group->getID()) << "\n    a pg:Group ;\n    lv2:symbol " << quoted (group->getID())
                << " ;\n    lv2:name " << quoted (group->getName()) << " .\n\n";

        // "1.4.2" gives minor version 4 and micro version 2. A missing token reads as an empty
        // string and so as 0.
        const auto version = juce::StringArray::fromTokens (identity::versionString, ".", {});

        out << "<" << pluginUri << ">\n"
            << "    a lv2:Plugin , lv2:CompressorPlugin , doap:Project ;\n"
            << "    doap:name " << quoted (identity::name) << " ;\n"
            << "    doap:maintainer [\n        a foaf:Person ;\n"
            << "        foaf:name " << quoted (identity::manufacturer) << " ;\n"
            << "        foaf:homepage <" << identity::websiteUrl << "> ;\n"
            << "        foaf:mbox <mailto:" << identity::contactEmail << ">\n    ] ;\n"
            << "    doap:release [\n        a doap:Version ;\n        doap:revision " << quoted (identity::versionString) << "\n    ] ;\n"
            << "    lv2:minorVersion " << version[1].getIntValue() << " ;\n"
            << "    lv2:microVersion " << version[2].getIntValue() << " ;\n"
            << "    lv2:requiredFeature urid:map ;\n"
            << "    lv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
            << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
            << "    lv2:extensionData state:interface ;\n"
            << "    ui:ui <" << uiUri() << "> ;\n"
            << "    pg:mainInput " << own ("input") << " ;\n"
            << "    pg:mainOutput " << own ("output") << " ;\n"
            << "    lv2:port ";

        writeAudioPorts (out);

        // Parameter ports are numbered one after another from firstParameter, in group order and
        // through nested groups. Parameters that are not ranged get neither a port nor an index.
        uint32_t index = PortLayout::firstParameter;

        for (const auto& group : groups)
        {
            for (auto* parameter : group->getParameters (true))
            {
                if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                {
                    writeParameterPort (out, index++, *ranged, group->getID());
                    out << " , ";
                }
            }
        }

        // The count must end exactly where PortLayout puts the latency port, or the indices
        // written here would disagree with the binary's layout.
        jassert (index == PortLayout::latency);
        writeHostPorts (out);
        // The final " ." closes the plug-in statement that opened with its URI.
        out << " .\n";
        return out;
    }

    // The instance-access feature is required because the UI descriptor reads the plug-in instance
    // through it and gives no UI without it.
    juce::String ui()
    {
        return juce::String (prefixes)
               + "<" + uiUri() + ">\n    a ui:X11UI ;\n"
               + "    lv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
               + "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
               + "    lv2:extensionData ui:idleInterface .\n";
    }
}
