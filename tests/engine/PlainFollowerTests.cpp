/*
 * Holds the engine's envelope follower against a plain double-precision restatement of it.
 * PlainFollower reads the same tuning and derived constants from a DynamicsFixture and steps a
 * PlainState. Before every sample, addDeviationOverBursts copies the engine's FollowerState into a
 * PlainState, runs both forms and records the results in Deviation. Deviation keeps the worst
 * relative gap over every value written, plus the envelope's signed error in float ulps, kept
 * apart for attack and release. Each comparison starts from the engine's own state, so the bounds
 * measure the rounding of one step. The test repeats this over random tunings and both path kinds.
 */
#include "engine/EnvelopeFollower.h"
#include "support/DynamicsFixture.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace tolo;

/* The follower and its release engine written out plainly, in double precision, one formula per
   line and nothing fused, folded or predicted: the reference the engine's fast form (reciprocals,
   the release step's drag, floor, asymmetry and activation worked out as one multiply-add, the
   shape table, the series for powers near one) is held against, sample by sample. */
namespace
{
    using Id = DevTuning::Id;

    // min is applied before max, so lo wins if it exceeds hi.
    double clampTo (double x, double lo, double hi) { return std::max (lo, std::min (x, hi)); }
    double clamp01 (double x) { return clampTo (x, 0.0, 1.0); }
    // Replaces NaN or ±infinity with the fallback. Every state written below passes through this
    // before it is clamped.
    double finiteOr (double x, double fallback) { return std::isfinite (x) ? x : fallback; }
    // Gives the per-sample one-pole coefficient for a time constant. At 48 kHz and 0.035 s it is
    // exp(−1/1680) ≈ 0.999405.
    double onePole (double sampleRate, double seconds) { return std::exp (-1.0 / (sampleRate * seconds)); }
    // Under the default rounding mode, nearbyint sends halves to the even neighbour: 2.5 samples
    // becomes 2 and 3.5 becomes 4.
    int roundToEven (double x) { return (int) std::nearbyint (x); }

    struct PlainState
    {
        double envelope = 0, rmsState = 0, massState = 0, peakHold = 0, hitDensity = 0;
        int holdCounter = 0;
        bool attackArmed = false;
        double bounce = 0, releaseTime = 0, releaseStartEnvelope = 0, releaseStartLevel = 0;
        int hangCounter = 0;
        bool inRelease = false;

        static PlainState from (const FollowerState& s)
        {
            // The braced list follows member order, so it must change whenever PlainState's fields
            // do. rmsState is copied only so attack steps can read it.
            return { s.envelope, s.rmsState, s.massState, s.peakHold, s.hitDensity, s.holdCounter, s.attackArmed,
                     s.bounce, s.releaseTime, s.releaseStartEnvelope, s.releaseStartLevel, s.hangCounter, s.inRelease };
        }
    };

    class PlainFollower
    {
    public:
        /** Reads the settings the follower depends on: the tuning values, and the times,
            threshold and flags the block flow derives from the host parameters. */
        explicit PlainFollower (const test::DynamicsFixture& f)
            : tuning (f.devTuning),
              sr (f.sampleRate),
              tauA (f.constants.attackSeconds),
              tauR (f.constants.releaseSeconds),
              p (f.constants.releasePosition),
              thresholdLin (f.constants.thresholdLin),
              vintage (f.constants.vintage),
              releaseShape (f.parameters.releaseShape)
        {
        }

        // f is the detected level and s the signed sample whose polarity picks the asymmetry. An
        // active hold keeps the attack branch even when the level has fallen to or below the
        // envelope. Without a hold, a level at or below the envelope releases and a higher one
        // attacks.
        double step (PlainState& st, PathKind kind, double f, double s) const
        {
            const auto hold = st.holdCounter > 0 && f <= st.envelope;

            if (f <= st.envelope && ! hold)
                releaseBranch (st, kind, f, s);
            else
                attackBranch (st, f, s, hold);

            // After either branch, every continuous state is made finite and bounded. Levels go
            // into [0, 64] and bounce into [−64, 64]. The release time goes into [0, 60] seconds,
            // with non-finite or negative values reset to 0.
            st.envelope = clampTo (finiteOr (st.envelope, f), 0, 64);
            st.releaseStartLevel = clampTo (finiteOr (st.releaseStartLevel, f), 0, 64);
            st.bounce = clampTo (finiteOr (st.bounce, 0), -64, 64);
            st.releaseTime = (! std::isfinite (st.releaseTime) || st.releaseTime < 0) ? 0 : std::min (st.releaseTime, 60.0);
            st.releaseStartEnvelope = clampTo (finiteOr (st.releaseStartEnvelope, st.envelope), 0, 64);
            return st.envelope;
        }

