/*
 * Loads one LV2 plug-in through lilv and runs it block by block for the command-line host. The
 * constructor follows a fixed order: load the world, find and verify the plug-in, check its
 * required features and options against the host's lists, give every port a buffer, then
 * instantiate and activate. If any step throws, it releases what exists and rethrows. Afterwards
 * set, restoreState and applyPreset change controlValues, which the instance reads through its
 * connected ports on the next run. run resets the atom ports and copies the stereo input into the
 * main audio inputs before each block.
 */
#include "HostedPlugin.h"
#include "ResidentMemory.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace tolo::lv2host
{
    namespace
    {
        constexpr float notGiven = std::numeric_limits<float>::quiet_NaN();

        // Atom buffers are at least this big, whatever a port asks for: room for whatever a
        // plug-in reports back in one block.
        constexpr size_t minimumAtomCapacity = 16384;

        // version() reads the plug-in's doap:release value; firstValue follows it to doapRevision
        // when it is a blank node.
        const char* const doapRelease = "http://usefulinc.com/ns/doap#release";
        const char* const doapRevision = "http://usefulinc.com/ns/doap#revision";
        // A port with this property is not a main audio port: side-chain inputs hear silence and
        // side-chain outputs are not recorded.
        const char* const isSideChain = LV2_CORE_PREFIX "isSideChain";

        // What a plug-in may list as required without it being something a host hands over.
        const char* const supportedFeatures[] { LV2_URID__map,
                                                LV2_URID__unmap,
                                                LV2_OPTIONS__options,
                                                LV2_BUF_SIZE__boundedBlockLength,
                                                LV2_LOG__log,
                                                LV2_CORE__hardRTCapable,
                                                LV2_CORE__inPlaceBroken, // our inputs and outputs never share a buffer
                                                LV2_CORE__isLive };

        // checkFeatures compares the plug-in's required options, as strings, against this list;
        // instantiate passes matching entries in its options array.
        const char* const supportedOptions[] { LV2_BUF_SIZE__maxBlockLength,
                                               LV2_BUF_SIZE__minBlockLength,
                                               LV2_BUF_SIZE__nominalBlockLength,
                                               LV2_BUF_SIZE__sequenceSize,
                                               LV2_PARAMETERS__sampleRate };

        // Compares text with strcmp, since strings returned by lilv are different pointers from
        // these constants even when the text is equal.
        bool contains (const char* const* begin, const char* const* end, const char* uri)
        {
            return std::any_of (begin, end, [uri] (const char* item)
                                { return std::strcmp (item, uri) == 0; });
        }

        // An ostringstream uses six significant digits by default, so 0.1234567 prints as
        // 0.123457.
        std::string formatValue (double value)
        {
            std::ostringstream out;
            out << value;
            return out.str();
        }

        // A non-finite value is rejected outright. A non-finite bound is skipped, so a port that
        // declares only a maximum limits only the upper side.
        void checkRange (const std::string& name, double value, float minimum, float maximum)
        {
            if (! std::isfinite (value))
                throw HostError (exitCodes::usage, "value for " + name + " is not a finite number");

            if ((std::isfinite (minimum) && value < minimum) || (std::isfinite (maximum) && value > maximum))
                throw HostError (exitCodes::usage, "value " + formatValue (value) + " for " + name + " is outside its range ["
                                                       + formatValue (minimum) + ", " + formatValue (maximum) + "]");
        }

        std::string lv2PathForMessages()
        {
            const char* path = std::getenv ("LV2_PATH");
            return path != nullptr ? std::string ("LV2_PATH=") + path : std::string ("LV2_PATH unset, default locations");
        }

        // Frees the list on scope exit, so an early throw in checkFeatures or firstValue does not
        // leak it.
        struct NodesGuard
        {
            LilvNodes* nodes;
            ~NodesGuard() { lilv_nodes_free (nodes); }
        };

        struct NodeGuard
        {
            LilvNode* node;
            ~NodeGuard() { lilv_node_free (node); }
        };

        // The handle is the UridMap that instantiate stores in logData.handle, so log types can be
        // compared with mapped URIDs. Trace messages are dropped, Error and Warning are labelled,
        // and every other type prints as a note. The count returned excludes the prefix.
        int logVPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments)
        {
            auto& map = *static_cast<UridMap*> (handle);

            if (type == map.map (LV2_LOG__Trace))
                return 0;

            const char* kind = type == map.map (LV2_LOG__Error)     ? "error"
                               : type == map.map (LV2_LOG__Warning) ? "warning"
                                                                    : "note";
            std::fprintf (stderr, "plug-in %s: ", kind);
            return std::vfprintf (stderr, format, arguments);
        }

        // Variadic entry point for plug-ins that call printf; it packs the arguments and forwards
        // them to logVPrintf.
        int logPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
        {
            va_list arguments;
            va_start (arguments, format);
            const auto written = logVPrintf (handle, type, format, arguments);
            va_end (arguments);
            return written;
        }
    }

    // Block bounds are checked before anything is allocated. A constructor that throws gets no
    // destructor call, so the catch below must call release itself before rethrowing.
    HostedPlugin::HostedPlugin (const Setup& s) : setup (s)
    {
        if (setup.maxBlockLength == 0 || setup.minBlockLength == 0 || setup.minBlockLength > setup.maxBlockLength)
            throw HostError (exitCodes::usage, "block lengths must satisfy 0 < min <= max");

        atomChunk = urids.map (LV2_ATOM__Chunk);
        atomSequence = urids.map (LV2_ATOM__Sequence);
        atomFloat = urids.map (LV2_ATOM__Float);
        atomInt = urids.map (LV2_ATOM__Int);

        world = lilv_world_new();

        try
        {
            lilv_world_load_all (world);
            findPlugin();
            checkFeatures();
            collectPorts();
            instantiate();
        }
        catch (...)
        {
            release();
            throw;
        }
    }

    HostedPlugin::~HostedPlugin()
    {
        release();
    }

    // Can run more than once, because each pointer is reset and the node list cleared. The
    // instance is deactivated before it is freed, and the nodes are freed before the world they
    // were made from.
    void HostedPlugin::release()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
            instance = nullptr;
        }

        for (auto* node : ownedNodes)
            lilv_node_free (node);

        ownedNodes.clear();

        if (world != nullptr)
            lilv_world_free (world);

        world = nullptr;
    }

    // Every node made here is kept in ownedNodes and freed in release, so callers must not free
    // it.
    LilvNode* HostedPlugin::uriNode (const char* uri)
    {
        auto* node = lilv_new_uri (world, uri);
        ownedNodes.push_back (node);
        return node;
    }

    // lilv_new_uri can give null for a malformed URI; plugin then stays null and the same "no
    // plug-in" error is reported.
    void HostedPlugin::findPlugin()
    {
        auto* uri = uriNode (setup.uri.c_str());

        if (uri != nullptr)
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);

        if (plugin == nullptr)
            throw HostError (exitCodes::unavailable, "no LV2 plug-in with URI <" + setup.uri + "> (" + lv2PathForMessages() + ")");

        if (! lilv_plugin_verify (plugin))
            throw HostError (exitCodes::unavailable, "the description of <" + setup.uri + "> is invalid");
    }

    // Gathers every unsupported entry into one message rather than failing at the first. A
    // required feature passes when it is listed in supportedFeatures, even though only five are
    // handed over at instantiation. The option loop reuses the missing string, which is empty
    // there, since a non-empty list has already thrown.
    void HostedPlugin::checkFeatures()
    {
        std::string missing;

        const NodesGuard required { lilv_plugin_get_required_features (plugin) };

        LILV_FOREACH (nodes, i, required.nodes)
        {
            const char* feature = lilv_node_as_uri (lilv_nodes_get (required.nodes, i));

            if (! contains (std::begin (supportedFeatures), std::end (supportedFeatures), feature))
                missing += (missing.empty() ? "" : ", ") + std::string (feature);
        }

        if (! missing.empty())
            throw HostError (exitCodes::unavailable, "<" + setup.uri + "> requires features this host lacks: " + missing);

        const NodesGuard requiredOptions { lilv_plugin_get_value (plugin, uriNode (LV2_OPTIONS__requiredOption)) };

        LILV_FOREACH (nodes, i, requiredOptions.nodes)
        {
            const char* option = lilv_node_as_string (lilv_nodes_get (requiredOptions.nodes, i));

            if (! contains (std::begin (supportedOptions), std::end (supportedOptions), option))
                missing += (missing.empty() ? "" : ", ") + std::string (option);
        }

        if (! missing.empty())
            throw HostError (exitCodes::unavailable, "<" + setup.uri + "> requires options this host lacks: " + missing);
    }

    // Tests each port's type in the order audio, CV, control, atom. A port of any other type is
    // accepted only when it is marked connectionOptional; it then stays connected to nullptr.
    void HostedPlugin::collectPorts()
    {
        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> minimums (numPorts), maximums (numPorts), defaults (numPorts);
        // Fills one minimum, maximum and default per port index; entries that are not finite are
        // handled by the isfinite checks below and in checkRange.
        lilv_plugin_get_port_ranges_float (plugin, minimums.data(), maximums.data(), defaults.data());

        auto* inputPort = uriNode (LV2_CORE__InputPort);
        auto* audioPort = uriNode (LV2_CORE__AudioPort);
        auto* controlPort = uriNode (LV2_CORE__ControlPort);
        auto* cvPort = uriNode (LV2_CORE__CVPort);
        auto* atomPort = uriNode (LV2_ATOM__AtomPort);
        auto* sideChain = uriNode (isSideChain);
        auto* optional = uriNode (LV2_CORE__connectionOptional);
        auto* minimumSize = uriNode (LV2_RESIZE_PORT__minimumSize);

        // buffers, controlValues and portData are indexed by port number, so they hold one entry
        // per port even where a port uses none.
        buffers.resize (numPorts);
        controlValues.assign (numPorts, 0.0f);
        portData.assign (numPorts, nullptr);
        size_t largestAtomBuffer = minimumAtomCapacity;

        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const bool isInput = lilv_port_is_a (plugin, port, inputPort);
            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

            if (lilv_port_is_a (plugin, port, audioPort))
            {
                // Sized to maxBlockLength because run accepts any block up to that length.
                buffers[index].assign (setup.maxBlockLength, 0.0f);
                portData[index] = buffers[index].data();
                const bool isMain = ! lilv_port_has_property (plugin, port, sideChain);

                if (isInput)
                    (isMain ? mainInputs : otherAudioInputs).push_back (index);
                else if (isMain)
                    mainOutputs.push_back (index);
            }
            else if (lilv_port_is_a (plugin, port, cvPort))
            {
                buffers[index].assign (setup.maxBlockLength, 0.0f);
                portData[index] = buffers[index].data();
            }
            else if (lilv_port_is_a (plugin, port, controlPort))
            {
                // Control outputs also point into controlValues, so the plug-in has somewhere to
                // write; only inputs become ControlInput entries.
                portData[index] = &controlValues[index];

                if (! isInput)
                    continue; // an output writes to its own scratch slot in controlValues

                ControlInput control;
                control.index = index;
                control.symbol = symbol;
                NodeGuard name { lilv_port_get_name (plugin, port) };
                control.name = name.node != nullptr ? lilv_node_as_string (name.node) : symbol;
                control.minimum = minimums[index];
                control.maximum = maximums[index];
                control.defaultValue = defaults[index];

                // The starting value falls back from the default to the minimum to 0. With no
                // default and a minimum of -60, the port starts at -60.
                controlValues[index] = std::isfinite (control.defaultValue) ? control.defaultValue
                                       : std::isfinite (control.minimum)    ? control.minimum
                                                                            : 0.0f;

                if (auto* points = lilv_port_get_scale_points (plugin, port))
                {
                    LILV_FOREACH (scale_points, p, points)
                    {
                        const auto* point = lilv_scale_points_get (points, p);
                        control.scalePoints.emplace_back (lilv_node_as_float (lilv_scale_point_get_value (point)),
                                                          lilv_node_as_string (lilv_scale_point_get_label (point)));
                    }

                    lilv_scale_points_free (points);
                    // Pairs sort by value and then by label.
                    std::sort (control.scalePoints.begin(), control.scalePoints.end());
                }

                controls.push_back (control);
            }
            else if (lilv_port_is_a (plugin, port, atomPort))
            {
                AtomPort atom;
                atom.index = index;
                atom.isInput = isInput;

                // Capacity is at least 16384 bytes; a larger integer resize-port minimumSize
                // raises it, and a negative one counts as 0.
                size_t capacity = minimumAtomCapacity;
                NodeGuard size { lilv_port_get (plugin, port, minimumSize) };

                if (size.node != nullptr && lilv_node_is_int (size.node))
                    capacity = std::max (capacity, (size_t) std::max (0, lilv_node_as_int (size.node)));

                // Rounds up to whole uint64_t words, which keeps the atom buffer 8-byte aligned.
                // For example, 16385 bytes becomes 2049 words, or 16392 bytes.
                atom.storage.assign ((capacity + sizeof (uint64_t) - 1) / sizeof (uint64_t), 0);
                largestAtomBuffer = std::max (largestAtomBuffer, atom.capacityBytes());
                atomPorts.push_back (std::move (atom));
            }
            else if (! lilv_port_has_property (plugin, port, optional))
            {
                throw HostError (exitCodes::unavailable,
                                 "<" + setup.uri + "> has port '" + symbol + "' of a type this host does not support");
            }
        }

        // The message names the inputs when those are missing, and the outputs otherwise.
        if (mainInputs.empty() || mainOutputs.empty())
            throw HostError (exitCodes::unavailable, "<" + setup.uri + "> has no audio " + (mainInputs.empty() ? "input" : "output"));

        // Extra main inputs beyond a stereo pair hear silence like side chains do.
        for (size_t i = 2; i < mainInputs.size(); ++i)
            otherAudioInputs.push_back (mainInputs[i]);

        // The sequence size announced through the options is the largest atom buffer of any port.
        sequenceSize = (int32_t) largestAtomBuffer;
    }

    // Each option points at a member field rather than holding a copy, so those fields must keep
    // their values while the instance lives. The all-zero last entry ends the options array.
    void HostedPlugin::instantiate()
    {
        maxBlock = (int32_t) setup.maxBlockLength;
        minBlock = (int32_t) setup.minBlockLength;
        nominalBlock = maxBlock;
        sampleRate = (float) setup.sampleRate;

        const auto intSize = (uint32_t) sizeof (int32_t);
        options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), intSize, atomInt, &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), intSize, atomInt, &minBlock },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), intSize, atomInt, &nominalBlock },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), intSize, atomInt, &sequenceSize },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), (uint32_t) sizeof (float), atomFloat, &sampleRate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

        // Passes the URID map as the log handle, which logVPrintf needs to tell message types
        // apart.
        logData.handle = &urids;
        logData.printf = logPrintf;
        logData.vprintf = logVPrintf;

        featureStore = { { LV2_URID__map, urids.mapFeatureData() },
                         { LV2_URID__unmap, urids.unmapFeatureData() },
                         { LV2_OPTIONS__options, options.data() },
                         { LV2_BUF_SIZE__boundedBlockLength, nullptr },
                         { LV2_LOG__log, &logData } };

        for (auto& feature : featureStore)
            features.push_back (&feature);

        // The null entry ends the feature list that lilv and the plug-in walk.
        features.push_back (nullptr);

        instance = lilv_plugin_instantiate (plugin, setup.sampleRate, features.data());

        if (instance == nullptr)
            throw HostError (exitCodes::instantiateFailed, "<" + setup.uri + "> failed to instantiate");

        // Atom ports are connected to their storage together with every other port once the
        // instance exists.
        for (auto& atom : atomPorts)
            portData[atom.index] = atom.storage.data();

        // Every port gets its buffer; one of a type we do not support is optional and stays unconnected.
        for (uint32_t index = 0; index < (uint32_t) portData.size(); ++index)
            lilv_instance_connect_port (instance, index, portData[index]);

        // Atom headers are written before activation, so even the first run finds valid sequences.
        prepareAtomPorts();
        lilv_instance_activate (instance);
    }

    // A linear search by symbol that returns null when no control input matches.
    const HostedPlugin::ControlInput* HostedPlugin::controlWithSymbol (const std::string& symbol) const
    {
        for (const auto& control : controls)
            if (control.symbol == symbol)
                return &control;

        return nullptr;
    }

    // Writes straight into controlValues, which the port is connected to, so the value takes
    // effect on the next run. It returns a line such as "gain = -6" for the report.
    std::string HostedPlugin::set (const std::string& symbol, double value)
    {
        const auto* control = controlWithSymbol (symbol);

        if (control == nullptr)
            throw HostError (exitCodes::usage, "<" + setup.uri + "> has no control input '" + symbol + "' (--list shows them)");

        checkRange (symbol, value, control->minimum, control->maximum);
        controlValues[control->index] = (float) value;
        return control->symbol + " = " + formatValue (value);
    }

    // Called before every block. Input sequences are emptied (the atom size covers only the body
    // header, so there are no events). Each output gets its whole capacity as a Chunk, so the
    // plug-in knows how much room it has: a 16384-byte buffer gives a chunk of 16384 minus the
    // 8-byte atom header.
    void HostedPlugin::prepareAtomPorts()
    {
        for (auto& port : atomPorts)
        {
            if (port.isInput)
            {
                auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (port.storage.data());
                sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
                sequence->atom.type = atomSequence;
                sequence->body.unit = 0;
                sequence->body.pad = 0;
            }
            else
            {
                // An output sequence starts as a chunk whose size is the space the plug-in may fill.
                auto* atom = reinterpret_cast<LV2_Atom*> (port.storage.data());
                atom->size = (uint32_t) (port.capacityBytes() - sizeof (LV2_Atom));
                atom->type = atomChunk;
            }
        }
    }

    // left and right must hold at least frames samples. Only the first frames samples of each
    // buffer are overwritten. The right channel is ignored when the plug-in has one main input.
    // Side-chain and extra main inputs are never written, so they keep the zeros set in
    // collectPorts.
    void HostedPlugin::run (const float* left, const float* right, uint32_t frames)
    {
        if (frames == 0 || frames > setup.maxBlockLength)
            throw HostError (exitCodes::usage, "block of " + std::to_string (frames) + " frames is outside the announced bounds");

        prepareAtomPorts();

        std::copy (left, left + frames, buffers[mainInputs[0]].begin());

        if (mainInputs.size() > 1)
            std::copy (right, right + frames, buffers[mainInputs[1]].begin());

        lilv_instance_run (instance, frames);
    }

    // Builds the state with the POD and PORTABLE flags and no directories. The port callback
    // reports each control input as a float read from controlValues and returns null for any other
    // symbol.
    std::string HostedPlugin::saveState()
    {
        // The control inputs' values go into the state beside the plug-in's own properties, as
        // hosts keep them.
        const auto portValue = [] (const char* symbol, void* userData, uint32_t* size, uint32_t* type) -> const void*
        {
            auto& self = *static_cast<HostedPlugin*> (userData);
            const auto* control = self.controlWithSymbol (symbol);

            if (control == nullptr)
                return nullptr;

            *size = sizeof (float);
            *type = self.atomFloat;
            return &self.controlValues[control->index];
        };

        auto* state = lilv_state_new_from_instance (plugin, instance, urids.mapFeatureData(), nullptr, nullptr, nullptr,
                                                    nullptr, portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                    features.data());

        if (state == nullptr)
            throw HostError (exitCodes::processingFailed, "<" + setup.uri + "> gave no state");

        // The state is written as Turtle with this URN as its subject. The text is copied into a
        // std::string, then freed with lilv_free.
        auto* text = lilv_state_to_string (world, urids.mapFeatureData(), urids.unmapFeatureData(), state,
                                           "urn:tolo-lv2host:state", nullptr);
        lilv_state_free (state);

        if (text == nullptr)
            throw HostError (exitCodes::processingFailed, "the state could not be written as text");

        std::string turtle (text);
        lilv_free (text);
        return turtle;
    }

    // Text that lilv cannot parse as a state counts as a usage error.
    void HostedPlugin::restoreState (const std::string& turtle)
    {
        auto* state = lilv_state_new_from_string (world, urids.mapFeatureData(), turtle.c_str());

        if (state == nullptr)
            throw HostError (exitCodes::usage, "not an LV2 state");

        restore (state);
    }

    // Loads each related preset and compares its first rdfs:label exactly with the given label;
    // the first match wins. These nodes are freed here instead of going into ownedNodes.
    void HostedPlugin::applyPreset (const std::string& label)
    {
        auto* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
        auto* labelPredicate = lilv_new_uri (world, LILV_NS_RDFS "label");
        auto* presets = lilv_plugin_get_related (plugin, presetClass);
        LilvState* state = nullptr;

        LILV_FOREACH (nodes, i, presets)
        {
            const auto* preset = lilv_nodes_get (presets, i);
            lilv_world_load_resource (world, preset);
            auto* labels = lilv_world_find_nodes (world, preset, labelPredicate, nullptr);

            if (labels != nullptr && lilv_nodes_size (labels) > 0 && label == lilv_node_as_string (lilv_nodes_get_first (labels)))
                state = lilv_state_new_from_world (world, urids.mapFeatureData(), preset);

            lilv_nodes_free (labels);

            if (state != nullptr)
                break;
        }

        lilv_nodes_free (presets);
        lilv_node_free (labelPredicate);
        lilv_node_free (presetClass);

        if (state == nullptr)
            throw HostError (exitCodes::usage, "the plug-in has no preset labelled '" + label + "'");

        restore (state);
    }

    // Takes ownership of state and frees it. A port value is applied only when it names a known
    // control input and is a 4-byte atom Float; anything else is ignored.
    void HostedPlugin::restore (LilvState* state)
    {
        const auto setPortValue = [] (const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type)
        {
            auto& self = *static_cast<HostedPlugin*> (userData);
            const auto* control = self.controlWithSymbol (symbol);

            if (control != nullptr && value != nullptr && type == self.atomFloat && size == sizeof (float))
                self.controlValues[control->index] = *static_cast<const float*> (value);
        };

        lilv_state_restore (state, instance, setPortValue, this, 0, features.data());
        lilv_state_free (state);
    }

    // Reads resident memory before and after creating count extra activated instances with the
    // same features, and averages the growth. If 3 instances add 3 MiB, the result is 1 MiB each.
    // It stops at the first failed instantiation, frees those already made, and then throws.
    double HostedPlugin::residentBytesPerFurtherInstance (int count)
    {
        std::vector<LilvInstance*> others;
        const auto before = tolo::residentBytes();

        for (int i = 0; i < count; ++i)
        {
            auto* other = lilv_plugin_instantiate (plugin, setup.sampleRate, features.data());

            if (other == nullptr)
                break;

            lilv_instance_activate (other);
            others.push_back (other);
        }

        const auto grown = tolo::residentBytes() - before;

        for (auto* other : others)
        {
            lilv_instance_deactivate (other);
            lilv_instance_free (other);
        }

        if (others.size() != (size_t) count)
            throw HostError (exitCodes::instantiateFailed, "<" + setup.uri + "> could not be instantiated " + std::to_string (count) + " more times");

        return (double) grown / count;
    }

    std::string HostedPlugin::name() const
    {
        NodeGuard node { lilv_plugin_get_name (plugin) };
        return node.node != nullptr ? lilv_node_as_string (node.node) : setup.uri;
    }

    // Returns an empty string when the plug-in has no value for the predicate, and only the first
    // value when it has several.
    std::string HostedPlugin::firstValue (const char* predicate) const
    {
        NodeGuard predicateNode { lilv_new_uri (world, predicate) };
        const NodesGuard values { lilv_plugin_get_value (plugin, predicateNode.node) };

        if (values.nodes == nullptr || lilv_nodes_size (values.nodes) == 0)
            return {};

        const auto* value = lilv_nodes_get_first (values.nodes);

        if (lilv_node_is_blank (value))
        {
            // doap:release points at a blank node carrying the revision string.
            NodeGuard revisionPredicate { lilv_new_uri (world, doapRevision) };
            NodeGuard revision { lilv_world_get (world, value, revisionPredicate.node, nullptr) };
            return revision.node != nullptr ? lilv_node_as_string (revision.node) : std::string();
        }

        return lilv_node_as_string (value);
    }

    // A minor version of 2 with no micro version gives "lv2 2.0"; with release 1.4 it gives "lv2
    // 2.0, release 1.4". Without a minor version the text is "unversioned".
    std::string HostedPlugin::version() const
    {
        const auto minor = firstValue (LV2_CORE__minorVersion);
        const auto micro = firstValue (LV2_CORE__microVersion);
        auto text = minor.empty() ? std::string ("unversioned") : "lv2 " + minor + "." + (micro.empty() ? "0" : micro);
        const auto revision = firstValue (doapRelease);

        if (! revision.empty())
            text += ", release " + revision;

        return text;
    }

    // Converts the library's file URI to a path. When that fails, the URI text itself is returned,
    // or an empty string when there is none.
    std::string HostedPlugin::libraryPath() const
    {
        const auto* uri = lilv_node_as_uri (lilv_plugin_get_library_uri (plugin));
        char* path = lilv_file_uri_parse (uri, nullptr);

        if (path == nullptr)
            return uri != nullptr ? uri : "";

        std::string result (path);
        lilv_free (path);
        return result;
    }
}
