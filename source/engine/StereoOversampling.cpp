/*
 * Carries two processed and two dry channels through the half-band steps at once, packed into four
 * SIMD lanes. up() runs the steps from the host's rate upward and unpacks the processed lanes into
 * run. down() packs run back with the dry lanes left at the top rate, runs the steps in reverse,
 * applies the optional all-pass delay, then unpacks both signals.
 */
#include "engine/StereoOversampling.h"

namespace tolo
{
    namespace
    {
        using Lanes = HalfBandStep::Lanes;

        /** The processed signal in the first two lanes, the dry one in the last two. */
        Lanes toLanes (StereoSample processed, StereoSample dry) noexcept
        {
            alignas (Lanes::SIMDRegisterSize) const float lanes[4] { processed[0], processed[1], dry[0], dry[1] };
            return Lanes::fromRawArray (lanes);
        }
    }

    StereoOversampling::StereoOversampling (int oversamplingFactor, int longestStretch)
        : factor (oversamplingFactor),
          maxStretch (longestStretch)
    {
        jassert (factor == 2 || factor == 4 || factor == 8);
        // The first buffer holds the stretch at the host's rate; each step adds one twice as long
        // as the one before.
        rates.emplace_back ((size_t) maxStretch);

        for (int rate = 2; rate <= factor; rate *= 2)
        {
            const auto& design = rate == 2 ? firstStep : laterSteps;
            steps.emplace_back (design.transitionWidth, design.stopbandDb);
            rates.emplace_back ((size_t) (rate * maxStretch));

            // A step's delay counts in samples of its lower rate.
            latency += steps.back().getLatency() / (rate / 2);
        }

        run.resize ((size_t) (factor * maxStretch));
    }

    void StereoOversampling::setRoundingDelay (double samples) noexcept
    {
        jassert (samples >= 0.0 && samples < 2.0);
        rounds = samples > 0.0;
        // With a delay of 0.5 the coefficient (1 − d)/(1 + d) is 1/3; with 0, rounds stays false
        // and no delay is applied.
        roundingCoefficient = (float) ((1.0 - samples) / (1.0 + samples));
    }

    void StereoOversampling::reset() noexcept
    {
        for (auto& step : steps)
            step.reset();

        roundingInput = roundingOutput = Lanes::expand (0.0f);
    }

    StereoSample* StereoOversampling::up (const StereoSample* input, const StereoSample* dry, int numSamples) noexcept
    {
        jassert (numSamples <= maxStretch);
        auto* base = rates.front().data();

        for (int n = 0; n < numSamples; ++n)
            base[n] = toLanes (input[n], dry[n]);

        for (size_t i = 0; i < steps.size(); ++i)
            steps[i].up (rates[i].data(), rates[i + 1].data(), numSamples << i);

        const auto& top = rates.back();

        for (int n = 0; n < numSamples * factor; ++n)
            run[(size_t) n] = { top[(size_t) n].get (0), top[(size_t) n].get (1) };

        return run.data();
    }

    void StereoOversampling::down (StereoSample* output, StereoSample* dry, int numSamples) noexcept
    {
        auto& top = rates.back();

        // The dry lanes are read back from the top-rate buffer where up() left them, so down()
        // needs up() to have run just before on the same numSamples.
        for (int n = 0; n < numSamples * factor; ++n)
            top[(size_t) n] = toLanes (run[(size_t) n], { top[(size_t) n].get (2), top[(size_t) n].get (3) });

        // Steps run from the highest rate down, each halving the length.
        for (auto i = steps.size(); i-- > 0;)
            steps[i].down (rates[i + 1].data(), rates[i].data(), numSamples << i);

        auto* base = rates.front().data();

        if (rounds)
        {
            // y[n] = a x[n] + x[n-1] - a y[n-1]
            auto x1 = roundingInput, y1 = roundingOutput;

            for (int n = 0; n < numSamples; ++n)
            {
                const auto x = base[n];
                y1 = x * roundingCoefficient + x1 - y1 * roundingCoefficient;
                x1 = x;
                base[n] = y1;
            }

            roundingInput = x1;
            roundingOutput = y1;
        }

        for (int n = 0; n < numSamples; ++n)
        {
            output[n] = { base[n].get (0), base[n].get (1) };
            dry[n] = { base[n].get (2), base[n].get (3) };
        }
    }
}
