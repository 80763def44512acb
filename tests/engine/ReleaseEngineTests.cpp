/*
 * Property and case tests for the release stage. Each test builds a fresh DynamicsFixture, sets
 * tuning and parameters, then calls refresh() before reading f.inputs(). The step tests draw
 * random tuning and follower states, pass them to releaseStep or shapeRelease, and check that the
 * result stays inside fixed bounds. Fixed cases cover a release with no depth, the two shoulders
 * and zero activation.
 */
#include "engine/ReleaseEngine.h"
#include "support/DynamicsFixture.h"
#include <gtest/gtest.h>

using namespace tolo;

namespace
{
    // The loops pick variants[i % 4], so each of the four variants gets a quarter of the 4000
    // draws.
    constexpr ReleaseVariant variants[] { ReleaseVariant::vintageLinked, ReleaseVariant::classicLinked,
                                          ReleaseVariant::vintageChannel, ReleaseVariant::classicChannel };

    /** Tuning far from the defaults, so the bounds hold for shapes the defaults never reach. */
    void randomiseTuning (test::DynamicsFixture& f, juce::Random& random)
    {
        // Each entry is drawn uniformly across its panel range, and the index is cast straight to
        // DevTuning::Id, so the entries are walked in Id order.
        for (size_t i = 0; i < DevTuning::entries.size(); ++i)
        {
            const auto& e = DevTuning::entries[i];
            f.devTuning.set ((DevTuning::Id) i, e.panelMin + random.nextFloat() * (e.panelMax - e.panelMin));
        }

        // The release time stays in 0.001 to 0.301 seconds and is never zero. refresh() comes last
        // so that the derived values see every change above.
        f.parameters.releaseSeconds = 0.001f + random.nextFloat() * 0.3f;
        f.parameters.releasePosition = random.nextFloat();
        f.refresh();
    }

    FollowerState randomReleaseState (juce::Random& random)
    {
        FollowerState path;
        path.envelope = 1.5f * random.nextFloat();
        path.hitDensity = random.nextFloat();
        path.releaseStartLevel = 1.5f * random.nextFloat();
        // The release start is drawn at or above the current envelope, matching a release that
        // began higher and has fallen since.
        path.releaseStartEnvelope = path.envelope + 0.5f * random.nextFloat();
        path.bounce = 0.05f * random.nextFloat(); // bounce starts non-negative and only decays
        path.releaseTime = 0.5f * random.nextFloat();
        return path;
    }
}

TEST (ReleaseEngine, ProposalsStayAboveTheTargetAndUnderTheEnvelopePlusBounce)
{
    juce::Random random (5);

    for (int i = 0; i < 4000; ++i)
    {
        test::DynamicsFixture f;
        randomiseTuning (f, random);
        auto path = randomReleaseState (random);
        // Here target lies in [0, envelope] and candidate lies between target and envelope, like a
        // one-pole step that has not overshot.
        const auto target = path.envelope * random.nextFloat();
        const auto candidate = target + (path.envelope - target) * random.nextFloat();
        const auto previous = path.envelope;
        const auto sample = random.nextFloat() - 0.5f;

        const auto proposed = releaseStep<FastMaths> (variants[i % 4], path, sample, target, random.nextBool(), candidate,
                                                      random.nextFloat(), f.inputs());

        ASSERT_TRUE (std::isfinite (proposed));
        ASSERT_GE (proposed, target) << i;
        // The proposal may rise above the previous envelope only by the bounce. The jmax keeps the
        // bound valid when the target is the higher value.
        ASSERT_LE (proposed, juce::jmax (previous + path.bounce, target)) << i;
        // releaseStartLevel was drawn without regard to target, so this holds only if releaseStep
        // keeps it at or above target.
        ASSERT_GE (path.releaseStartLevel, target);
    }
}

TEST (ReleaseEngine, ShapingKeepsTheEnvelopeBetweenTargetAndPreviousValue)
{
    juce::Random random (9);
    // The proposals are negative, zero, inside, above the previous value, huge and NaN. Shaping
    // must bring each one into [max(target, 0), previous].
    const float proposals[] { -1.0f, 0.0f, 0.3f, 2.0f, 100.0f, std::numeric_limits<float>::quiet_NaN() };

    for (int i = 0; i < 4000; ++i)
    {
        test::DynamicsFixture f;
        randomiseTuning (f, random);
        const auto path = randomReleaseState (random);
        const auto previous = path.envelope;
        // The target stays at least 0.001 below releaseStartEnvelope, so some release depth always
        // remains. The no-depth case is tested separately below.
        const auto target = juce::jmin (previous * random.nextFloat(), path.releaseStartEnvelope - 0.001f);

        const auto shaped = shapeRelease (path, previous, target, proposals[i % 6], f.inputs());
        ASSERT_GE (shaped, juce::jmax (target, 0.0f)) << i;
        ASSERT_LE (shaped, previous) << i;
    }
}