    private:
        double dev (Id id) const { return tuning.getForEngine (id); }

        // The memory time is 5 ms plus DevHitDensityMemory × 1.195/3 seconds, kept at 10 µs or
        // more.
        double hitCoefficient() const { return onePole (sr, std::max (0.00001, 0.005 + dev (Id::DevHitDensityMemory) * 1.195 / 3)); }
        double massCoefficient() const { return onePole (sr, std::max (0.002, 0.001 * dev (Id::DevMassTauMs))); }
        double bounceCoefficient() const { return onePole (sr, 0.035); }
        double releaseCoefficient() const { return std::exp (-1.0 / (tauR * sr)); }
        // A higher releaseShape adds to the attack asymmetry and takes from the release
        // activation. Both are clamped to their ranges.
        double attackAsymmetry() const { return clampTo (dev (Id::DevAttackAsym) + 0.18 + 0.2 * releaseShape, 0, 0.6); }
        double releaseActivation() const { return clampTo (dev (Id::DevReleaseActivation) - 0.8 * releaseShape, 0, 2); }

        int hangSamples (double densityWeight, double hitDensity) const
        {
            // The hang grows with recent hit density. For example, 10 ms at 48 kHz is 480 samples,
            // and a weight of 0.35 with density 1 makes it 480 × 1.35 = 648.
            return roundToEven (0.001 * dev (Id::DevReleaseHangMs) * sr * (1 + densityWeight * hitDensity));
        }

        double massTarget (const PlainState& st, double f) const
        {
            // depth is 0 at the threshold and 1 at three times it, and is then scaled by 0.85 ×
            // DevMassDepth + 0.15.
            auto depth = (st.envelope - thresholdLin) / std::max (2 * thresholdLin, 1e-9);
            depth = (0.85 * dev (Id::DevMassDepth) + 0.15) * clamp01 (depth);
            // The target rises above the level by how far the mass state and the held peak exceed
            // it, both weighted by DevDetectorBlend.
            const auto t = f + dev (Id::DevDetectorBlend) * (clampTo (depth, 0, 3) * dev (Id::DevMassAmount) * std::max (st.massState - f, 0.0) + dev (Id::DevRipple) * std::max (st.peakHold - f, 0.0));

            // Negative weights can put t below f, and then the level itself is the target.
            if (f > t)
                return f;

            // Otherwise the target lies between the level and the envelope and never above t.
            return std::min (std::max (st.envelope, f), t);
        }

        double attackStep (PlainState& st, double f, double s, double riseDepth) const
        {
            const auto damp = dev (Id::DevAttackRippleDamp);
            const auto y = (1 - damp) * f + damp * st.rmsState;
            const auto rise = (y - st.envelope) / std::max (y, 0.000001);
            // The relative rise is limited to [0, 1]. From an envelope of 0.5 to a y of 1.0 it is
            // 0.5, and a y below the envelope gives 0.
            const auto r = rise < 0 ? 0.0 : std::min (rise, 1.0);

            // Hit density jumps to the current rise when that is higher, and otherwise decays by
            // its one-pole coefficient.
            const auto density = std::max (hitCoefficient() * st.hitDensity, r);
            st.hitDensity = (! std::isfinite (density) || density < 0) ? 0 : std::min (density, 1.0);

            // The hold length is set only on the first attack sample after a release, so it is set
            // once per onset.
            if (! st.attackArmed)
                st.holdCounter = roundToEven (0.001 * dev (Id::DevAttackHoldMs) * sr);

            const auto blend = dev (Id::DevAttackBlend);
            const auto fast = onePole (sr, std::max (0.00001, 0.18 * tauA));
            const auto slow = onePole (sr, std::max (0.00001, tauA * (3 * blend + 1.2)));
            const auto w = std::pow (r, dev (Id::DevAttackCurve));
            // Strong rises (w near 1) lean toward the blend of the fast and slow coefficients, and
            // weak ones toward the fast coefficient.
            auto k = w * ((1 - blend) * fast + blend * slow) + (1 - w) * fast;
            const auto asymmetry = attackAsymmetry();
            // Raising a coefficient below 1 to a higher power shortens the attack. With k = 0.9
            // and asymmetry 0.3, positive samples use 0.9^1.3 ≈ 0.872 and negative ones 0.9^0.7 ≈
            // 0.929.
            k = std::pow (clampTo (k, 0.00001, 0.99999), s >= 0 ? 1 + asymmetry : std::max (1 - asymmetry, 0.35));

            st.attackArmed = true;

            // The aim overshoots y by DevAttackOvershoot times the gap, and by more the further
            // the level lies above the threshold.
            const auto o = y + (1 + 0.35 * dev (Id::DevGrDepthCoupling) * riseDepth) * dev (Id::DevAttackOvershoot) * std::max (y - st.envelope, 0.0);
            // The envelope takes a one-pole step toward the aim. A non-finite result keeps the old
            // envelope.
            return clampTo (finiteOr (o + k * (st.envelope - o), st.envelope), 0, 64);
        }

