#pragma once

#include "lv2/ParameterEditsForHost.h"
#include "lv2/ParameterPortInput.h"
#include "lv2/PortLayout.h"
#include "plugin/ToloAudioProcessor.h"
// JUCE's copy of the LV2 headers comes first on the include path; one of them trips -Wparentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <atomic>
#include <memory>

namespace tolo::lv2
{
    /** One instance of Tolo's LV2 plug-in: the processor a host runs through the LV2 calls.
        Each parameter is an input control port (ParameterPortInput carries them in), the host's
        bypass and free-wheeling switches and the latency are ports of their own, and the state
        extension saves and restores the processor's whole document (both A/B slots, their
        preset names, the editor's flags) beside the port values the host keeps itself; the
        ports' values win over the document's, as they do for every plug-in with control ports,
        except in projects saved before Tolo had them.

        Threads, as LV2 defines them: construction, activate, deactivate, save and restore on
        the host's instantiation thread; run on its audio thread, in blocks of any length (longer
        ones than prepared for are split). */
    class PluginInstance
    {
    public:
        /** Null when the host lacks what Tolo needs (urid:map). */
        static std::unique_ptr<PluginInstance> create (double sampleRate, const LV2_Feature* const* features);

        ~PluginInstance();

        void connectPort (uint32_t port, void* data) noexcept;
        void activate();
        void deactivate();
        void run (uint32_t frames) noexcept;

        LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
        LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

        ToloAudioProcessor& getProcessor() noexcept { return *processor; }
        ParameterEditsForHost& getEdits() noexcept { return edits; }

        /** Any thread: the next block tells the host that the saved state changed in a way it
            cannot see in the ports (state:StateChanged on the notify port). */
        void requestStateChangedNotification() noexcept { stateChangedPending = true; }

        /** How many states the host has restored; the UI compares it to tell a host's restore
            from a user's edit. */
        uint32_t getRestoreCount() const noexcept { return restoreCount.load(); }

    private:
        PluginInstance (double rate, const LV2_URID_Map& hostMap, int maximumBlock);

        void processChunk (uint32_t offset, uint32_t frames, bool enabled) noexcept;
        void writeNotifications() noexcept;

        const double sampleRate;
        const int maxBlockLength;
        LV2_URID_Map map;
        LV2_URID stateKey, savedWithPortsKey, factoryPresetKey, atomString, atomBool, stateChanged;
        LV2_Atom_Forge forge {};

        std::unique_ptr<ToloAudioProcessor> processor;
        ParameterEditsForHost edits { *processor };
        ParameterPortInput parameterPorts { *processor };

        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer noMidi;
        std::array<const float*, PortLayout::numChannels> audioInputs {};
        std::array<float*, PortLayout::numChannels> audioOutputs {};
        float* latencyPort = nullptr;
        const float* enabledPort = nullptr;
        const float* freeWheelingPort = nullptr;
        LV2_Atom_Sequence* notifyPort = nullptr;

        std::atomic<bool> stateChangedPending { false };
        std::atomic<uint32_t> restoreCount { 0 };

        JUCE_DECLARE_NON_COPYABLE (PluginInstance)
    };
}
