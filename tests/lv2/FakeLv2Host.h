#pragma once

#include "lv2/PluginInstance.h"
#include "lv2/PortLayout.h"
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <map>
#include <string>
#include <vector>

namespace tolo::test
{
    /** What a host hands an LV2 plug-in, and the buffers it connects: urid:map, options with a
        block length, and every port connected, the parameters' control ports set to what a
        fresh instance holds (as the bundle's description tells hosts). */
    class FakeLv2Host
    {
    public:
        static constexpr uint32_t notifyCapacity = 4096;

        explicit FakeLv2Host (int maxBlockLength = 512)
            : blockLength (maxBlockLength)
        {
            map.handle = this;
            map.map = [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID
            {
                auto& known = static_cast<FakeLv2Host*> (handle)->uris;
                const auto found = std::find (known.begin(), known.end(), uri);

                if (found != known.end())
                    return (LV2_URID) (found - known.begin() + 1);

                known.emplace_back (uri);
                return (LV2_URID) known.size();
            };

            atomChunk = map.map (this, LV2_ATOM__Chunk);
            options = { { LV2_OPTIONS_INSTANCE, 0, map.map (this, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                          map.map (this, LV2_ATOM__Int), &blockLength },
                        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
            featureStore = { { LV2_URID__map, &map }, { LV2_OPTIONS__options, options.data() } };
            features = { &featureStore[0], &featureStore[1], nullptr };
        }

        /** Instantiates, connects every port and activates, with the input drift fixed. */
        std::unique_ptr<lv2::PluginInstance> instantiate (int frames = 512)
        {
            auto instance = lv2::PluginInstance::create (48000.0, features.data());
            instance->getProcessor().getEngine().setFixedDriftSeed (1234);

            const auto& parameters = instance->getProcessor().getParameters();

            for (int i = 0; i < parameters.size(); ++i)
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]))
                    controls[(size_t) i] = ranged->convertFrom0to1 (ranged->getDefaultValue());

            for (auto& channel : audio)
                channel.assign ((size_t) frames, 0.0f);

            for (uint32_t c = 0; c < lv2::PortLayout::numChannels; ++c)
            {
                instance->connectPort (lv2::PortLayout::firstAudioInput + c, audio[c].data());
                instance->connectPort (lv2::PortLayout::firstAudioOutput + c, audio[2 + c].data());
            }

            for (int i = 0; i < (int) controls.size(); ++i)
                instance->connectPort (lv2::PortLayout::portOfParameter (i), &controls[(size_t) i]);

            instance->connectPort (lv2::PortLayout::latency, &latency);
            instance->connectPort (lv2::PortLayout::enabled, &enabled);
            instance->connectPort (lv2::PortLayout::freeWheeling, &freeWheeling);
            instance->connectPort (lv2::PortLayout::notify, notify.data());
            instance->activate();
            return instance;
        }

        /** The host's control port for a parameter, by its ID. */
        float& control (lv2::PluginInstance& instance, const char* parameterID)
        {
            const auto& parameters = instance.getProcessor().getParameters();

            for (int i = 0; i < parameters.size(); ++i)
                if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]); withID->getParameterID() == parameterID)
                    return controls[(size_t) i];

            throw std::invalid_argument (parameterID);
        }

        /** One block: the notify port gets its full capacity first, as hosts hand it over.
            Neither allocates nor locks, so a real-time test can run it. */
        void run (lv2::PluginInstance& instance, uint32_t frames)
        {
            auto* sequence = reinterpret_cast<LV2_Atom*> (notify.data());
            sequence->size = notifyCapacity - (uint32_t) sizeof (LV2_Atom);
            sequence->type = atomChunk;
            instance.run (frames);
        }

        /** The types of the objects the plug-in put on its notify port in the last block. */
        std::vector<std::string> notifications() const
        {
            std::vector<std::string> types;
            const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (notify.data());

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses" // inside the LV2 headers' loop macro
            LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
            if (event->body.type == urid (LV2_ATOM__Object))
                types.push_back (uris[reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype - 1]);
#pragma GCC diagnostic pop

            return types;
        }

        /** What the plug-in stores through the state interface: each property's value and type. */
        using SavedState = std::map<std::string, std::pair<std::string, LV2_URID>>;

        SavedState save (lv2::PluginInstance& instance)
        {
            saving = {};
            instance.save ([] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
                           {
                               auto& self = *static_cast<FakeLv2Host*> (handle);
                               self.saving[self.uris[key - 1]] = { std::string (static_cast<const char*> (value), size), type };
                               return LV2_STATE_SUCCESS; },
                           this);
            return saving;
        }

        LV2_State_Status restore (lv2::PluginInstance& instance, const SavedState& saved)
        {
            restoring = &saved;
            return instance.restore ([] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
                                     {
                                         auto& self = *static_cast<FakeLv2Host*> (handle);
                                         const auto found = self.restoring->find (self.uris[key - 1]);

                                         if (found == self.restoring->end())
                                             return nullptr;

                                         *size = found->second.first.size();
                                         *type = found->second.second;
                                         *flags = LV2_STATE_IS_POD;
                                         return found->second.first.data(); },
                                     this);
        }

        /** A state as builds without control ports saved it: the document alone. */
        static SavedState withoutPorts (SavedState saved)
        {
            for (auto it = saved.begin(); it != saved.end();)
                it = it->first.find ("StateString") == std::string::npos ? saved.erase (it) : std::next (it);

            return saved;
        }

        LV2_URID urid (const char* uri) const { return map.map (map.handle, uri); }

        std::array<float, lv2::PortLayout::numParameters> controls {};
        std::array<std::vector<float>, 4> audio; // left and right in, left and right out
        float latency = -1.0f, enabled = 1.0f, freeWheeling = 0.0f;

    private:
        int32_t blockLength;
        LV2_URID_Map map {};
        LV2_URID atomChunk = 0;
        mutable std::vector<std::string> uris;
        std::vector<LV2_Options_Option> options;
        std::vector<LV2_Feature> featureStore;
        std::vector<const LV2_Feature*> features;
        std::vector<uint64_t> notify = std::vector<uint64_t> (notifyCapacity / sizeof (uint64_t));
        SavedState saving;
        const SavedState* restoring = nullptr;
    };
}
