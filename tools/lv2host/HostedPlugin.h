#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolo::lv2host
{
    /** Why the host gave up, with the process exit code that goes with it. */
    struct HostError : std::runtime_error
    {
        HostError (int code, const std::string& message) : std::runtime_error (message), exitCode (code) {}
        int exitCode;
    };

    namespace exitCodes
    {
        constexpr int processingFailed = 1; // ran, but the output failed a check
        constexpr int usage = 2; // bad command line, unknown parameter, value out of range
        constexpr int unavailable = 3; // plug-in not found, invalid, or asks for what we lack
        constexpr int instantiateFailed = 4;
    }

    /** One LV2 plug-in, found by URI in the LV2 world (LV2_PATH) and instantiated for processing
        fixed-size blocks of audio.

        The host offers urid:map, urid:unmap, options (block lengths, sample rate, sequence size),
        bufsz:boundedBlockLength and log:log. Its audio ports are connected to buffers of their
        own: the first two main audio inputs take the left and right signal (a mono plug-in takes
        the left one), any further input (a side chain, say) hears silence. Control inputs sit at
        their defaults until set; control outputs write to scratch floats. Every block, atom
        inputs receive an empty sequence and atom outputs get their full capacity back.
    */
    class HostedPlugin
    {
    public:
        struct Setup
        {
            std::string uri;
            double sampleRate = 48000.0;
            uint32_t maxBlockLength = 512;
            uint32_t minBlockLength = 512; // the shortest block run() will be asked for
        };

        /** A control input port, set by symbol. */
        struct ControlInput
        {
            uint32_t index = 0;
            std::string symbol, name;
            float minimum = 0, maximum = 0, defaultValue = 0; // NaN where the plug-in gives none
            std::vector<std::pair<float, std::string>> scalePoints; // value and label, in value order
        };

        /** Loads the world, finds and checks the plug-in, instantiates and activates it.
            Throws HostError with a one-line message. */
        explicit HostedPlugin (const Setup&);
        ~HostedPlugin();

        HostedPlugin (const HostedPlugin&) = delete;
        HostedPlugin& operator= (const HostedPlugin&) = delete;

        /** Sets a control input by symbol, for the next block. Throws HostError (usage) for an
            unknown symbol or a value outside the declared range. Returns what was set, for the
            report. */
        std::string set (const std::string& symbol, double value);

        /** What a control input holds now, as the host's own control would show it. */
        float valueOf (const ControlInput& control) const { return controlValues[control.index]; }

        /** Processes one block of 1 to maxBlockLength frames (the caller announces its shortest
            block as minBlockLength). A mono plug-in ignores `right`. Outputs are read with output(). */
        void run (const float* left, const float* right, uint32_t frames);

        int numMainInputs() const { return (int) std::min<size_t> (2, mainInputs.size()); }
        int numMainOutputs() const { return (int) std::min<size_t> (2, mainOutputs.size()); }
        const float* output (int channel) const { return buffers[mainOutputs[(size_t) channel]].data(); }

        std::string name() const;
        std::string version() const; // "minorVersion.microVersion", plus doap:revision when given
        std::string libraryPath() const;

        const std::vector<ControlInput>& controlInputs() const { return controls; }

        /** The plug-in's state as Turtle, as a host saves it: the control inputs' values and what
            the plug-in stores through the LV2 state interface. restoreState sets both again,
            between blocks. Throw HostError when there is no state or the text is not one. */
        std::string saveState();
        void restoreState (const std::string& turtle);

        /** Applies the plug-in's preset of that label (its control values and its state) as a
            host's preset menu does. Throws HostError when the plug-in has no such preset. */
        void applyPreset (const std::string& label);

        /** Creates count further instances beside this one (same world, same features), each
            instantiated and activated, measures the resident memory they added, frees them and
            returns that growth per instance in bytes. */
        double residentBytesPerFurtherInstance (int count);

    private:
        /** Restores a state into the instance and sets the control values it holds; frees it. */
        void restore (LilvState* state);

        struct AtomPort
        {
            uint32_t index = 0;
            bool isInput = false;
            std::vector<uint64_t> storage; // 64-bit units keep the sequence 8-byte aligned
            size_t capacityBytes() const { return storage.size() * sizeof (uint64_t); }
        };

        void release();
        void findPlugin();
        void checkFeatures();
        void collectPorts();
        void instantiate();
        void prepareAtomPorts();

        LilvNode* uriNode (const char* uri);
        std::string firstValue (const char* predicate) const;
        const ControlInput* controlWithSymbol (const std::string& symbol) const;

        Setup setup;
        UridMap urids;

        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        std::vector<LilvNode*> ownedNodes;

        LV2_Log_Log logData {};
        int32_t maxBlock = 0, minBlock = 0, nominalBlock = 0, sequenceSize = 0;
        float sampleRate = 0;
        std::vector<LV2_Options_Option> options;
        std::vector<LV2_Feature> featureStore;
        std::vector<const LV2_Feature*> features;

        std::vector<std::vector<float>> buffers; // one per port index; empty for non-audio/CV ports
        std::vector<uint32_t> mainInputs, mainOutputs, otherAudioInputs;
        std::vector<float> controlValues; // one per port index
        std::vector<void*> portData; // what each port is connected to
        std::vector<ControlInput> controls;
        std::vector<AtomPort> atomPorts;

        LV2_URID atomChunk = 0, atomSequence = 0, atomFloat = 0, atomInt = 0;
    };
}
