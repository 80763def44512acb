/*
 * Tests how readBlockParameters turns raw parameter values into one block's settings, and how
 * readBlockTuning and EngineSmoothers::readSmoothedTuning hold tuning values to the engine's
 * ranges. RawParameters owns one atomic per parameter id, starting at its default, and binds each
 * ParameterPointers member to it. A case stores a raw value through read, which calls
 * readBlockParameters again, and checks the converted fields. Values stored earlier stay in force
 * for later reads on the same RawParameters.
 */
#include "engine/BlockParameters.h"
#include "engine/EngineSmoothers.h"
#include <gtest/gtest.h>
#include <map>

using namespace tolo;

namespace
{
    /** Raw parameter values at their defaults, any of which a case may change. */
    struct RawParameters
    {
        // A std::map keeps each node at a fixed address as more are added, so the pointers handed
        // to ParameterPointers stay valid; the atomics are built in place because they cannot be
        // copied or moved.
        std::map<std::string, std::atomic<float>> values;
        ParameterPointers pointers;

        RawParameters()
        {
            // Each id is paired with a pointer to a ParameterPointers member, so one loop can wire
            // every member without naming it.
            const std::pair<const char*, std::atomic<float> * ParameterPointers::*> members[] {
                { "Bypass", &ParameterPointers::bypass },
                { "inputGain", &ParameterPointers::inputGain },
                { "outputGain", &ParameterPointers::outputGain },
                { "Attack", &ParameterPointers::attack },
                { "Release", &ParameterPointers::release },
                { "ReleaseShape", &ParameterPointers::releaseShape },
                { "Mix", &ParameterPointers::mix },
                { "threshold", &ParameterPointers::threshold },
                { "ratio", &ParameterPointers::ratio },
                { "kneeType", &ParameterPointers::kneeType },
                { "DualMono", &ParameterPointers::dualMono },
                { "HPF_SC", &ParameterPointers::sidechainHpf },
                { "LPF_SC", &ParameterPointers::sidechainLpf },
                { "TRAFO1", &ParameterPointers::inputTransformer },
                { "TRAFO2", &ParameterPointers::outputTransformer },
                { "MOD", &ParameterPointers::mode },
                { "SafeLimiterMode", &ParameterPointers::safeLimiterMode },
                { "EvenSaturation", &ParameterPointers::evenSaturation },
                { "OddSaturation", &ParameterPointers::oddSaturation },
            };

            // Any id missing from this table starts at 0.
            const std::map<std::string, float> defaults {
                { "Attack", 25.0f },
                { "Release", 100.0f },
                { "Mix", 1.0f },
                { "threshold", -10.0f },
                { "ratio", 2.0f },
                { "kneeType", 1.0f },
                { "TRAFO1", 1.0f },
                { "TRAFO2", 1.0f },
                { "SafeLimiterMode", 1.0f },
            };

            for (const auto& [id, member] : members)
            {
                const auto found = defaults.find (id);
                values[id].store (found != defaults.end() ? found->second : 0.0f);
                // values[id] creates the entry on first use, so this must come after the store
                // above or the store would throw from at.
                pointers.*member = &values[id];
            }
        }

        // Only the named value changes; everything else keeps whatever was stored before,
        // including values set directly on values.
        BlockParameters read (const std::string& id, float value)
        {
            // at throws std::out_of_range for an id missing from the members table.
            values.at (id).store (value);
            return readBlockParameters (pointers);
        }
    };
}

