/*
 * Designs and runs the detector's filters. prepare designs the low-pass for the rate and clears
 * every filter, and followIndex redesigns the shared high-pass only when the indexed frequency
 * moves. setSwitches takes the block's on ramps and works out whether each filter runs at all.
 * process then blends each filter's output into the sample by its ramp value, the high-pass before
 * the low-pass.
 */
#include "engine/SidechainFilters.h"
#include "engine/ColourFilters.h"
#include "engine/EngineMath.h"
#include "core/SidechainHpfCoding.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        constexpr float highPassQ = 0.707f;
        constexpr float lowPassHz = 3000.0f;
        constexpr float lowPassQ = 1.0f;
        constexpr float redesignToleranceHz = 0.25f;

    }

    void SidechainFilters::prepare (float newSampleRate, int hpfIndex)
    {
        sampleRate = newSampleRate;
        lowPassCoefficients = BiquadCoefficients::fromDesign (
            juce::dsp::IIR::ArrayCoefficients<double>::makeLowPass ((double) sampleRate, belowNyquist (lowPassHz, sampleRate), lowPassQ));

        for (auto path : { linkedPath, dualPath })
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                highPass[path][ch].reset();
                lowPass[path][ch].reset();
            }
        }

        // An index below 1 still designs the lowest frequency, so the high-pass has coefficients
        // before it is first switched on.
        designHighPass (hpfIndex >= 1 ? SidechainHpfCoding::hzForIndex (hpfIndex) : SidechainHpfCoding::minHz);
    }

    void SidechainFilters::designHighPass (float frequency) noexcept
    {
        highPassCoefficients = BiquadCoefficients::fromDesign (
            juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass ((double) sampleRate, belowNyquist (frequency, sampleRate), highPassQ));
        highPassFrequency = frequency;
    }

    void SidechainFilters::followIndex (int hpfIndex) noexcept
    {
        if (hpfIndex < 1)
            return; // the last design stays while the switch ramp fades it out

        const auto frequency = SidechainHpfCoding::hzForIndex (hpfIndex);

        // The check on zero forces a design while none has been made yet.
        if (std::abs (frequency - highPassFrequency) > redesignToleranceHz || highPassFrequency <= 0.0f)
            designHighPass (frequency);
    }

    void SidechainFilters::setSwitches (const RampSegment& hpfOn, const RampSegment& lpfOn) noexcept
    {
        highPassOn = hpfOn;
        lowPassOn = lpfOn;
        // A filter is active while its ramp moves or starts above offEpsilon; a ramp resting at
        // off skips it for the whole block.
        highPassActive = hpfOn.isMoving() || hpfOn.start > offEpsilon;
        lowPassActive = lpfOn.isMoving() || lpfOn.start > offEpsilon;
    }

    TOLO_TARGET_CLONES void SidechainFilters::process (Path path, int channel, float* samples, int startSample,
                                                       int numSamples) noexcept
    {
        // Both filters in one loop, their states in registers: the low-pass's step on a sample
        // overlaps the high-pass's on the next.
        auto highPassFilter = highPass[path][channel], lowPassFilter = lowPass[path][channel];
        const auto highPassMoving = highPassOn.isMoving(), lowPassMoving = lowPassOn.isMoving();

        for (int k = 0; k < numSamples; ++k)
        {
            auto x = samples[k];

            if (highPassActive)
            {
                const auto a = highPassOn.at (startSample + k);

                // While its ramp moves the filter runs even at tiny values, so its state keeps
                // following the input as it fades.
                if (a > offEpsilon || highPassMoving)
                    x = x + (highPassFilter.process (highPassCoefficients, x) - x) * a;
            }

            if (lowPassActive)
            {
                const auto a = lowPassOn.at (startSample + k);

                if (a > offEpsilon || lowPassMoving)
                    x = x + (lowPassFilter.process (lowPassCoefficients, x) - x) * a;
            }

            samples[k] = x;
        }

        // Stored back, so the next run of this path and channel carries on from the same filter
        // state.
        highPass[path][channel] = highPassFilter;
        lowPass[path][channel] = lowPassFilter;
    }
}
