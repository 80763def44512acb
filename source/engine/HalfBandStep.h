#pragma once

#include <juce_dsp/juce_dsp.h>
#include <vector>

namespace tolo
{
    /** One doubling of the sample rate and the halving back: JUCE's polyphase IIR half-band
        design (two chains of first-order all-pass sections, the lowest latency JUCE's
        oversampling offers), run on four lanes of one register at a time. The oversampling puts
        both channels of the processed signal and both of the dry signal in them, so the dry
        signal passes exactly the filters the processed one passes, at no extra cost.

        The processing is JUCE's own, sample for sample (a test holds it to JUCE's results): its
        scalar loops filter one channel after the other, which costs four times as much here. */
    class HalfBandStep
    {
    public:
        using Lanes = juce::dsp::SIMDRegister<float>;

        /** transitionWidth: of the filters' transition band, as a fraction of the higher rate;
            stopbandDb: their attenuation beyond it. */
        HalfBandStep (float transitionWidth, float stopbandDb);

        /** numSamples samples at the lower rate in, twice as many at the higher rate out. */
        void up (const Lanes* input, Lanes* output, int numSamples) noexcept;

        /** 2 × numSamples samples at the higher rate in, numSamples at the lower rate out. */
        void down (const Lanes* input, Lanes* output, int numSamples) noexcept;

        /** The delay of up() then down() at low frequencies, in samples of the lower rate. */
        double getLatency() const noexcept { return latency; }

        void reset() noexcept;

    private:
        /** One filter's two chains of all-pass sections, with their states. */
        struct PolyphaseFilter
        {
            std::vector<float> direct, delayed; // the sections' coefficients
            std::vector<Lanes> directStates, delayedStates;

            explicit PolyphaseFilter (float transitionWidth, float stopbandDb);

            /** The delay at low frequencies, in samples of the higher rate. */
            double latency() const noexcept;

            void reset() noexcept;
        };

        PolyphaseFilter upFilter, downFilter;
        Lanes downDelay = Lanes::expand (0.0f);
        double latency = 0.0;
    };
}
