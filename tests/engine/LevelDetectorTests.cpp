/*
 * Checks the sidechain level detector and the code around it through the shared DynamicsFixture.
 * Each call to detectLevel takes one rectified magnitude and the signed sample, and its
 * FollowerState carries the smoothing and memory from one call to the next. Each test sets
 * DevTuning values and then calls refresh, so the derived tuning takes them in. The block form
 * detectLevels must give the per-sample results bit for bit, both alone and beside a second path,
 * and also around a non-finite sample. The last tests cover linkMagnitude's stereo blend and
 * SidechainFilters' bypass, its redesign on an index change and its high-pass response.
 */
#include "engine/LevelDetector.h"
#include "engine/SidechainFilters.h"
#include "support/DynamicsFixture.h"
#include <gtest/gtest.h>

using namespace tolo;

namespace
{
    /** Reduces the detector to a plain rectifier: pure peak, no shape, no saturation, no memory. */
    void makePlainPeakDetector (test::DynamicsFixture& f)
    {
        // All three settings are written before the one refresh below. Tests that change more
        // settings after this call refresh again so the derived tuning picks them up.
        f.devTuning.set (DevTuning::DevPeakRmsBlend, 0.0f);
        f.devTuning.set (DevTuning::DevDetectorSaturation, 0.0f);
        f.devTuning.set (DevTuning::DevDetectorMemory, 0.0f);
        f.refresh();
    }

    // These are hostile inputs. The detector gets std::abs of them as its magnitude, so NaN stays
    // NaN and both infinities become +infinity.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
}

TEST (LevelDetector, AsymmetryWeighsHalfWavesWithAFloorOnTheWeakerOne)
{
    // The rows fit a weight of 1 + asym on positive samples and max(1 − asym, 0.1) on negative
    // ones. At asym 0.5 a −1 sample reads 0.5. At asym 1 it would read 0, but the floor lifts it
    // to 0.1.
    const struct
    {
        float asym, sample, expected;
    } rows[] {
        { 0.0f, 1.0f, 1.0f },
        { 0.0f, -1.0f, 1.0f },
        { 0.5f, 1.0f, 1.5f },
        { 0.5f, -1.0f, 0.5f },
        { 1.0f, 1.0f, 2.0f },
        { 1.0f, -1.0f, 0.1f }, // the 0.1 floor
    };

    for (const auto& row : rows)
    {
        // Each row gets a fresh fixture and state, so no row's settings or memory carry into the
        // next.
        test::DynamicsFixture f;
        makePlainPeakDetector (f);
        f.devTuning.set (DevTuning::DevDetectorAsym, row.asym);
        f.refresh();
        FollowerState path;
        EXPECT_NEAR (detectLevel<FastMaths> (path, f.constants, f.tuning, std::abs (row.sample), row.sample), row.expected, 1e-6f)
            << row.asym << " " << row.sample;
    }
}

TEST (LevelDetector, PureRmsSettlesAtTheSinesRms)
{
    test::DynamicsFixture f;
    makePlainPeakDetector (f);
    // Blend 1 takes the RMS side only, and asymmetry is off so both half-waves count alike.
    f.devTuning.set (DevTuning::DevPeakRmsBlend, 1.0f);
    f.devTuning.set (DevTuning::DevDetectorAsym, 0.0f);
    f.refresh();

    FollowerState path;
    float level = 0.0f;

    // One second at 48 kHz is a thousand cycles of the 1 kHz sine, long enough for the RMS to
    // settle near 0.5/√2 ≈ 0.354.
    for (int n = 0; n < 48000; ++n)
    {
        const auto x = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) n / 48000.0f);
        level = detectLevel<FastMaths> (path, f.constants, f.tuning, std::abs (x), x);
    }

    EXPECT_NEAR (level, 0.5f / std::sqrt (2.0f), 0.01f);
}