        void attackBranch (PlainState& st, double f, double s, bool hold) const
        {
            // Mass and peak hold are updated on every attack sample, held or not, and the peak
            // hold restarts at the level.
            st.massState = clampTo (finiteOr ((st.massState - f) * massCoefficient() + f, f), 0, 64);
            // riseDepth is 0 at the threshold and 1 at twice the threshold.
            const auto riseDepth = clamp01 ((f - thresholdLin) / std::max (thresholdLin, 0.000001));
            st.peakHold = clampTo (f, 0, 64);

            // During a hold the envelope can only rise, and the counter runs down by one per
            // sample.
            if (hold)
            {
                --st.holdCounter;
                st.envelope = clampTo (finiteOr (std::max (st.envelope, f), f), 0, 64);
            }
            else
            {
                st.envelope = attackStep (st, f, s, riseDepth);
            }

            // Clearing the release bookkeeping makes the next release sample count as the first
            // one.
            st.bounce = 0;
            st.inRelease = false;
            st.hangCounter = 0;
            st.releaseTime = 0;
            st.releaseStartEnvelope = st.envelope;
        }

        void releaseBranch (PlainState& st, PathKind kind, double f, double s) const
        {
            // Any release sample disarms the attack, so the next attack sets the hold again.
            st.attackArmed = false;
            st.holdCounter = 0;
            st.hitDensity = clamp01 (finiteOr (hitCoefficient() * st.hitDensity, 0));
            st.massState = clampTo (finiteOr ((st.massState - f) * massCoefficient() + f, f), 0, 64);
            // The peak hold decays through a 12 ms pole but never falls below the current level.
            st.peakHold = clampTo (finiteOr (std::max (onePole (sr, 0.012) * st.peakHold, f), f), 0, 64);

            const auto grDepth = clamp01 ((st.envelope - thresholdLin) / std::max (2 * thresholdLin, 0.000001));
            const auto target = massTarget (st, f);
            // first is true only on the sample after an attack. On that sample the release clock
            // and the start envelope are reset.
            const auto first = ! st.inRelease;

            if (first)
            {
                st.releaseTime = 0;
                st.releaseStartEnvelope = st.envelope;
            }

            ReleaseVariant variant;
            double candidate;
            // The vintage and classic channel variants re-seed the start level and bounce inside
            // releaseStep on the first sample. Classic linked sets the start level here instead
            // and passes no reset.
            auto reset = first;

            if (vintage)
            {
                if (first)
                    st.hangCounter = hangSamples (0.5, st.hitDensity);

                candidate = (st.envelope - f) * releaseCoefficient() + f;
                // Vintage uses the plain release pole for both path kinds and weights the hang by
                // 0.5.
                variant = kind == PathKind::linked ? ReleaseVariant::vintageLinked : ReleaseVariant::vintageChannel;
            }
            else if (kind == PathKind::linked)
            {
                const auto q = clamp01 (st.envelope / thresholdLin);
                // Release position p shortens the linked release at low envelopes. With p = 1 the
                // time is 0.85 τR at q = 0 and about τR at q = 1. With p = 0 it is τR.
                const auto t = tauR * (1 - p + p * (0.85 + 0.149999976 * q));
                const auto r = p <= 0.000001 ? releaseCoefficient() : std::exp (-1.0 / (t * sr));

                if (first)
                {
                    // The start level sits 45% of the way from the level up to the envelope.
                    st.releaseStartLevel = (st.envelope - f) * 0.45 + f;
                    st.hangCounter = hangSamples (0.35, st.hitDensity);
                }

                candidate = (st.envelope - f) * r + f;
                variant = ReleaseVariant::classicLinked;
                reset = false;
            }
            else
            {
                if (first)
                    st.hangCounter = hangSamples (0.35, st.hitDensity);

                candidate = (st.envelope - f) * releaseCoefficient() + f;
                variant = ReleaseVariant::classicChannel;
            }

            double proposed;

            // While the hang lasts, the envelope is held at its value plus the decaying bounce, or
            // at the target if that is higher. releaseStep is skipped during this time, along with
            // its first-sample reset.
            if (st.hangCounter > 0)
            {
                --st.hangCounter;
                st.bounce = bounceCoefficient() * st.bounce;
                proposed = clampTo (finiteOr (std::max (st.envelope + st.bounce, target), st.envelope), 0, 64);
            }
            else
            {
                proposed = releaseStep (variant, st, s, target, reset, candidate, grDepth);
            }

            // shapeRelease adds the shoulders and the late tail, using the release time from
            // before this sample's advance.
            st.envelope = shapeRelease (st, st.envelope, target, proposed);
            st.releaseTime += 1.0 / sr;
            st.inRelease = true;
        }

