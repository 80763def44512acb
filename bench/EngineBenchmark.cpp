#include "DemoSignal.h"
#include "core/ToloAudioProcessor.h"
#include "engine/EnvelopeFollower.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include <BinaryData.h>
#include <benchmark/benchmark.h>

// Cost of the engine per stereo frame at 48 kHz, on the demo groove in 512-sample host blocks.

using namespace tolo;

namespace
{
    constexpr int blockSize = 512;

    const juce::AudioBuffer<float>& demoSignal()
    {
        static const auto buffer = []
        {
            const auto demo = tolo::DemoSignal::render();
            juce::AudioBuffer<float> b (2, (int) demo[0].size());

            for (int ch = 0; ch < 2; ++ch)
                b.copyFrom (ch, 0, demo[(size_t) ch].data(), b.getNumSamples());

            return b;
        }();

        return buffer;
    }

    using Settings = std::vector<std::pair<const char*, float>>;

    void processDemo (benchmark::State& state, const Settings& parameters, const Settings& tuning,
                      const juce::String& factoryPreset = {})
    {
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        ToloAudioProcessor processor;

        if (factoryPreset.isNotEmpty())
        {
            auto& store = processor.getPresetStore();
            store.loadPresetFile (store.getPresetFile ("Factory/" + factoryPreset));
        }

        for (const auto& [id, value] : parameters)
        {
            auto* p = processor.getValueTreeState().getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        for (const auto& [name, value] : tuning)
            processor.setDevValue (name, value);

        processor.getEngine().setFixedDriftSeed (1);
        processor.prepareToPlay (48000.0, blockSize);

        const auto& demo = demoSignal();
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;

        for (auto _ : state)
        {
            if (position + blockSize > demo.getNumSamples())
                position = 0;

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, demo, ch, position, blockSize);

            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            position += blockSize;
        }

        state.SetItemsProcessed (state.iterations() * blockSize);

        // An inverted rate of frames per nanosecond reads as nanoseconds per frame.
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize * 1e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void defaults (benchmark::State& state)
    {
        processDemo (state, {}, {});
    }

    void everythingOn (benchmark::State& state)
    {
        processDemo (state,
                     { { "MOD", 1.0f }, { "EvenSaturation", 100.0f }, { "OddSaturation", 100.0f }, { "ratio", 7.0f },
                       { "DualMono", 1.0f }, { "HPF_SC", 91.0f }, { "LPF_SC", 1.0f }, { "SafeLimiterMode", 2.0f } },
                     { { "DevV3", 1.0f } });
    }

    /** The dynamics stages one by one, per call, on the demo groove's left channel. */
    struct StageInputs
    {
        DevTuning devTuning;
        BlockParameters parameters = readBlockParameters ({});
        BlockTuning tuning = readBlockTuning (devTuning);
        DynamicsConstants block = makeDynamicsConstants (parameters, tuning, 48000.0f);
        EngineSmoothers::SmoothedValues smoothed {};
        DerivedValues derived;

        StageInputs()
        {
            EngineSmoothers::readSmoothedTuning (devTuning, smoothed);
            derived = computeDerivedValues (smoothed, 0.0f, tuning, 48000.0f);
        }
    };

    void detector (benchmark::State& state)
    {
        StageInputs s;
        FollowerState slot;
        const auto* samples = demoSignal().getReadPointer (0);
        const auto length = demoSignal().getNumSamples();
        int n = 0;

        for (auto _ : state)
        {
            const auto x = samples[n];
            benchmark::DoNotOptimize (detectLevel (slot, s.block, s.tuning, std::abs (x), x));
            n = (n + 1) % length;
        }
    }

    void follower (benchmark::State& state)
    {
        StageInputs s;
        const DynamicsInputs in { s.block, s.tuning, s.smoothed, s.derived };
        FollowerState detectorSlot, slot;
        const auto* samples = demoSignal().getReadPointer (0);
        const auto length = demoSignal().getNumSamples();
        std::vector<float> levels ((size_t) length);

        for (int i = 0; i < length; ++i)
            levels[(size_t) i] = detectLevel (detectorSlot, s.block, s.tuning, std::abs (samples[i]), samples[i]);

        int n = 0;

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (followerStep (slot, SlotKind::linked, levels[(size_t) n], samples[n], in));
            n = (n + 1) % length;
        }
    }

    /** One case per factory preset compiled into the plug-in. */
    void registerFactoryPresets()
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String file (BinaryData::originalFilenames[i]);

            if (! file.endsWith (".qor"))
                continue;

            const auto name = file.upToLastOccurrenceOf (".qor", false, false);
            benchmark::RegisterBenchmark (("preset/" + name).toRawUTF8(),
                                          [name] (benchmark::State& state) { processDemo (state, {}, {}, name); })
                ->Unit (benchmark::kMicrosecond);
        }
    }
}

BENCHMARK (detector);
BENCHMARK (follower);
BENCHMARK (defaults)->Unit (benchmark::kMicrosecond);
BENCHMARK (everythingOn)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    registerFactoryPresets();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