// The rows trace the rounding: 2.5 gives 2 and 3.5 gives 4 (half to even), 0.4 and -5 give index 0
// with the filter off, and 300 is held at 241.
TEST (BlockParameters, SidechainHighPassIndexRoundsHalfToEvenAndClamps)
{
    // Which frequency an index stands for is the parameter's own coding; the engine only rounds
    // the raw value to an index, holds it to the range and switches the filter on from index 1.
    const std::tuple<float, int, float> rows[] {
        // raw, index, on
        { 0.0f, 0, 0.0f },
        { 0.4f, 0, 0.0f },
        { 0.6f, 1, 1.0f },
        { 2.5f, 2, 1.0f },
        { 3.5f, 4, 1.0f },
        { 111.0f, 111, 1.0f },
        { 241.0f, 241, 1.0f },
        { 300.0f, 241, 1.0f },
        { -5.0f, 0, 0.0f },
    };

    RawParameters raw;

    for (const auto& [value, index, on] : rows)
    {
        const auto b = raw.read ("HPF_SC", value);
        EXPECT_EQ (b.sidechainHpfIndex, index) << value;
        EXPECT_EQ (b.sidechainHpfOn, on) << value;
    }
}

// The index is truncated, so 6.9 still picks 20:1; only index 7 picks 100:1 and sets smashAmount
// to 1.
TEST (BlockParameters, RatioIndexTruncatesAndOnlyTheLastChoiceSmashes)
{
    const std::tuple<float, float, float> rows[] {
        { 0.0f, 1.5f, 0.0f },
        { 1.0f, 2.0f, 0.0f },
        { 2.0f, 4.0f, 0.0f },
        { 5.0f, 12.0f, 0.0f },
        { 6.0f, 20.0f, 0.0f },
        { 6.9f, 20.0f, 0.0f },
        { 7.0f, 100.0f, 1.0f },
    };

    RawParameters raw;

    for (const auto& [value, ratio, smash] : rows)
    {
        const auto b = raw.read ("ratio", value);
        EXPECT_EQ (b.ratio, ratio) << value;
        EXPECT_EQ (b.smashAmount, smash) << value;
    }
}

// Worked row: 6 dB gives 10^(6/20), about 1.995. At -100 dB a gain reads as exactly zero, while
// the linear threshold stops at 1e-12 and its dB value stays -100.
TEST (BlockParameters, GainsAndThresholdConvertFromDecibelsWithASilentFloor)
{
    RawParameters raw;

    const std::pair<float, float> gains[] {
        { 0.0f, 1.0f },
        { 6.0f, 1.99526231f },
        { -30.0f, 0.0316227766f },
        { -100.0f, 0.0f }
    };

    for (const auto& [db, gain] : gains)
    {
        EXPECT_NEAR (raw.read ("inputGain", db).inputGain, gain, 1e-6f) << db;
        EXPECT_NEAR (raw.read ("outputGain", db).outputGain, gain, 1e-6f) << db;
    }

    EXPECT_NEAR (raw.read ("threshold", -10.0f).thresholdLin, 0.316227766f, 1e-7f);
    EXPECT_EQ (raw.read ("threshold", -100.0f).thresholdLin, 1e-12f);
    EXPECT_EQ (raw.read ("threshold", -100.0f).thresholdDb, -100.0f);
}

// Each time reads the knob's milliseconds as seconds and divides it by a fixed constant. The
// release position is linear between 50 ms and 500 ms and held outside them: 275 ms is (275 - 50)
// / 450 = 0.5.
TEST (BlockParameters, TimeConstantsFollowTheKnobs)
{
    RawParameters raw;

    EXPECT_NEAR (raw.read ("Attack", 0.01f).attackSeconds, 0.00001f / 3.8897202f, 1e-12f);
    EXPECT_NEAR (raw.read ("Attack", 25.0f).attackSeconds, 0.025f / 3.8897202f, 1e-9f);
    EXPECT_NEAR (raw.read ("Release", 100.0f).releaseSeconds, 0.1f / 6.63835192f, 1e-9f);
    EXPECT_NEAR (raw.read ("Release", 0.5f).releaseSeconds, 0.001f / 6.63835192f, 1e-9f);

    const std::pair<float, float> positions[] {
        { 1.0f, 0.0f },
        { 50.0f, 0.0f },
        { 275.0f, 0.5f },
        { 500.0f, 1.0f },
        { 1500.0f, 1.0f }
    };

    for (const auto& [ms, position] : positions)
        EXPECT_FLOAT_EQ (raw.read ("Release", ms).releasePosition, position) << ms;
}