        double releaseStep (ReleaseVariant variant, PlainState& st, double s, double w, bool reset, double e, double u) const
        {
            struct Constants
            {
                double offset, g, h;
            };
            // Each variant has an offset to the stage split, a fast-time scale g and a tail-weight
            // scale h.
            const auto [offset, g, h] = variant == ReleaseVariant::vintageLinked   ? Constants { 0, 0.85, 1.6 }
                                        : variant == ReleaseVariant::classicLinked ? Constants { 0.05, 0.35, 2.2 }
                                        : variant == ReleaseVariant::vintageChannel
                                            ? Constants { 0.05, 0.7, 1.8 }
                                            : Constants { 0.05, 0.85, 1.6 };
            const auto a = st.envelope;
            const auto v = st.hitDensity;

            const auto b = clampTo (offset + dev (Id::DevStageSplit), 0.001, 0.999);
            const auto c = dev (Id::DevTailWeight) * h;
            const auto diff = a - w;
            const auto d = std::max (diff, 0.0);

            // On reset, the split point lies b of the way from the target to the envelope. The
            // start level becomes that point or the old start level, whichever is higher, and then
            // moves back toward the split point by DevTailReset. The bounce starts at
            // DevReleaseBounce times the excess.
            if (reset)
            {
                const auto fPoint = w + b * diff;
                const auto ePoint = std::max (st.releaseStartLevel, fPoint);
                st.releaseStartLevel = ePoint + dev (Id::DevTailReset) * (fPoint - ePoint);
                st.bounce = d * dev (Id::DevReleaseBounce);
            }

            // With non-negative couplings, k grows with hit density and gain-reduction depth. This
            // lengthens the slow stage directly and shortens levelFactor through 1/k, which is
            // floored at 0.3.
            const auto k = 1 + 0.6 * dev (Id::DevAttackReleaseCoupling) * v + 0.45 * dev (Id::DevGrDepthCoupling) * u;
            const auto levelFactor = (1 - p + p * (0.7 + 0.3 * clamp01 (a / thresholdLin))) * std::max (1 / k, 0.3);
            const auto skew = dev (Id::DevAsymSkew);
            const auto polarity = s >= 0 ? 1 + skew : std::max (1 - skew, 0.35);

            const auto fastTime = std::max (tauR * g * levelFactor * polarity, 0.01);
            // Both coefficients are at least the 10 ms and 12 ms poles' values, so neither stage
            // decays faster than those.
            const auto fastCoefficient = std::max (onePole (sr, 0.01), onePole (sr, std::max (fastTime, 0.00001)));

            // x is the share of the gap to the start level that remains: 1 at the start of the
            // release and 0 at the target. l bends it by DevConcavity.
            const auto x = clamp01 (d / std::max (st.releaseStartLevel - w, 1e-9));
            const auto l = std::pow (x, dev (Id::DevConcavity));
            const auto m = 1 - l;
            const auto n = clamp01 (m);
            const auto tailStart = dev (Id::DevTailStart);
            // Tail progress stays 0 until 1 − l passes DevTailStart, and it reaches 1 when the gap
            // has closed.
            const auto t = n <= tailStart ? 0.0 : clamp01 ((n - tailStart) / std::max (1 - tailStart, 0.0001));
            const auto tailProgress = std::pow (t, dev (Id::DevTailCurvature));

            auto slowTime = std::max ((1 + (0.6 * v + 0.4 * u) * dev (Id::DevTailMemory)) * dev (Id::DevTailStretch) * tailProgress + (1 - tailProgress), 0.05)
                            * c * tauR * k * levelFactor * polarity;
            slowTime = std::max (slowTime, 0.012);
            const auto slowCoefficient = std::max (onePole (sr, 0.012), onePole (sr, std::max (slowTime, 0.00001)));

            // Stage width 0.01 maps to a steepness of 22 and 6.0 maps to 0.15, so a wider stage
            // gives a softer crossover.
            const auto steepness = 22 - (dev (Id::DevStageWidth) - 0.01) * 21.85 / 5.99;
            // The logistic weight is centred at l = 0.5. It is near 1 early in the release, which
            // picks the slow coefficient, and near 0 late, which picks the fast one.
            const auto weight = 1 / (1 + std::exp (-steepness * (l - 0.5)));

            st.bounce = bounceCoefficient() * st.bounce;

            // Takes one step of the blended pole from the envelope toward the target, plus the
            // decaying bounce.
            auto y = ((1 - weight) * fastCoefficient + weight * slowCoefficient) * diff + w + st.bounce;

            // Bloom keeps y above a floor that rises with tail progress and hit density.
            const auto bloom = w + std::max (st.releaseStartLevel - w, 0.0) * tailProgress * dev (Id::DevTailBloom) * (0.35 * v + 0.15);
            y = std::max (bloom, y);

            const auto drag = clampTo (tailProgress * dev (Id::DevTailDrag), 0, 0.985);
            const auto floor = clampTo (m * dev (Id::DevReleaseFloorDrag) + tailProgress * dev (Id::DevTailFloor), 0, 0.985);
            // Drag and floor each pull y back toward the previous envelope, but each keeps at
            // least 1.5% of the move.
            y = (1 - drag) * y + drag * a;
            y = (1 - floor) * y + floor * a;

            const auto tailAsym = dev (Id::DevTailAsym);
            const auto asymmetry = s >= 0 ? 1 + tailProgress * tailAsym : std::max (1 - tailProgress * tailAsym, 0.1);
            // The gap above the target is scaled by polarity, more so as the tail progresses. The
            // negative side is floored at 0.1.
            y = w + (y - w) * asymmetry;

            // Activation 0 returns the plain one-pole candidate and 1 the shaped step. Values up
            // to 2 extrapolate beyond the shaped step.
            y = e + releaseActivation() * (y - e);

            st.releaseStartLevel = std::max (w, std::min (finiteOr (st.releaseStartLevel, w), 64.0));
            st.bounce = clampTo (finiteOr (st.bounce, 0), -64, 64);

            // The result stays at or above the target and at most the previous envelope plus the
            // bounce.
            const auto result = y < w ? w : std::min (a + st.bounce, y);
            return clampTo (finiteOr (result, a), 0, 64);
        }

