/*
 * Bridges LV2's instance calls to a ToloAudioProcessor. create checks the host's features and
 * picks the block length to prepare for, connectPort records the host's buffers, and activate
 * prepares the processor and a scratch buffer of that length. run applies port changes, processes
 * audio in chunks no longer than that buffer, reports latency and writes state notifications. save
 * stores the processor's document as base64 text beside a marker saying the ports were saved too;
 * restore either loads a factory preset chosen by the host or decodes the document, then tells
 * ParameterPortInput whether its next block applies or adopts the ports.
 */
#include "lv2/PluginInstance.h"
#include "lv2/Description.h"
#include "lv2/FeatureList.h"
#include "core/PluginIdentity.h"
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <cstring>
#include <limits>

namespace tolo::lv2
{
    namespace
    {
        // The longest block prepared for when the host names none; longer ones are split.
        constexpr int fallbackMaxBlockLength = 4096;

        // Earlier builds saved the document under this key, so projects saved with them restore.
        juce::String stateKeyUri() { return juce::String (identity::lv2Uri) + ":StateString"; }

        // Marks a document saved beside the parameters' control ports, which the host restores
        // with it; earlier builds had no such ports, so their documents alone hold the values.
        juce::String savedWithPortsKeyUri() { return juce::String (identity::lv2Uri) + ":savedWithControlPorts"; }

        /** The host's largest block from its options (bufsz:maxBlockLength, else the nominal
            length), when it gives one as a whole number. */
        int maxBlockLengthFrom (const LV2_Options_Option* options, const LV2_URID_Map& map)
        {
            // Without options the result is 0, and create then falls back to
            // fallbackMaxBlockLength.
            if (options == nullptr)
                return 0;

            const auto atomInt = map.map (map.handle, LV2_ATOM__Int);
            const auto atomLong = map.map (map.handle, LV2_ATOM__Long);
            int found = 0;

            // The nominal length is read first and the maximum second, so when a host gives both,
            // the maximum overwrites the nominal value.
            for (const auto* key : { LV2_BUF_SIZE__nominalBlockLength, LV2_BUF_SIZE__maxBlockLength })
            {
                const auto urid = map.map (map.handle, key);

                // The options array ends with an entry whose key is 0 and whose value is null.
                for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
                {
                    if (option->key != urid || option->value == nullptr)
                        continue;

                    // An Int is taken as it is, while a Long is clamped: 3,000,000 becomes
                    // 1,048,576 (1 << 20), and a negative value becomes 0. create treats any
                    // result of 0 or below as no length given.
                    if (option->type == atomInt && option->size == sizeof (int32_t))
                        found = *static_cast<const int32_t*> (option->value);
                    else if (option->type == atomLong && option->size == sizeof (int64_t))
                        found = (int) juce::jlimit<int64_t> (0, 1 << 20, *static_cast<const int64_t*> (option->value));
                }
            }

            return found;
        }

        /** A string property as the host hands it, with or without its closing zero. */
        juce::String textOf (const char* data, size_t size)
        {
            // The length is clamped to int's range because fromUTF8 takes an int; a size of 0
            // gives an empty string.
            auto length = juce::jmin (size, (size_t) std::numeric_limits<int>::max());

            // A name of four characters handed over as 5 bytes with its zero gives a length of 4,
            // and handed over as 4 bytes it stays 4.
            if (length > 0 && data[length - 1] == 0)
                --length;

            return juce::String::fromUTF8 (data, (int) length);
        }

        std::unique_ptr<ToloAudioProcessor> createProcessor()
        {
            // The wrapper type is set before construction so the processor is built knowing it
            // runs as LV2, and it is reset afterwards so processors created later do not inherit
            // it.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
            auto processor = std::make_unique<ToloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            // Every bus is enabled, since processChunk always hands the processor
            // PortLayout::numChannels channels.
            processor->enableAllBuses();
            return processor;
        }
    }