TEST (LevelDetector, WithoutMemoryTheOutputIsTheSaturatedLevelWhileTheMemoryStillRuns)
{
    test::DynamicsFixture f;
    f.devTuning.set (DevTuning::DevDetectorMemory, 0.0f);
    f.devTuning.set (DevTuning::DevPeakRmsBlend, 0.0f);
    f.refresh();

    FollowerState path;
    const auto loud = detectLevel<FastMaths> (path, f.constants, f.tuning, 0.8f, 0.8f);
    const auto quiet = detectLevel<FastMaths> (path, f.constants, f.tuning, 0.1f, 0.1f);

    // Peak only, shape 1: u is the saturated rectified level.
    const auto k = 6.0f * 0.03f + 1.0f;
    // Tracing the expectation for the 0.1 sample: r = 0.103 and r·k ≈ 0.1215. tanh of that divided
    // by k ≈ 0.1025, so the saturation term lowers the level by about 1.5e-5 to ≈ 0.10298.
    const auto r = 0.1f * 1.03f;
    EXPECT_NEAR (quiet, r + (std::tanh (r * k) / k - r) * 0.03f, 1e-6f);
    EXPECT_GT (loud, quiet);
    // With memory weighted to 0 the output ignores the memory state, yet that state is still
    // updated: after the 0.8 sample it stays above the quiet output.
    EXPECT_GT (path.memoryState, quiet) << "the memory keeps decaying from the loud sample";
}

TEST (LevelDetector, MemoryHoldsTheLevelUpAfterALoudSample)
{
    test::DynamicsFixture f; // default memory 0.25
    FollowerState withMemory;
    detectLevel<FastMaths> (withMemory, f.constants, f.tuning, 0.9f, 0.9f);
    // The second call reads silence, so any gap between held and free comes only from the memory
    // left by the 0.9 sample.
    const auto held = detectLevel<FastMaths> (withMemory, f.constants, f.tuning, 0.0f, 0.0f);

    f.devTuning.set (DevTuning::DevDetectorMemory, 0.0f);
    f.refresh();
    FollowerState without;
    detectLevel<FastMaths> (without, f.constants, f.tuning, 0.9f, 0.9f);
    const auto free = detectLevel<FastMaths> (without, f.constants, f.tuning, 0.0f, 0.0f);

    EXPECT_GT (held, free);
}

TEST (LevelDetector, NonFiniteInputNeverSticksInItsStates)
{
    test::DynamicsFixture f;

    // Each bad value runs in its own state, after one normal sample, so the states are not all
    // zero when the bad input arrives.
    for (const auto bad : { notANumber, infinity, -infinity })
    {
        FollowerState path;
        detectLevel<FastMaths> (path, f.constants, f.tuning, 0.3f, 0.3f);

        for (int n = 0; n < 10; ++n)
        {
            // Ten bad samples in a row: on every one the output must stay finite and non-negative,
            // and the memory must stay finite.
            const auto y = detectLevel<FastMaths> (path, f.constants, f.tuning, std::abs (bad), bad);
            EXPECT_TRUE (std::isfinite (path.memoryState));
            EXPECT_TRUE (std::isfinite (y));
            EXPECT_GE (y, 0.0f);
        }

        // Once the held-up memory has decayed, the detector reads as if the burst never was.
        FollowerState fresh;
        float y = 0.0f, reference = 0.0f;

        // A second of steady 0.3 runs on both the state that saw the burst and a fresh one. By the
        // end they must agree within 1e-4.
        for (int n = 0; n < 48000; ++n)
        {
            y = detectLevel<FastMaths> (path, f.constants, f.tuning, 0.3f, 0.3f);
            reference = detectLevel<FastMaths> (fresh, f.constants, f.tuning, 0.3f, 0.3f);
        }

        EXPECT_TRUE (std::isfinite (path.rmsState));
        EXPECT_NEAR (y, reference, 1e-4f);
    }
}

namespace
{
    /** A signal for a detector path, its magnitudes, and what the path measures at each sample
        when fed one sample at a time: the reference a stretch must match to the bit. */
    struct DetectorSignal
    {
        // These hold the per-sample reference. levels is what detectLevel returned and rms is
        // rmsState after each call, both indexed like samples.
        std::vector<float> samples, magnitudes, levels, rms;
        // It starts default-constructed like the reference path, and it is the state the block
        // call under test advances.
        FollowerState path; // the stretch's path

