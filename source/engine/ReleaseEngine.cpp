#include "ReleaseEngine.h"
#include "EngineMath.h"

namespace tolo
{
    namespace
    {
        struct VariantConstants
        {
            float stageSplitOffset, fastScale, slowScale;
        };

        VariantConstants constantsFor (ReleaseVariant variant) noexcept
        {
            switch (variant)
            {
                case ReleaseVariant::vintageLinked:  return { 0.0f,  0.85f, 1.6f };
                case ReleaseVariant::classicLinked:  return { 0.05f, 0.35f, 2.2f };
                case ReleaseVariant::vintageChannel: return { 0.05f, 0.7f,  1.8f };
                case ReleaseVariant::classicChannel: return { 0.05f, 0.85f, 1.6f };
            }

            return { 0.05f, 0.85f, 1.6f };
        }

        float powUnlessOne (float base, float exponent) noexcept
        {
            return exponent == 1.0f ? base : std::pow (base, exponent);
        }
    }

    float releaseStep (ReleaseVariant variant, FollowerState& slot, float s, float w, bool reset,
                       float e, float u, const DynamicsInputs& in) noexcept
    {
        using S = EngineSmoothers;
        const auto& t = in.tuning;
        const auto& block = in.block;
        const auto variantConstants = constantsFor (variant);

        const auto a = slot.envelope;
        const auto v = slot.hitDensity;
        const auto tauR = block.releaseSeconds;
        const auto p = block.releasePosition;
        const auto sr = block.sampleRate;

        // 1-3. Split point, slow weight and, on the first sample, the reference level and bounce.
        const auto B = juce::jlimit (0.001f, 0.999f, variantConstants.stageSplitOffset + in.get (S::stageSplit));
        const auto C = in.get (S::tailWeight) * variantConstants.slowScale;
        const auto diff = a - w;
        const auto D = juce::jmax (diff, 0.0f);

        if (reset)
        {
            const auto F = w + B * diff;
            const auto E = juce::jmax (slot.releaseStartLevel, F);
            slot.releaseStartLevel = E + t.tailReset * (F - E);
            slot.bounce = D * t.releaseBounce;
        }

        // 4-6. Coupling to recent attacks and depth, level factor, polarity.
        const auto K = 1.0f + 0.6f * t.attackReleaseCoupling * v + 0.45f * t.grDepthCoupling * u;
        const auto G = (1.0f - p + p * (0.7f + 0.3f * clamp01 (a / block.thresholdLin))) * juce::jmax (1.0f / K, 0.3f);
        const auto skew = in.get (S::asymSkew);
        const auto Ps = s >= 0.0f ? 1.0f + skew : juce::jmax (1.0f - skew, 0.35f);

        // 7. Fast stage. At its 10 ms floor its coefficient is the floor coefficient itself.
        const auto Tf = juce::jmax (tauR * variantConstants.fastScale * G * Ps, 0.01f);
        const auto kf = Tf <= 0.01f ? block.fastFloorCoefficient
                                    : juce::jmax (block.fastFloorCoefficient, onePoleCoefficient (sr, Tf));

        // 8. Progress through the release and through its tail.
        const auto x = clamp01 (D / juce::jmax (slot.releaseStartLevel - w, 1e-9f));
        const auto L = powUnlessOne (x, in.get (S::concavity));
        const auto M = 1.0f - L;
        const auto N = clamp01 (M);
        const auto tailT = N <= t.tailStart ? 0.0f
                                            : clamp01 ((N - t.tailStart) / juce::jmax (1.0f - t.tailStart, 0.0001f));
        const auto P = powUnlessOne (tailT, t.tailCurvature);

        // 9. Slow stage.
        auto Ts = juce::jmax ((1.0f + (0.6f * v + 0.4f * u) * t.tailMemory) * t.tailStretch * P + (1.0f - P), 0.05f)
                  * C * tauR * K * G * Ps;
        Ts = juce::jmax (Ts, 0.012f);
        const auto ks = Ts <= 0.012f ? block.slowFloorCoefficient
                                     : juce::jmax (block.slowFloorCoefficient, onePoleCoefficient (sr, Ts));

        // 10. Stage weight: slow while far from the target, fast once most of the way there.
        const auto steepness = 22.0f - (in.get (S::stageWidth) - 0.01f) * 21.85f / 5.99f;
        const auto W = 1.0f / (1.0f + std::exp (-steepness * (L - 0.5f)));

        // 11-12. Bounce and the step itself.
        slot.bounce = block.bounceCoefficient * slot.bounce;
        auto y = ((1.0f - W) * kf + W * ks) * diff + w + slot.bounce;

        // 13. Bloom.
        const auto z = w + juce::jmax (slot.releaseStartLevel - w, 0.0f) * P * t.tailBloom * (0.35f * v + 0.15f);
        y = juce::jmax (z, y);

        // 14. Drag and floor pull back toward the previous envelope.
        const auto drag = juce::jlimit (0.0f, 0.985f, P * t.tailDrag);
        const auto floor = juce::jlimit (0.0f, 0.985f, M * t.releaseFloorDrag + P * t.tailFloor);
        y = (1.0f - drag) * y + drag * a;
        y = (1.0f - floor) * y + floor * a;

        // 15. Tail asymmetry.
        const auto k = s >= 0.0f ? 1.0f + P * t.tailAsym : juce::jmax (1.0f - P * t.tailAsym, 0.1f);
        y = w + (y - w) * k;

        // 16. Activation against the plain one-pole candidate.
        y = e + in.derived.releaseActivation * (y - e);

        // 17. Keep the stored terms sane.
        slot.releaseStartLevel = juce::jmax (w, juce::jmin (finiteOr (slot.releaseStartLevel, w), 64.0f));
        slot.bounce = clampFinite (slot.bounce, -64.0f, 64.0f, 0.0f);

        // 18. Never below the target, never above the previous envelope plus the bounce.
        if (! std::isfinite (y))
            return juce::jlimit (0.0f, 64.0f, a);

        const auto result = y < w ? w : juce::jmin (a + slot.bounce, y);
        return clampFinite (result, 0.0f, 64.0f, a);
    }