        double shapeRelease (const PlainState& st, double a, double w, double c) const
        {
            const auto r = st.releaseTime;
            // g is how far the envelope started above the target. With no such excess there is no
            // shoulder to draw.
            const auto g = std::max (st.releaseStartEnvelope - w, 0.0);

            if (g <= 0.0000001)
                return clampTo (finiteOr (c, a), 0, 64);

            const auto attackShoulder = dev (Id::DevAttackShoulder);
            const auto releaseShoulder = dev (Id::DevReleaseShoulder);
            const auto roundness = dev (Id::DevLateTailRoundness);
            // The shoulder and roundness settings are mapped from their ranges (0.05 to 12, and
            // 0.05 to 16) onto [0, 1].
            const auto m = clamp01 ((attackShoulder - 0.05) / 11.95);
            const auto n = clamp01 ((releaseShoulder - 0.05) / 11.95);
            const auto q = clamp01 ((roundness - 0.05) / 15.95);

            // The attack shoulder lasts from 0.5 ms to 250 ms, and the release shoulder lasts from
            // 1 ms to 600 ms after it.
            const auto b1 = 0.0005 + 0.2495 * dev (Id::DevAttackShoulderLength);
            const auto b2 = 0.001 + 0.599 * dev (Id::DevReleaseShoulderLength);
            const auto tailLength = std::max (((dev (Id::DevTailWeight) - 0.05) * 19.65 / 19.95 + 0.35) * tauR, 0.005);

            // At most one shoulder applies per sample: the attack shoulder inside its window,
            // otherwise the release shoulder inside its own. Each can only raise c, by a bump that
            // decays to zero across its window.
            if (m > 0.00001 && r < b1)
            {
                const auto phi = clamp01 (r / std::max (b1, 0.00001));
                c = std::max (c, w + 1.8 * m * g * std::pow (std::max (1 - phi, 0.0), (attackShoulder - 0.05) * 21.98 / 11.95 + 0.02));
            }
            else if (n > 0.00001 && r < b1 + b2)
            {
                const auto phi = clamp01 ((r - b1) / std::max (b2, 0.00001));
                c = std::max (c, w + 2.2 * n * g * std::pow (std::max (1 - phi, 0.0), (releaseShoulder - 0.05) * 21.98 / 11.95 + 0.02));
            }

            const auto x = clamp01 (r / std::max (tailLength + b1 + b2, 0.0001));
            const auto lateStart = clampTo (dev (Id::DevLateTailStart), 0.05, 0.95);

            // Once x passes lateStart of the whole span, the late tail replaces c outright with
            // its own rounded decay rather than taking the maximum.
            if (q > 0.00001 && x >= lateStart)
            {
                const auto eta = clamp01 ((x - lateStart) / std::max (1 - lateStart, 0.02));
                c = w + 1.8 * q * g * std::pow (std::max (1 - eta, 0.0), (roundness - 0.05) * 27.98 / 15.95 + 0.02);
            }

            // The result is bounded below by the target and above by the previous envelope.
            const auto result = c < w ? w : std::min (a, c);
            return clampTo (finiteOr (result, a), 0, 64);
        }