        // seed fixes the random samples. hostileAt is the index replaced by +infinity, or −1 for a
        // signal with no hostile sample, since no index matches it.
        DetectorSignal (int seed, int hostileAt, const test::DynamicsFixture& f)
        {
            juce::Random random (seed);

            // The 200 samples are uniform in [−1.5, 1.5), so the signal also reaches well above
            // unity.
            for (int n = 0; n < 200; ++n)
                samples.push_back (n == hostileAt ? infinity : 3.0f * (random.nextFloat() - 0.5f));

            FollowerState samplePath;

            for (const auto x : samples)
            {
                magnitudes.push_back (std::abs (x));
                levels.push_back (detectLevel<FastMaths> (samplePath, f.constants, f.tuning, std::abs (x), x));
                rms.push_back (samplePath.rmsState);
            }

            // expectMatches uses this to check that the block call leaves the path's mean square
            // and memory where single-sample processing left them.
            referenceEnd = samplePath;
        }

        DetectorRun run (std::vector<float>& levelsOut, std::vector<float>& rmsOut)
        {
            levelsOut.resize (samples.size());
            rmsOut.resize (samples.size());
            // The outputs are resized first, so the same vectors can be reused between calls. The
            // returned run points into this object and those vectors.
            return { path, magnitudes.data(), samples.data(), levelsOut.data(), rmsOut.data() };
        }

        void expectMatches (const std::vector<float>& stretchLevels, const std::vector<float>& stretchRms) const
        {
            for (size_t n = 0; n < samples.size(); ++n)
            {
                // Equality is exact: the block form must round every step as the single-sample
                // form does, not merely come close.
                ASSERT_EQ (stretchLevels[n], levels[n]) << "sample " << n;
                ASSERT_EQ (stretchRms[n], rms[n]) << "sample " << n;
            }

            EXPECT_EQ (path.meanSquareState, referenceEnd.meanSquareState);
            EXPECT_EQ (path.memoryState, referenceEnd.memoryState);
        }

        FollowerState referenceEnd;
    };
}

TEST (LevelDetector, AStretchMeasuresWhatSampleBySampleMeasuresAloneOrBesideAnotherPath)
{
    // The detector works through a stretch stage by stage, and two paths step together; each
    // sample must still see what it would see alone, across the pieces a long stretch is cut
    // into, whatever the settings, and with a hostile sample in one path only (which sends the
    // pieces around it through the checked loops, for both paths).
    const std::pair<DevTuning::Id, float> settings[] {
        { DevTuning::DevDetectorShape, 1.0f },
        { DevTuning::DevDetectorShape, 2.5f },
        { DevTuning::DevDetectorSaturation, 0.5f },
        { DevTuning::DevDetectorMemory, 0.0f },
        { DevTuning::DevDetectorAsym, 1.0f },
    };

    for (const auto& [index, value] : settings)
    {
        SCOPED_TRACE (juce::String (DevTuning::entries[(size_t) index].name) + " " + juce::String (value));
        test::DynamicsFixture f;
        f.devTuning.set (index, value);
        f.refresh();

        std::vector<float> levels, rms, otherLevels, otherRms;
        DetectorSignal alone (11, 70, f);
        detectLevels<FastMaths> (alone.run (levels, rms), f.constants, f.tuning, (int) alone.samples.size());
        alone.expectMatches (levels, rms);

        // hostile reuses seed 11 and index 70, so its samples and reference repeat those of alone.
        // clean uses seed 12 with no hostile sample and must still match exactly while it steps
        // beside the hostile path.
        DetectorSignal hostile (11, 70, f), clean (12, -1, f);
        detectLevels<FastMaths> (hostile.run (levels, rms), clean.run (otherLevels, otherRms), f.constants, f.tuning, (int) hostile.samples.size());
        hostile.expectMatches (levels, rms);
        clean.expectMatches (otherLevels, otherRms);
    }
}

