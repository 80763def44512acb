/*
 * Steps the envelope follower one sample at a time, through followerStep and its parts attackStep
 * and massTarget. The tests check the hold after an attack, the hang before the release, the
 * reference level each kind of path takes when its release starts, and the hand-over of state when
 * channels are linked or split. Each test sets dev tuning or parameters on a DynamicsFixture and
 * calls refresh to derive the constants. It then passes f.inputs() to the step functions together
 * with a FollowerState, which carries the envelope and counters from call to call. Expected counts
 * and levels are worked at 48 kHz.
 */
#include "engine/EnvelopeFollower.h"
#include "support/DynamicsFixture.h"
#include <gtest/gtest.h>

using namespace tolo;

namespace
{
    /** Samples for which the envelope stays exactly where it was when the level fell. */
    int samplesHeldAfterTheLevelFalls (test::DynamicsFixture& f, FollowerState& path, PathKind kind, float fallenLevel)
    {
        const auto in = f.inputs();
        const auto held = path.envelope;
        int count = 0;

        // The first step whose result differs is not counted. The cap of 10000 keeps a follower
        // that never moves from looping forever.
        while (count < 10000 && followerStep<FastMaths> (path, kind, fallenLevel, fallenLevel, in) == held)
            ++count;

        return count;
    }
}

TEST (EnvelopeFollower, HoldKeepsTheEnvelopeForTheHoldTimeAfterAnAttack)
{
    const std::pair<float, int> rows[] {
        { 0.0f, 0 },
        { 0.5f, 24 },
        { 2.0f, 96 },
        { 0.51f, 24 }
    }; // ms at 48 kHz

    // 0.5 ms at 48 kHz is 24 samples and 2 ms is 96; 0.51 ms, 24.48 samples, still gives 24, so a
    // fraction of a sample is not rounded up.
    for (const auto& [holdMs, samples] : rows)
    {
        test::DynamicsFixture f;
        f.devTuning.set (DevTuning::DevAttackHoldMs, holdMs);
        f.refresh();
        ASSERT_EQ (f.constants.holdSamples, samples);

        FollowerState path;
        const auto in = f.inputs();

        // A steady 0.5 for 200 steps arms the attack, so the hold below starts from an armed
        // attack.
        for (int n = 0; n < 200; ++n)
            followerStep<FastMaths> (path, PathKind::channel, 0.5f, 0.5f, in);

        EXPECT_TRUE (path.attackArmed);

        // Held samples stay in the attack branch with the envelope kept; the release follows.
        const auto envelope = path.envelope;
        int heldSamples = 0;

        // The comma operator steps the follower first and then tests inRelease; each step after
        // the fall to 0.01 that stays out of release counts as held.
        while (heldSamples < 1000 && (followerStep<FastMaths> (path, PathKind::channel, 0.01f, 0.01f, in), ! path.inRelease))
        {
            EXPECT_EQ (path.envelope, envelope);
            ++heldSamples;
        }

        EXPECT_EQ (heldSamples, samples) << holdMs;
    }
}

TEST (EnvelopeFollower, HangWaitsBeforeTheReleaseEngineStarts)
{
    const struct
    {
        bool vintage;
        float hitDensity;
        int samples;
    } rows[] {
        { true, 0.0f, 960 }, // 20 ms at 48 kHz
        { false, 0.0f, 960 },
        { true, 1.0f, 1440 }, // dense material hangs longer: half again when vintage
        { false, 1.0f, 1296 }, // and 35 % more when classic
    };

    for (const auto& row : rows)
    {
        test::DynamicsFixture f;
        f.devTuning.set (DevTuning::DevReleaseHangMs, 20.0f);
        f.parameters.vintage = row.vintage;
        f.parameters.vintageAmount = row.vintage ? 1.0f : 0.0f;
        f.refresh();

        FollowerState path;
        // An envelope well above the fallen level 0.05, so the step must start a release.
        path.envelope = 0.5f;
        path.hitDensity = row.hitDensity;

        // 960 samples are 20 ms × 48. With hitDensity 1 they become 960 × 1.5 = 1440 in vintage
        // and 960 × 1.35 = 1296 in classic.
        EXPECT_EQ (samplesHeldAfterTheLevelFalls (f, path, PathKind::channel, 0.05f), row.samples)
            << (row.vintage ? "vintage" : "classic") << ", density " << row.hitDensity;
        EXPECT_TRUE (path.inRelease);
    }
}

