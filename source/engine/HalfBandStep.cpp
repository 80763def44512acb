#include "engine/HalfBandStep.h"

namespace tolo
{
    namespace
    {
        using Lanes = HalfBandStep::Lanes;

        /** A chain of first-order all-pass sections (a + z^-1) / (1 + a z^-1) at the lower rate,
            each a section of second order at the higher one, in JUCE's form. */
        [[gnu::always_inline]] inline Lanes allPassChain (Lanes x, const float* coefficients, Lanes* states, size_t numSections) noexcept
        {
            for (size_t n = 0; n < numSections; ++n)
            {
                const auto y = x * coefficients[n] + states[n];
                states[n] = x - y * coefficients[n];
                x = y;
            }

            return x;
        }

        /** The low-frequency delay of a section, in samples of the higher rate. */
        double sectionLatency (float coefficient) noexcept
        {
            return 2.0 * (1.0 - coefficient) / (1.0 + coefficient);
        }
    }

    HalfBandStep::PolyphaseFilter::PolyphaseFilter (float transitionWidth, float stopbandDb)
    {
        // JUCE's design puts the even sections in the direct chain and a unit delay followed by
        // the odd ones in the delayed chain; the polyphase form makes that delay implicit.
        const auto design = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);

        for (auto* section : design.directPath)
            direct.push_back (section->coefficients[0]);

        for (int i = 1; i < design.delayedPath.size(); ++i)
            delayed.push_back (design.delayedPath.getObjectPointer (i)->coefficients[0]);

        directStates.resize (direct.size());
        delayedStates.resize (delayed.size());
        reset();
    }

    double HalfBandStep::PolyphaseFilter::latency() const noexcept
    {
        // At low frequencies both chains pass with unit gain and their own delay; the delayed
        // chain lags one more sample, and the half-band sum delays by their mean.
        double directDelay = 0.0, delayedDelay = 1.0;

        for (auto a : direct)
            directDelay += sectionLatency (a);

        for (auto a : delayed)
            delayedDelay += sectionLatency (a);

        return (directDelay + delayedDelay) / 2.0;
    }

    void HalfBandStep::PolyphaseFilter::reset() noexcept
    {
        std::fill (directStates.begin(), directStates.end(), Lanes::expand (0.0f));
        std::fill (delayedStates.begin(), delayedStates.end(), Lanes::expand (0.0f));
    }

    HalfBandStep::HalfBandStep (float transitionWidth, float stopbandDb)
        : upFilter (transitionWidth, stopbandDb),
          downFilter (transitionWidth, stopbandDb),
          latency ((upFilter.latency() + downFilter.latency()) / 2.0)
    {
    }

    void HalfBandStep::reset() noexcept
    {
        upFilter.reset();
        downFilter.reset();
        downDelay = Lanes::expand (0.0f);
    }

    void HalfBandStep::up (const Lanes* input, Lanes* output, int numSamples) noexcept
    {
        auto& f = upFilter;

        for (int i = 0; i < numSamples; ++i)
        {
            output[2 * i] = allPassChain (input[i], f.direct.data(), f.directStates.data(), f.direct.size());
            output[2 * i + 1] = allPassChain (input[i], f.delayed.data(), f.delayedStates.data(), f.delayed.size());
        }
    }

    void HalfBandStep::down (const Lanes* input, Lanes* output, int numSamples) noexcept
    {
        auto& f = downFilter;
        auto delay = downDelay;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto direct = allPassChain (input[2 * i], f.direct.data(), f.directStates.data(), f.direct.size());
            output[i] = (delay + direct) * 0.5f;
            delay = allPassChain (input[2 * i + 1], f.delayed.data(), f.delayedStates.data(), f.delayed.size());
        }

        downDelay = delay;
    }
}