TEST (LevelDetector, LinkMagnitudeGoesFromTheMeanToBeyondTheLouderChannel)
{
    const struct
    {
        float left, right, behaviour, expected;
    } rows[] {
        { 1.0f, 0.0f, 0.0f, 0.5f }, // one-sided input at behaviour 0: half the level
        { 1.0f, 0.0f, 1.0f, 1.0f },
        { 0.2f, 0.8f, 1.0f, 0.8f },
        { 1.0f, 0.0f, 3.0f, 2.0f },
        { 0.4f, 0.4f, 2.0f, 0.4f },
    };

    // The rows fit mean + behaviour × (louder − mean). Channels 1 and 0 at behaviour 3 give 0.5 +
    // 3 × 0.5 = 2, and equal channels give their shared level at any behaviour.
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ (linkMagnitude (row.left, row.right, row.behaviour), row.expected);
}

//==============================================================================
TEST (SidechainFilters, OffFiltersPassTheSampleExactlyAndFreeze)
{
    SidechainFilters filters;
    filters.prepare (48000.0f, 0);
    // Both switches get default ramp segments. The loop below shows that these leave every sample
    // on both paths exactly as it came in.
    filters.setSwitches ({}, {});

    juce::Random random (3);

    for (int n = 0; n < 256; ++n)
    {
        const auto x = random.nextFloat() - 0.5f;
        EXPECT_EQ (filters.process (SidechainFilters::linkedPath, 0, x, n), x);
        EXPECT_EQ (filters.process (SidechainFilters::dualPath, 1, x, n), x);
    }

    // Switched fully on afterwards, the high-pass starts from its untouched (silent) state,
    // exactly as a freshly prepared one does.
    SidechainFilters fresh;
    fresh.prepare (48000.0f, 50);
    // Both now have the high-pass designed for index 50, so any difference below can only come
    // from state left by the 256 bypassed samples.
    filters.followIndex (50);

    RampSegment on;
    on.start = on.end = 1.0f;
    filters.setSwitches (on, {});
    fresh.setSwitches (on, {});

    for (int n = 0; n < 64; ++n)
        EXPECT_EQ (filters.process (SidechainFilters::linkedPath, 0, 0.25f, n), fresh.process (SidechainFilters::linkedPath, 0, 0.25f, n));
}

TEST (SidechainFilters, HighPassIsRedesignedOnlyForANewIndex)
{
    SidechainFilters filters;
    filters.prepare (48000.0f, 0);
    EXPECT_EQ (filters.getHighPassFrequency(), 10.0f);

    // The rows fit index + 9 Hz for nonzero indices (50 → 59, 241 → 250, 1 → 10). Index 0 leaves
    // the current design in place, and so does a repeated index.
    const std::pair<int, float> steps[] {
        { 50, 59.0f },
        { 50, 59.0f },
        { 0, 59.0f },
        { 51, 60.0f },
        { 241, 250.0f },
        { 1, 10.0f }
    };

    for (const auto& [index, hz] : steps)
    {
        filters.followIndex (index);
        EXPECT_EQ (filters.getHighPassFrequency(), hz) << index;
    }

    // prepare applies its index at once, whatever came before: 91 gives 100 Hz at 44.1 kHz.
    filters.prepare (44100.0f, 91);
    EXPECT_EQ (filters.getHighPassFrequency(), 100.0f);
}

TEST (SidechainFilters, HighPassRemovesLowEndOnceOn)
{
    SidechainFilters filters;
    filters.prepare (48000.0f, 241); // 250 Hz
    RampSegment on;
    on.start = on.end = 1.0f;
    filters.setSwitches (on, {});

    float low = 0.0f, high = 0.0f;

    for (int n = 0; n < 48000; ++n)
    {
        const auto t = (float) n / 48000.0f;
        // Channels 0 and 1 of the dual path keep separate filter states, so the two sines can run
        // side by side.
        const auto y20 = filters.process (SidechainFilters::dualPath, 0, std::sin (juce::MathConstants<float>::twoPi * 20.0f * t), n);
        const auto y2k = filters.process (SidechainFilters::dualPath, 1, std::sin (juce::MathConstants<float>::twoPi * 2000.0f * t), n);

        // Only the second half counts, after the high-pass's start-up transient has died away.
        if (n > 24000)
        {
            low = juce::jmax (low, std::abs (y20));
            high = juce::jmax (high, std::abs (y2k));
        }
    }

    EXPECT_LT (low, 0.01f);
    EXPECT_GT (high, 0.98f);
}