TEST (EnvelopeFollower, WithoutHangTheFirstReleaseSampleGoesToTheReleaseEngine)
{
    test::DynamicsFixture f;
    FollowerState path;
    path.envelope = 0.5f;

    followerStep<FastMaths> (path, PathKind::channel, 0.05f, 0.05f, f.inputs());

    // Only the release engine's first step sets the reference level and the bounce.
    EXPECT_TRUE (path.inRelease);
    // With the fixture's default tuning no hang applies, so the first low sample already runs the
    // release engine.
    EXPECT_EQ (path.hangCounter, 0);
    // The reference sits 45 % of the way from the level back up to the envelope: 0.05 + 0.45 ×
    // 0.45 = 0.2525.
    EXPECT_FLOAT_EQ (path.releaseStartLevel, 0.05f + 0.45f * (0.5f - 0.05f));
    EXPECT_GT (path.bounce, 0.0f);
}

TEST (EnvelopeFollower, MassTargetLiesBetweenTheLevelAndTheEnvelope)
{
    test::DynamicsFixture f;
    // Mass, detector blend and ripple are all non-zero, so each of them can act on the target.
    f.devTuning.set (DevTuning::DevMassAmount, 0.35f);
    f.devTuning.set (DevTuning::DevMassDepth, 4.0f);
    f.devTuning.set (DevTuning::DevDetectorBlend, 3.0f);
    f.devTuning.set (DevTuning::DevRipple, 1.0f);
    f.refresh();
    const auto in = f.inputs();
    juce::Random random (11);

    // Random envelopes, mass states, peak holds and levels in [0, 2) cover envelopes both above
    // and below the level.
    for (int i = 0; i < 5000; ++i)
    {
        FollowerState path;
        path.envelope = 2.0f * random.nextFloat();
        path.massState = 2.0f * random.nextFloat();
        path.peakHold = 2.0f * random.nextFloat();
        const auto level = 2.0f * random.nextFloat();

        const auto target = massTarget (path, level, in);
        ASSERT_GE (target, level);
        ASSERT_LE (target, juce::jmax (path.envelope, level));
    }
}

TEST (EnvelopeFollower, FirstAttackStepFromSilenceBlendsFastAndSlowAndOvershoots)
{
    test::DynamicsFixture f;
    const auto in = f.inputs();
    FollowerState path;

    const auto level = 0.5f;
    const auto riseDepth = 1.0f;
    const auto result = attackStep<FastMaths> (path, level, level, riseDepth, in);

    const auto y = 0.35f * level; // ripple damping toward the (silent) RMS state
    const auto coefficient = [&] (float seconds)
    { return std::exp (-1.0f / (f.sampleRate * seconds)); };
    // Two one-pole coefficients exp(-1/(rate·t)) are blended. 30 % come from a time of 0.18 attack
    // times and 70 % from 3 × 0.7 + 1.2 = 3.3 attack times.
    const auto blend = 0.3f * coefficient (0.18f * f.constants.attackSeconds) + 0.7f * coefficient (f.constants.attackSeconds * (3.0f * 0.7f + 1.2f));
    const auto k = std::pow (blend, 1.0f + 0.2f); // positive half-wave, asymmetry 0.02 + 0.18
    // The aim overshoots y by 0.03 × (1 + 0.35 × 0.8) = 3.84 %.
    const auto aim = y + (1.0f + 0.35f * 0.8f) * 0.03f * y;

    // From a silent state the first step covers the fraction 1 - k of the way to the aim.
    EXPECT_NEAR (result, aim * (1.0f - k), 1e-6f);
    EXPECT_EQ (path.hitDensity, 1.0f);
    EXPECT_EQ (path.holdCounter, f.constants.holdSamples);
    EXPECT_TRUE (path.attackArmed);

    FollowerState negative;
    EXPECT_LT (attackStep<FastMaths> (negative, level, -level, riseDepth, in), result) << "negative half-waves attack more slowly";
}