        // The tuning is held by reference, so the fixture must outlive the follower.
        const DevTuning& tuning;
        double sr, tauA, tauR, p, thresholdLin;
        bool vintage;
        double releaseShape;
    };
}

namespace
{
    /** How far the engine's steps strayed from the plain form: the worst of any value a step
        writes, relative to the size of the values involved (the largest of the two values and
        the level); and the envelope's signed deviation in units of the last place of a float,
        over the attack steps and over the release steps. Honest rounding scatters that around
        zero; a slip of one unit in the last place in either branch moves its average by about
        a third. */
    struct Deviation
    {
        struct SignedUlps
        {
            double sum = 0;
            long steps = 0;

            void add (float engine, double plain)
            {
                // Plain values below 1e-4 are left out of the signed mean.
                if (plain < 1.0e-4)
                    return;

                const auto rounded = (float) plain;
                // The error is counted in units of the float spacing above the rounded plain
                // value, so an engine value one float higher reads +1.
                sum += ((double) engine - plain) / (double) (std::nextafter (rounded, 64.0f) - rounded);
                ++steps;
            }

            void add (const SignedUlps& other)
            {
                sum += other.sum;
                steps += other.steps;
            }

            double mean() const { return steps > 0 ? sum / (double) steps : 0.0; }
        };

        double worst = 0;
        SignedUlps attack, release;

        void add (double engine, double plain, double scale)
        {
            // The error is relative to the largest of the plain value, the given scale and 1e-6,
            // so values near zero are judged against the signal's size.
            worst = std::max (worst, std::abs (engine - plain) / std::max ({ std::abs (plain), scale, 1e-6 }));
        }
    };

    /** A tuning anywhere on the developer panel, host settings anywhere in their ranges. */
    void randomise (test::DynamicsFixture& f, juce::Random& random)
    {
        for (size_t i = 0; i < DevTuning::entries.size(); ++i)
        {
            const auto& e = DevTuning::entries[i];
            f.devTuning.set ((Id) i, e.panelMin + random.nextFloat() * (e.panelMax - e.panelMin));
        }

        f.parameters.attackSeconds = 0.00002f + 0.05f * random.nextFloat();
        f.parameters.releaseSeconds = 0.001f + 0.3f * random.nextFloat();
        // Half the time the release position is exactly 0, where the linked path uses the plain
        // release pole.
        f.parameters.releasePosition = random.nextBool() ? 0.0f : random.nextFloat();
        // The threshold is 10^(−2.5u), ranging from 1 down to about 0.0032.
        f.parameters.thresholdLin = std::pow (10.0f, -2.5f * random.nextFloat());
        f.parameters.vintage = random.nextBool();
        f.refresh();
    }

