#pragma once

#include "core/DevTuning.h"
#include "core/ParameterDefaults.h"
#include "core/ParameterIDs.h"
#include "engine/BlockParameters.h"
#include "engine/CompressorEngine.h"
#include <array>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tolo::test
{
    /** The sample rate and host block size the engine's tests use unless they name their own. */
    inline constexpr double defaultSampleRate = 48000.0;
    inline constexpr int defaultBlockSize = 512;

    /** The engine's fixed -3 dB pad ahead of the compressor, as a gain. */
    inline constexpr float preGainPad = 0.707945764f;

    /** Host parameter values or developer tuning values, each by its ID. */
    using Settings = std::vector<std::pair<juce::String, float>>;

    /** The compressor engine on its own: the nineteen host parameter values, starting at their
        defaults, a developer tuning block and the engine that reads both. There is no
        processor, no parameter tree and no preset store, so nothing here touches the user's
        folders and a test sees exactly the settings it made. Maths: the engine's form of its
        maths, FastMaths as the plug-in runs it (EngineFixture) or ExactMaths. */
    template<typename Maths>
    class BasicEngineFixture
    {
    public:
        /** The input drift's seed, fixed so every render of the same input is the same. */
        static constexpr juce::int64 driftSeed = 1234;

        BasicEngineFixture()
        {
            for (size_t i = 0; i < ParamDefault::all.size(); ++i)
            {
                values[i].store (ParamDefault::all[i].second);
                pointers.*memberFor (ParamDefault::all[i].first) = &values[i];
            }

            engine.setFixedDriftSeed (driftSeed);
        }

        /** Sets a host parameter in its own units (a choice's index, 0 or 1 for a switch). The
            value is stored as given: tests pass values a host could set. Takes effect from the
            next block, or from preparation for what preparation reads. */
        void setParameter (const juce::String& id, float value) { values[indexOf (id)].store (value); }
        float getParameter (const juce::String& id) const { return values[indexOf (id)].load(); }

        /** True for the ID of one of the nineteen host parameters. */
        static bool hasParameter (const juce::String& id) noexcept { return find (id) >= 0; }

        /** Sets host parameters (by ID, in their own units) and developer tuning values. */
        void apply (const Settings& parameters, const Settings& tuningValues)
        {
            for (const auto& [id, value] : parameters)
                setParameter (id, value);

            for (const auto& [name, value] : tuningValues)
                tuning.setDevValue (name, value);
        }

        /** The developer tuning block the engine reads. */
        DevTuning& getTuning() noexcept { return tuning; }

        /** The engine itself, for what only it offers (its drift seed). */
        BasicCompressorEngine<Maths>& getEngine() noexcept { return engine; }

        /** What the engine publishes for the meters after each block. */
        const MeterValues& getMeterValues() const noexcept { return engine.getMeterValues(); }

        /** Prepares the engine as a host's prepare call would, for this many channels. */
        void prepare (int numChannels, double sampleRate, int maximumBlockSize)
        {
            preparedChannels = numChannels;
            preparedRate = sampleRate;
            preparedBlockSize = maximumBlockSize;
            engine.prepare (sampleRate, maximumBlockSize, numChannels);
        }

        /** Prepares again with the last channel count, sample rate and block size. */
        void prepare() { prepare (preparedChannels, preparedRate, preparedBlockSize); }

        /** Processes the whole buffer as one host block. */
        void process (juce::AudioBuffer<float>& audio) noexcept { engine.process (audio); }

        /** Processes the buffer in place in host blocks of blockSize samples (the last may be shorter). */
        void processInBlocks (juce::AudioBuffer<float>& audio, int blockSize)
        {
            for (int start = 0; start < audio.getNumSamples(); start += blockSize)
            {
                const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
                engine.process (block);
            }
        }

    private:
        using Member = std::atomic<float>* ParameterPointers::*;

        static Member memberFor (const char* id)
        {
            namespace p = ParamID;
            const std::pair<const char*, Member> members[] {
                { p::bypass, &ParameterPointers::bypass },
                { p::inputGain, &ParameterPointers::inputGain },
                { p::outputGain, &ParameterPointers::outputGain },
                { p::attack, &ParameterPointers::attack },
                { p::release, &ParameterPointers::release },
                { p::releaseShape, &ParameterPointers::releaseShape },
                { p::mix, &ParameterPointers::mix },
                { p::threshold, &ParameterPointers::threshold },
                { p::ratio, &ParameterPointers::ratio },
                { p::kneeType, &ParameterPointers::kneeType },
                { p::dualMono, &ParameterPointers::dualMono },
                { p::sidechainHpf, &ParameterPointers::sidechainHpf },
                { p::sidechainLpf, &ParameterPointers::sidechainLpf },
                { p::inputTransformer, &ParameterPointers::inputTransformer },
                { p::outputTransformer, &ParameterPointers::outputTransformer },
                { p::mode, &ParameterPointers::mode },
                { p::safeLimiterMode, &ParameterPointers::safeLimiterMode },
                { p::evenSaturation, &ParameterPointers::evenSaturation },
                { p::oddSaturation, &ParameterPointers::oddSaturation },
            };

            for (const auto& [parameterId, member] : members)
                if (juce::String (parameterId) == id)
                    return member;

            throw std::logic_error (std::string ("the engine reads no parameter ") + id);
        }

        static int find (const juce::String& id) noexcept
        {
            for (size_t i = 0; i < ParamDefault::all.size(); ++i)
                if (id == ParamDefault::all[i].first)
                    return (int) i;

            return -1;
        }

        static size_t indexOf (const juce::String& id)
        {
            const auto index = find (id);

            if (index < 0)
                throw std::invalid_argument ("no host parameter " + id.toStdString());

            return (size_t) index;
        }

        std::array<std::atomic<float>, ParamDefault::all.size()> values;
        ParameterPointers pointers;
        DevTuning tuning;
        BasicCompressorEngine<Maths> engine { pointers, tuning };

        int preparedChannels = 2;
        double preparedRate = 48000.0;
        int preparedBlockSize = 512;

        JUCE_DECLARE_NON_COPYABLE (BasicEngineFixture)
    };

    using EngineFixture = BasicEngineFixture<FastMaths>;

    //==============================================================================
    // The shapes of the processor helpers in TestSignals.h, for the engine on its own.

    inline void setParameter (EngineFixture& engine, const juce::String& id, float value)
    {
        engine.setParameter (id, value);
    }

    inline void processInBlocks (EngineFixture& engine, juce::AudioBuffer<float>& audio, int blockSize)
    {
        engine.processInBlocks (audio, blockSize);
    }

    /** An engine with the given maths, host parameters and developer tuning values, its colour
        stages oversampled by the factor, prepared for the channels, rate and largest block. */
    template<typename Maths = FastMaths>
    std::unique_ptr<BasicEngineFixture<Maths>> makeConfiguredEngine (const Settings& parameters, const Settings& tuning,
                                                                     int numChannels, double sampleRate, int maximumBlockSize,
                                                                     int oversamplingFactor = 1)
    {
        auto engine = std::make_unique<BasicEngineFixture<Maths>>();
        engine->apply (parameters, tuning);
        engine->getEngine().setOversampling (oversamplingFactor);
        engine->prepare (numChannels, sampleRate, maximumBlockSize);
        return engine;
    }

    /** An engine at the default settings, prepared for one or two channels. */
    inline std::unique_ptr<EngineFixture> makePreparedEngine (int numChannels, double sampleRate = defaultSampleRate,
                                                              int blockSize = defaultBlockSize)
    {
        auto engine = std::make_unique<EngineFixture>();
        engine->prepare (numChannels, sampleRate, blockSize);
        return engine;
    }

    /** A prepared stereo engine without the transformers' colour, at the given threshold: what
        it does to a signal can be read off the pad and the static curve. */
    inline std::unique_ptr<EngineFixture> makeUncolouredEngine (float thresholdDb, double sampleRate = defaultSampleRate,
                                                                int blockSize = defaultBlockSize)
    {
        auto engine = std::make_unique<EngineFixture>();
        engine->setParameter (ParamID::threshold, thresholdDb);
        engine->setParameter (ParamID::inputTransformer, 0.0f);
        engine->setParameter (ParamID::outputTransformer, 0.0f);
        engine->prepare (2, sampleRate, blockSize);
        return engine;
    }
}