TEST (EnvelopeFollower, ClassicLinkedKeepsTheReferenceLevelItStartedWith)
{
    test::DynamicsFixture f;
    // With mass and ripple off, the reference is the plain interpolation checked below.
    f.devTuning.set (DevTuning::DevMassAmount, 0.0f);
    f.devTuning.set (DevTuning::DevRipple, 0.0f);
    f.refresh();
    const auto in = f.inputs();

    FollowerState linked;
    linked.envelope = 0.6f;
    const auto level = 0.1f;

    followerStep<FastMaths> (linked, PathKind::linked, level, level, in);
    // 0.1 + 0.45 × (0.6 - 0.1) = 0.325.
    const auto reference = (0.6f - level) * 0.45f + level;
    EXPECT_FLOAT_EQ (linked.releaseStartLevel, reference);

    for (int n = 0; n < 2000; ++n)
    {
        // The linked path never takes a new reference and never bounces, however long the release
        // runs.
        followerStep<FastMaths> (linked, PathKind::linked, level, level, in);
        ASSERT_EQ (linked.releaseStartLevel, reference) << n;
        ASSERT_EQ (linked.bounce, 0.0f);
    }

    // The channel variant takes a fresh reference at the split point of its own release.
    FollowerState channel;
    channel.envelope = 0.6f;
    followerStep<FastMaths> (channel, PathKind::channel, level, level, in);
    // The split point lies 0.05 + 0.4 = 0.45 of the way up, which gives the same 0.325 as the
    // linked path with these numbers.
    EXPECT_FLOAT_EQ (channel.releaseStartLevel, level + (0.05f + 0.4f) * (0.6f - level));
    // The bounce is 1 % of the drop, 0.005, times a one-pole coefficient with a 35 ms time at 48
    // kHz.
    EXPECT_FLOAT_EQ (channel.bounce, std::exp (-1.0f / (48000.0f * 0.035f)) * 0.01f * (0.6f - level));
}

TEST (EnvelopeFollower, LinkSwitchHandsTheEnvelopeOverAndRestartsReleases)
{
    FollowerState linked, left, right;
    left.envelope = 0.4f;
    left.massState = 0.1f;
    left.peakHold = 0.7f;
    right.envelope = 0.6f;
    right.massState = 0.3f;
    right.peakHold = 0.2f;

    for (auto* s : { &linked, &left, &right })
    {
        s->inRelease = true;
        s->releaseTime = 0.2f;
        s->hangCounter = 5;
        s->releaseStartLevel = 0.5f;
        s->releaseStartEnvelope = 0.5f;
        s->rmsState = 0.33f;
        s->hitDensity = 0.5f;
        s->holdCounter = 3;
    }

    // Linking takes the larger of the two channels for each of envelope, massState and peakHold:
    // 0.6, 0.3 and 0.7.
    transferFollowersOnLinkSwitch (linked, left, right, true);
    EXPECT_EQ (linked.envelope, 0.6f);
    EXPECT_EQ (linked.massState, 0.3f);
    EXPECT_EQ (linked.peakHold, 0.7f);

    // Every path restarts its release from scratch, while detector, density and hold states carry
    // over.
    for (const auto* s : { &linked, &left, &right })
    {
        EXPECT_FALSE (s->inRelease);
        EXPECT_EQ (s->releaseTime, 0.0f);
        EXPECT_EQ (s->hangCounter, 0);
        EXPECT_EQ (s->releaseStartLevel, 0.0f);
        EXPECT_EQ (s->releaseStartEnvelope, 0.0f);
        EXPECT_EQ (s->rmsState, 0.33f) << "detector states stay";
        EXPECT_EQ (s->hitDensity, 0.5f);
        EXPECT_EQ (s->holdCounter, 3);
    }

    linked.envelope = 0.9f;
    // Splitting copies the linked envelope into both channels; each channel keeps its own mass and
    // peak hold.
    transferFollowersOnLinkSwitch (linked, left, right, false);
    EXPECT_EQ (left.envelope, 0.9f);
    EXPECT_EQ (right.envelope, 0.9f);
    EXPECT_EQ (left.peakHold, 0.7f);
    EXPECT_EQ (right.massState, 0.3f);
}