TEST (ReleaseEngine, WithoutReleaseDepthTheProposalPassesThrough)
{
    // The one case in which a release may rise: nothing was left to release (the envelope ended
    // the attack at the target), so the proposed value, bounce included, is taken as it is.
    test::DynamicsFixture f;
    FollowerState path;
    path.envelope = 0.4f;
    path.releaseStartEnvelope = 0.4f;

    EXPECT_EQ (shapeRelease (path, 0.4f, 0.4f, 0.41f, f.inputs()), 0.41f);
    // A finite proposal far above comes back capped at 64, while infinity falls back to the
    // previous value, 0.4.
    EXPECT_EQ (shapeRelease (path, 0.4f, 0.4f, 100.0f, f.inputs()), 64.0f);
    EXPECT_EQ (shapeRelease (path, 0.4f, 0.4f, std::numeric_limits<float>::infinity(), f.inputs()), 0.4f);
}

TEST (ReleaseEngine, ShouldersHoldTheEarlyReleaseUpAndCanBeSwitchedOff)
{
    // With target 0.2 and proposal 0.5, a row counts as lifted when the shaped value ends above
    // 0.5. A shoulder of 0.05 counts as off, per the rows' comments.
    const struct
    {
        float attackShoulder, releaseShoulder, time;
        bool lifted;
    } rows[] {
        { 12.0f, 0.05f, 0.0f, true }, // the first shoulder at the very start
        { 0.05f, 0.05f, 0.0f, false }, // both off
        { 0.05f, 12.0f, 0.06f, true }, // inside the second window
        { 0.05f, 12.0f, 0.9f, false }, // past both windows
    };

    for (const auto& row : rows)
    {
        test::DynamicsFixture f;
        f.devTuning.set (DevTuning::DevAttackShoulder, row.attackShoulder);
        f.devTuning.set (DevTuning::DevReleaseShoulder, row.releaseShoulder);
        f.devTuning.set (DevTuning::DevLateTailRoundness, 0.05f); // late tail off
        f.refresh();

        FollowerState path;
        path.envelope = 1.0f;
        path.releaseStartEnvelope = 1.0f;
        path.releaseTime = row.time;

        const auto shaped = shapeRelease (path, 1.0f, 0.2f, 0.5f, f.inputs());
        EXPECT_EQ (shaped > 0.5f, row.lifted) << row.attackShoulder << " " << row.releaseShoulder << " " << row.time;
    }
}

TEST (ReleaseEngine, AShoulderWinsOverEveryProposalBelowItsLevelAndNoOther)
{
    // The shoulder's level, found by proposing the target itself, must hold up a proposal one
    // step below it and let one at or above it through, whatever the shoulder's exponent
    // (below 1, 1, above 1) and wherever in its window the release is.
    for (const auto shoulder : { 0.3f, 0.6f, 6.0f, 12.0f })
    {
        for (const auto time : { 0.0f, 0.001f, 0.005f, 0.01f })
        {
            test::DynamicsFixture f;
            f.devTuning.set (DevTuning::DevAttackShoulder, shoulder);
            f.devTuning.set (DevTuning::DevLateTailRoundness, 0.05f); // late tail off
            f.refresh();

            FollowerState path;
            path.envelope = 1.0f;
            path.releaseStartEnvelope = 1.0f;
            path.releaseTime = time;
            const auto target = 0.2f;

            // Proposing the target itself leaves only the shoulder holding the value up, so the
            // result is the shoulder's floor at this time.
            const auto level = shapeRelease (path, 1.0f, target, target, f.inputs());
            ASSERT_GT (level, target) << shoulder << " " << time;

            // std::nextafter gives the adjacent floats, so the floor is checked to within a single
            // step on either side.
            const auto below = std::nextafter (level, 0.0f), above = std::nextafter (level, 1.0f);
            EXPECT_EQ (shapeRelease (path, 1.0f, target, below, f.inputs()), level) << shoulder << " " << time;
            EXPECT_EQ (shapeRelease (path, 1.0f, target, level, f.inputs()), level) << shoulder << " " << time;
            EXPECT_EQ (shapeRelease (path, 1.0f, target, above, f.inputs()), above) << shoulder << " " << time;
        }
    }
}

TEST (ReleaseEngine, ActivationZeroUsesThePlainOnePoleCandidate)
{
    test::DynamicsFixture f;
    f.devTuning.set (DevTuning::DevReleaseActivation, 0.0f);
    f.refresh();
    // The derived activation must follow the tuning exactly, or the next check would not isolate
    // the zero case.
    ASSERT_EQ (f.derived.releaseActivation, 0.0f);

    FollowerState path;
    path.envelope = 0.8f;
    path.releaseStartLevel = 0.8f;
    const auto candidate = 0.7f;

    // With activation zero, the 0.7 candidate comes back unchanged, whatever the sample, the
    // target or the 0.5 argument.
    EXPECT_FLOAT_EQ (releaseStep<FastMaths> (ReleaseVariant::classicChannel, path, 0.1f, 0.1f, false, candidate, 0.5f, f.inputs()), candidate);
}