TEST (BlockParameters, BypassForcesTheMixToZero)
{
    RawParameters raw;
    // Mix is stored directly, without a read, and stays at 0.7 through the reads that follow.
    raw.values.at ("Mix").store (0.7f);

    EXPECT_FLOAT_EQ (raw.read ("Bypass", 0.0f).mix, 0.7f);
    EXPECT_EQ (raw.read ("Bypass", 1.0f).mix, 0.0f);
    EXPECT_TRUE (raw.read ("Bypass", 1.0f).bypass);
}

TEST (BlockParameters, GlowCurveIsGentleThenSteep)
{
    const std::pair<float, float> rows[] {
        { 0.0f, 0.0f },
        { 25.0f, 0.3f * std::pow (0.5f, 1.85f) },
        { 50.0f, 0.3f },
        { 75.0f, 0.3f + 0.7f * std::pow (0.5f, 0.7f) },
        { 100.0f, 1.0f },
        { 150.0f, 1.0f },
    };

    RawParameters raw;

    for (const auto& [percent, glow] : rows)
    {
        const auto b = raw.read ("OddSaturation", percent);
        EXPECT_NEAR (b.glow, glow, 1e-6f) << percent;
        EXPECT_FLOAT_EQ (b.glowUnmapped, juce::jlimit (0.0f, 1.0f, percent / 100.0f)) << percent;
    }

    EXPECT_FLOAT_EQ (raw.read ("EvenSaturation", 40.0f).push, 0.4f);
}

TEST (BlockParameters, MissingParametersReadAsTheirDefaults)
{
    // Every pointer is null here; the ratio of 4 matches what index 2 gives in the ratio test.
    const auto b = readBlockParameters (ParameterPointers {});

    EXPECT_FALSE (b.bypass);
    EXPECT_EQ (b.inputGain, 1.0f);
    EXPECT_EQ (b.ratio, 4.0f);
    EXPECT_EQ (b.mix, 1.0f);
    EXPECT_EQ (b.thresholdDb, -10.0f);
    EXPECT_TRUE (b.softKnee);
    EXPECT_EQ (b.inputTransformer, 1.0f);
    EXPECT_EQ (b.limiterMode, 1);
}

TEST (BlockParameters, TuningIsClampedToTheEngineRangesButThresholdSplitsAreNot)
{
    DevTuning tuning;
    // Out-of-range values go in here: the knee width and attack curve come back held at 18 and
    // 0.1, while -90 reaches the split unchanged.
    tuning.set (DevTuning::DevKneeWidth, 100.0f);
    tuning.set (DevTuning::DevAttackCurve, 0.0f);
    tuning.set (DevTuning::DevThresholdSplit1, -90.0f);
    tuning.set (DevTuning::DevMassAmount, 0.5f);
    tuning.set (DevTuning::DevMassTauMs, 2.0f);
    tuning.setDevFlag ("DevV3", true);

    const auto block = readBlockTuning (tuning);
    EXPECT_EQ (block.kneeWidth, 18.0f);
    EXPECT_EQ (block.attackCurve, 0.1f);
    EXPECT_EQ (block.thresholdSplit1, -90.0f);
    // DevV3 alone turns on the wet drift and leaves shapeMatchMod off.
    EXPECT_TRUE (block.wetDrift);
    EXPECT_FALSE (block.shapeMatchMod);

    EngineSmoothers::SmoothedValues smoothed {};
    EngineSmoothers::readSmoothedTuning (tuning, smoothed);
    // Mass amount 0.5 is held to 0.35 and its 2 ms time to 5 ms; lateTailStart, which is never set
    // here, reads 0.55.
    EXPECT_EQ (smoothed[EngineSmoothers::massAmount], 0.35f);
    EXPECT_EQ (smoothed[EngineSmoothers::massTauMs], 5.0f);
    EXPECT_EQ (smoothed[EngineSmoothers::lateTailStart], 0.55f);
}
