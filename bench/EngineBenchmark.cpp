#include "support/DemoGroove.h"
#include "engine/EnvelopeFollower.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include "support/EngineFixture.h"
#include "support/RenderSettings.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// Cost of the engine per stereo frame at 48 kHz, on the demo groove in 512-sample host blocks.
// The engine runs on its own, without a processor or a preset store, so nothing is written to
// the user's folders; the factory presets are read from the source tree. The exactMaths cases
// run the engine with the library's maths in place of the approximations, to show what those
// save.

using namespace tolo;

namespace
{
    constexpr int blockSize = 512;

    using test::Settings;

    /** The demo groove through an engine (anything with process (block)) in host blocks, round
        and round, reporting the cost per frame. */
    template<typename Engine>
    void runDemo (benchmark::State& state, Engine& engine)
    {
        const auto& demo = test::demoGroove();
        juce::AudioBuffer<float> block (2, blockSize);
        int position = 0;

        for (auto _ : state)
        {
            if (position + blockSize > demo.getNumSamples())
                position = 0;

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, demo, ch, position, blockSize);

            engine.process (block);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            position += blockSize;
        }

        state.SetItemsProcessed (state.iterations() * blockSize);

        // An inverted rate of frames per nanosecond reads as nanoseconds per frame.
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize * 1e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    template<typename Maths = FastMaths>
    void processDemo (benchmark::State& state, const Settings& parameters, const Settings& tuning)
    {
        const auto engine = test::makeConfiguredEngine<Maths> (parameters, tuning, 2, 48000.0, blockSize);
        runDemo (state, *engine);
    }

    /** The engine with its colour stages at the oversampling factor given as the argument. */
    void oversampled (benchmark::State& state, const Settings& parameters, const Settings& tuning)
    {
        const auto engine = test::makeConfiguredEngine (parameters, tuning, 2, 48000.0, blockSize, (int) state.range (0));
        runDemo (state, *engine);
    }

    template<typename Maths>
    void defaults (benchmark::State& state)
    {
        processDemo<Maths> (state, {}, {});
    }

    template<typename Maths>
    void everythingOn (benchmark::State& state)
    {
        processDemo<Maths> (state, test::everythingOnParameters, test::everythingOnTuning);
    }

    /** Many instances on one thread, as in a mix: each engine processes its block in turn, so
        every block starts with the caches holding the other engines' state. Reported per frame
        of one engine, like the single-engine cases. */
    void manyEngines (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        std::vector<std::unique_ptr<test::EngineFixture>> engines;
        std::vector<juce::AudioBuffer<float>> blocks;

        for (int i = 0; i < count; ++i)
        {
            engines.push_back (std::make_unique<test::EngineFixture>());
            engines.back()->prepare (2, 48000.0, blockSize);
            blocks.emplace_back (2, blockSize);
        }

        const auto& demo = test::demoGroove();
        int position = 0;

        for (auto _ : state)
        {
            if (position + blockSize > demo.getNumSamples())
                position = 0;

            for (int i = 0; i < count; ++i)
            {
                auto& block = blocks[(size_t) i];

                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, demo, ch, position, blockSize);

                engines[(size_t) i]->process (block);
                benchmark::DoNotOptimize (block.getReadPointer (0));
            }

            position += blockSize;
        }

        const auto frames = (double) state.iterations() * blockSize * count;
        state.SetItemsProcessed ((int64_t) frames);
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** The dynamics stages one by one, per call, on the demo groove's left channel. */
    struct StageInputs
    {
        DevTuning devTuning;
        BlockParameters parameters = readBlockParameters ({});
        BlockTuning tuning = readBlockTuning (devTuning);
        DynamicsConstants constants = makeDynamicsConstants<FastMaths> (parameters, tuning, 48000.0f);
        EngineSmoothers::SmoothedValues smoothed {};
        DerivedValues derived;
        ReleaseShapeTable releaseShapeTable;