    float shapeRelease (const FollowerState& slot, float a, float w, float c, const DynamicsInputs& in) noexcept
    {
        using S = EngineSmoothers;
        const auto r = slot.releaseTime;
        const auto g = juce::jmax (slot.releaseStartEnvelope - w, 0.0f);

        if (g <= 0.0000001f)
            return clampFinite (c, 0.0f, 64.0f, a);

        const auto attackShoulder = in.get (S::attackShoulder);
        const auto releaseShoulder = in.get (S::releaseShoulder);
        const auto roundness = in.get (S::lateTailRoundness);

        // 2-3. Shoulder strengths and window lengths.
        const auto m = clamp01 ((attackShoulder - 0.05f) / 11.95f);
        const auto n = clamp01 ((releaseShoulder - 0.05f) / 11.95f);
        const auto q = clamp01 ((roundness - 0.05f) / 15.95f);
        const auto B1 = 0.0005f + 0.2495f * in.get (S::attackShoulderLength);
        const auto B2 = 0.001f + 0.599f * in.get (S::releaseShoulderLength);
        const auto A = juce::jmax (((in.get (S::tailWeight) - 0.05f) * 19.65f / 19.95f + 0.35f) * in.block.releaseSeconds, 0.005f);

        // 4. The first shoulder holds the release up right after the attack, the second after it.
        if (m > 0.00001f && r < B1)
        {
            const auto phi = clamp01 (r / juce::jmax (B1, 0.00001f));
            const auto exponent = (attackShoulder - 0.05f) * 21.98f / 11.95f + 0.02f;
            c = juce::jmax (c, w + 1.8f * m * g * std::pow (juce::jmax (1.0f - phi, 0.0f), exponent));
        }
        else if (n > 0.00001f && r < B1 + B2)
        {
            const auto phi = clamp01 ((r - B1) / juce::jmax (B2, 0.00001f));
            const auto exponent = (releaseShoulder - 0.05f) * 21.98f / 11.95f + 0.02f;
            c = juce::jmax (c, w + 2.2f * n * g * std::pow (juce::jmax (1.0f - phi, 0.0f), exponent));
        }

        // 5. The late tail rounds the end of the release off.
        const auto x = clamp01 (r / juce::jmax (A + B1 + B2, 0.0001f));
        const auto G = juce::jlimit (0.05f, 0.95f, in.get (S::lateTailStart));

        if (q > 0.00001f && x >= G)
        {
            const auto eta = clamp01 ((x - G) / juce::jmax (1.0f - G, 0.02f));
            const auto exponent = (roundness - 0.05f) * 27.98f / 15.95f + 0.02f;
            c = w + 1.8f * q * g * std::pow (juce::jmax (1.0f - eta, 0.0f), exponent);
        }

        // 6. Between the mass target and the previous envelope.
        const auto result = c < w ? w : juce::jmin (a, c);
        return clampFinite (result, 0.0f, 64.0f, a);
    }
}