    std::unique_ptr<PluginInstance> PluginInstance::create (double sampleRate, const LV2_Feature* const* features)
    {
        // Every key and type used by save, restore and the forge is a URID, so without urid:map,
        // or with a rate of 0 or below, create returns null.
        const auto* map = findFeatureData<const LV2_URID_Map*> (features, LV2_URID__map);

        if (map == nullptr || sampleRate <= 0.0)
            return {};

        const auto hostMaximum = maxBlockLengthFrom (findFeatureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options), *map);
        // A host that gives a maximum of 1024 gets chunks of at most 1024 frames; a host that
        // gives none gets 4096.
        const auto maxBlockLength = hostMaximum > 0 ? hostMaximum : fallbackMaxBlockLength;
        return std::unique_ptr<PluginInstance> (new PluginInstance (sampleRate, *map, maxBlockLength));
    }

    // URIDs are mapped once here, so save, restore and writeNotifications compare and write plain
    // integers and never map anything on the audio thread. processor must be declared before edits
    // and parameterPorts, whose initialisers dereference it.
    PluginInstance::PluginInstance (double rate, const LV2_URID_Map& hostMap, int maximumBlock)
        : sampleRate (rate),
          maxBlockLength (maximumBlock),
          map (hostMap),
          stateKey (map.map (map.handle, stateKeyUri().toRawUTF8())),
          savedWithPortsKey (map.map (map.handle, savedWithPortsKeyUri().toRawUTF8())),
          factoryPresetKey (map.map (map.handle, Description::factoryPresetKeyUri().toRawUTF8())),
          atomString (map.map (map.handle, LV2_ATOM__String)),
          atomBool (map.map (map.handle, LV2_ATOM__Bool)),
          stateChanged (map.map (map.handle, LV2_STATE__StateChanged)),
          processor (createProcessor())
    {
        // The forge gets the host's map here; its output buffer is set again on every block in
        // writeNotifications.
        lv2_atom_forge_init (&forge, &map);
        jassert ((uint32_t) processor->getParameters().size() == PortLayout::numParameters);
    }

    PluginInstance::~PluginInstance() = default;

    void PluginInstance::connectPort (uint32_t port, void* data) noexcept
    {
        // Ports outside every range are ignored, and an audio input that is never connected is fed
        // to the processor as silence.
        if (PortLayout::isParameter (port))
            parameterPorts.connect (PortLayout::parameterIndexOf (port), static_cast<const float*> (data));
        else if (port >= PortLayout::firstAudioInput && port < PortLayout::firstAudioInput + PortLayout::numChannels)
            audioInputs[port - PortLayout::firstAudioInput] = static_cast<const float*> (data);
        else if (port >= PortLayout::firstAudioOutput && port < PortLayout::firstAudioOutput + PortLayout::numChannels)
            audioOutputs[port - PortLayout::firstAudioOutput] = static_cast<float*> (data);
        else if (port == PortLayout::latency)
            latencyPort = static_cast<float*> (data);
        else if (port == PortLayout::enabled)
            enabledPort = static_cast<const float*> (data);
        else if (port == PortLayout::freeWheeling)
            freeWheelingPort = static_cast<const float*> (data);
        else if (port == PortLayout::notify)
            notifyPort = static_cast<LV2_Atom_Sequence*> (data);
    }

    void PluginInstance::activate()
    {
        // The rate and maximum block are given before prepareToPlay, and the scratch buffer is
        // sized to that maximum so that no chunk run hands over is longer than what the processor
        // was prepared for.
        processor->setRateAndBufferSizeDetails (sampleRate, maxBlockLength);
        processor->prepareToPlay (sampleRate, maxBlockLength);
        buffer.setSize ((int) PortLayout::numChannels, maxBlockLength);
        buffer.clear();
    }

    void PluginInstance::deactivate()
    {
        processor->releaseResources();
    }

    void PluginInstance::run (uint32_t frames) noexcept
    {
        // A free-wheeling value above 0.5 marks offline rendering; with no port connected the
        // block counts as real time.
        processor->setNonRealtime (freeWheelingPort != nullptr && *freeWheelingPort > 0.5f);
        // Ports are applied before the audio so that this block already uses them; after a restore
        // this call consumes the mode that restore requested.
        parameterPorts.applyChanges (edits);

        // With no enabled port the plug-in always processes; with one, a value of 0.5 or below
        // selects processBlockBypassed.
        const auto enabled = enabledPort == nullptr || *enabledPort > 0.5f;
        const auto chunk = (uint32_t) buffer.getNumSamples();

        // Blocks are split at the prepared length: 10000 frames with 4096 prepared run as chunks
        // of 4096, 4096 and 1808 at offsets 0, 4096 and 8192.
        for (uint32_t offset = 0; offset < frames && chunk > 0; offset += chunk)
            processChunk (offset, std::min (chunk, frames - offset), enabled);

        if (chunk == 0) // run before activate: nothing prepared, so silence
            for (auto* output : audioOutputs)
                if (output != nullptr)
                    std::fill (output, output + frames, 0.0f);

        // The latency is written on every block, so a change reaches the host after the block that
        // caused it.
        if (latencyPort != nullptr)
            *latencyPort = (float) processor->getLatencySamples();

        writeNotifications();
    }

    void PluginInstance::processChunk (uint32_t offset, uint32_t frames, bool enabled) noexcept
    {
        for (uint32_t channel = 0; channel < PortLayout::numChannels; ++channel)
        {
            // Input is copied into the scratch buffer because input ports are read-only and the
            // processor works in place.
            if (const auto* input = audioInputs[channel])
                buffer.copyFrom ((int) channel, 0, input + offset, (int) frames);
            else
                buffer.clear ((int) channel, 0, (int) frames);
        }

        // block wraps the first frames samples of the scratch buffer without copying, so a short
        // chunk is processed as a short block.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), (int) PortLayout::numChannels, (int) frames);

        if (enabled)
            processor->processBlock (block, noMidi);
        else
            processor->processBlockBypassed (block, noMidi);

        for (uint32_t channel = 0; channel < PortLayout::numChannels; ++channel)
            if (auto* output = audioOutputs[channel])
                std::copy (block.getReadPointer ((int) channel), block.getReadPointer ((int) channel) + frames, output + offset);
    }

    void PluginInstance::writeNotifications() noexcept
    {
        if (notifyPort == nullptr)
            return;

        // The host hands over the port's capacity in the sequence's size.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (notifyPort), notifyPort->atom.size);
        LV2_Atom_Forge_Frame sequence;
        // The sequence header is written on every block, so the host always reads a valid
        // sequence, empty when nothing is pending.
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        // exchange clears the request before the write, so a request raised by another thread
        // during the write is sent on the next block.
        if (stateChangedPending.exchange (false))
        {
            LV2_Atom_Forge_Frame object;

            // The StateChanged object has no properties: its type alone carries the message.
            if (lv2_atom_forge_frame_time (&forge, 0) == 0 || lv2_atom_forge_object (&forge, &object, 0, stateChanged) == 0)
                stateChangedPending = true; // no room this block: the next one tells it
            else
                lv2_atom_forge_pop (&forge, &object);
        }

        // Popping the sequence frame closes it and fixes its size in the buffer.
        lv2_atom_forge_pop (&forge, &sequence);
    }

    // If the host rejects the document, its status is returned and the marker is never stored.
    LV2_State_Status PluginInstance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
    {
        juce::MemoryBlock document;
        processor->getStateInformation (document);
        // Base64 turns the binary document into text storable as an atom:String, and it is stored
        // with its closing zero.
        const auto text = document.toBase64Encoding();

        // Both values are plain data with no paths in them, so they may be copied and moved
        // between machines.
        const auto flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        const int32_t yes = 1;

        if (const auto status = store (handle, stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, atomString, flags);
            status != LV2_STATE_SUCCESS)
            return status;

        // restore tests only whether this key is present, not what it holds.
        return store (handle, savedWithPortsKey, &yes, sizeof (yes), atomBool, flags);
    }

    // When a factory preset key is present, the document is not read at all.
    LV2_State_Status PluginInstance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
    {
        size_t size = 0;
        uint32_t type = 0, flags = 0;

        // A preset from the host's own menu names a factory preset; the host sets the ports.
        if (const auto* preset = static_cast<const char*> (retrieve (handle, factoryPresetKey, &size, &type, &flags)))
        {
            if (type != atomString)
                return LV2_STATE_ERR_BAD_TYPE;

            // A name the processor does not know fails the restore with an unknown error.
            if (! processor->loadPresetChosenByHost (textOf (preset, size)))
                return LV2_STATE_ERR_UNKNOWN;

            // Counting this restore makes the UI's next idle treat the changed slots and names as
            // the host's own, so no StateChanged is requested.
            ++restoreCount; // the host knows what it chose
            return LV2_STATE_SUCCESS;
        }

        // Documents saved by earlier builds restore through this same key.
        const auto* data = static_cast<const char*> (retrieve (handle, stateKey, &size, &type, &flags));

        if (data == nullptr)
            return LV2_STATE_ERR_NO_PROPERTY;

        if (type != atomString)
            return LV2_STATE_ERR_BAD_TYPE;

        juce::MemoryBlock document;

        // Text that is not valid base64 fails the restore before the processor is touched.
        if (! document.fromBase64Encoding (textOf (data, size)))
            return LV2_STATE_ERR_UNKNOWN;

        // With the ports saved beside it, the host sets them itself and knows their values; a
        // document saved without them holds the only values, which the host has yet to hear.
        const auto portsSavedToo = retrieve (handle, savedWithPortsKey, &size, &type, &flags) != nullptr;

        {
            // With ports saved, the restored values count as host writes and nothing is reported
            // back; without them they count as a restore, so values are reported but gestures are
            // not.
            const ParameterEditsForHost::ScopedOrigin restoring (portsSavedToo ? ParameterEditsForHost::Origin::host
                                                                               : ParameterEditsForHost::Origin::restore);
            processor->setStateInformation (document.getData(), (int) document.getSize());
        }

        // The host's saved ports are applied on the next block even if they look unmoved; for an
        // older project, the ports' defaults are recorded as seen without being applied, so they
        // cannot undo the restored values.
        if (portsSavedToo)
            parameterPorts.applyAllPortsNextBlock();
        else
            parameterPorts.adoptPortValuesAsSeen();

        ++restoreCount;
        return LV2_STATE_SUCCESS;
    }
}