        StageInputs()
        {
            EngineSmoothers::readSmoothedTuning (devTuning, smoothed);
            derived = computeDerivedValues (smoothed, 0.0f, tuning, 48000.0f);
            releaseShapeTable.build (smoothed[EngineSmoothers::concavity], derived.releaseShaping.stageSteepness);
        }
    };

    /** The detector over stretches of 64 samples, as the engine runs it. */
    void detector (benchmark::State& state)
    {
        constexpr int stretch = 64;
        StageInputs s;
        FollowerState path;
        const auto* samples = test::demoGroove().getReadPointer (0);
        const auto numStretches = test::demoGroove().getNumSamples() / stretch;
        std::vector<float> magnitudes;

        for (int n = 0; n < numStretches * stretch; ++n)
            magnitudes.push_back (std::abs (samples[n]));

        std::array<float, stretch> levels, rms;
        int i = 0;

        for (auto _ : state)
        {
            const auto first = i * stretch;
            detectLevels<FastMaths> ({ path, magnitudes.data() + first, samples + first, levels.data(), rms.data() }, s.constants, s.tuning, stretch);
            benchmark::DoNotOptimize (levels.data());
            benchmark::ClobberMemory();
            i = (i + 1) % numStretches;
        }

        state.SetItemsProcessed ((int64_t) state.iterations() * stretch);
    }

    void follower (benchmark::State& state)
    {
        StageInputs s;
        const DynamicsInputs in { s.constants, s.tuning, s.smoothed, s.derived, s.releaseShapeTable };
        FollowerState detectorPath, path;
        const auto* samples = test::demoGroove().getReadPointer (0);
        const auto length = test::demoGroove().getNumSamples();
        std::vector<float> levels ((size_t) length), rmsLevels ((size_t) length);

        for (int i = 0; i < length; ++i)
        {
            levels[(size_t) i] = detectLevel<FastMaths> (detectorPath, s.constants, s.tuning, std::abs (samples[i]), samples[i]);
            rmsLevels[(size_t) i] = detectorPath.rmsState;
        }

        int n = 0;

        // The follower reads the detector's RMS as the engine hands it over, so that it releases
        // as well as attacks.
        for (auto _ : state)
        {
            path.rmsState = rmsLevels[(size_t) n];
            benchmark::DoNotOptimize (followerStep<FastMaths> (path, PathKind::linked, levels[(size_t) n], samples[n], in));
            n = (n + 1) % length;
        }
    }

    /** One case per factory preset in the source tree. */
    void registerFactoryPresets()
    {
        for (const auto& file : test::factoryPresetFiles())
        {
            const auto values = test::readPresetParameters (file);
            benchmark::RegisterBenchmark (("preset/" + file.getFileNameWithoutExtension()).toRawUTF8(),
                                          [values] (benchmark::State& state)
                                          { processDemo (state, values, {}); })
                ->Unit (benchmark::kMicrosecond);
        }
    }
}

BENCHMARK (detector);
BENCHMARK (follower);
BENCHMARK (defaults<FastMaths>)->Name ("defaults")->Unit (benchmark::kMicrosecond);
BENCHMARK (everythingOn<FastMaths>)->Name ("everythingOn")->Unit (benchmark::kMicrosecond);
BENCHMARK (defaults<ExactMaths>)->Name ("exactMaths/defaults")->Unit (benchmark::kMicrosecond);
BENCHMARK (everythingOn<ExactMaths>)->Name ("exactMaths/everythingOn")->Unit (benchmark::kMicrosecond);
BENCHMARK (manyEngines)->Arg (64)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (oversampled, defaults, Settings {}, Settings {})
    ->Name ("oversampling/defaults")
    ->RangeMultiplier (2)
    ->Range (1, 8)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (oversampled, everythingOn, test::everythingOnParameters, test::everythingOnTuning)
    ->Name ("oversampling/everythingOn")
    ->RangeMultiplier (2)
    ->Range (1, 8)
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    registerFactoryPresets();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