    /** Bursts of random length and loudness with silence-like gaps, each sample of either
        polarity, as a detector hands them over. */
    struct Bursts
    {
        juce::Random& random;
        float level = 0.0f;
        int left = 0;

        float next()
        {
            // A new burst starts when the count runs out. It lasts 1 to 12000 samples and is
            // either loud (up to 2) or close to silent (up to 0.001).
            if (--left <= 0)
            {
                left = 1 + random.nextInt (12000);
                level = random.nextBool() ? 2.0f * random.nextFloat() : 0.001f * random.nextFloat();
            }

            // Each sample varies between 80% and 100% of the burst level.
            return level * (0.8f + 0.2f * random.nextFloat());
        }
    };

    /** Runs the engine's follower over bursts and, at every sample, the plain form from the
        same state, adding how far each step strayed to the deviation. */
    void addDeviationOverBursts (Deviation& deviation, test::DynamicsFixture& f, PathKind kind, juce::Random& random, int numSamples)
    {
        const PlainFollower plain (f);
        const auto in = f.inputs();
        FollowerState path;
        Bursts bursts { random };

        for (int n = 0; n < numSamples; ++n)
        {
            const auto level = bursts.next();
            const auto sample = random.nextBool() ? level : -level;
            // rmsState is driven here by a one-pole of the level, because attack steps mix it in
            // through the ripple damp.
            path.rmsState += 0.01f * (level - path.rmsState);

            // The reference starts from the engine's state for this very sample, so each
            // comparison covers a single step.
            auto reference = PlainState::from (path);
            const auto expected = plain.step (reference, kind, level, sample);
            const auto envelope = followerStep<FastMaths> (path, kind, level, sample, in);

            // The scale for relative errors is the level or the release's starting envelope,
            // whichever is larger.
            const auto scale = std::max ((double) level, reference.releaseStartEnvelope);
            deviation.add (envelope, expected, scale);

            (reference.inRelease ? deviation.release : deviation.attack).add (envelope, expected);

            deviation.add (path.releaseStartLevel, reference.releaseStartLevel, scale);
            deviation.add (path.bounce, reference.bounce, scale);
            deviation.add (path.massState, reference.massState, scale);
            deviation.add (path.peakHold, reference.peakHold, scale);
            // Hit density and release time are judged on an absolute scale of 1, because they do
            // not follow the level.
            deviation.add (path.hitDensity, reference.hitDensity, 1.0);
            deviation.add (path.releaseTime, reference.releaseTime, 1.0);
            // Counters and flags must match exactly, except for the hang.
            EXPECT_EQ (path.holdCounter, reference.holdCounter) << n;
            // The hang is a product rounded to whole samples; in float it may land one off.
            EXPECT_NEAR (path.hangCounter, reference.hangCounter, 1) << n;
            EXPECT_EQ (path.inRelease, reference.inRelease) << n;
            EXPECT_EQ (path.attackArmed, reference.attackArmed) << n;
        }
    }
}

TEST (PlainFollower, EveryStepMatchesThePlainFormOverRandomTunings)
{
    juce::Random random (31);
    Deviation overall;

    // There are 100 random tunings from the fixed seed 31, so failures reproduce. Each runs for
    // 20000 samples on both path kinds.
    for (int tuning = 0; tuning < 100; ++tuning)
    {
        test::DynamicsFixture f;
        randomise (f, random);

        for (const auto kind : { PathKind::linked, PathKind::channel })
        {
            Deviation deviation;
            addDeviationOverBursts (deviation, f, kind, random, 20000);
            // About sixteen float roundings: the fused form rounds differently, never further.
            EXPECT_LT (deviation.worst, 2e-6) << "tuning " << tuning << (kind == PathKind::linked ? ", linked" : ", channel");
            // Signed ulps are pooled across every tuning and kind before the bias check below.
            overall.attack.add (deviation.attack);
            overall.release.add (deviation.release);
        }
    }

    // Without a bias: within a tenth of an ulp with and without FMA, a third or more with one ulp
    // added to each step of either branch.
    EXPECT_LT (std::abs (overall.attack.mean()), 0.17) << "over " << overall.attack.steps << " attack steps";
    EXPECT_LT (std::abs (overall.release.mean()), 0.17) << "over " << overall.release.steps << " release steps";
}
