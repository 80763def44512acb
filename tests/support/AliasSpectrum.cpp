/*
 * Measures the inharmonic content a processed sine picks up. makeTone builds the stereo test sine.
 * strongestAlias windows one stretch of a processed channel and takes its magnitude spectrum. It
 * then compares the loudest bin that lies away from every harmonic with the peak at the sine's own
 * frequency.
 */
#include "support/AliasSpectrum.h"
#include <juce_dsp/juce_dsp.h>

namespace tolo::test
{
    namespace
    {
        constexpr int fftOrder = 15;
        // 2^15 = 32768 samples, about 0.68 s at 48 kHz.
        constexpr int windowLength = 1 << fftOrder;
        constexpr double harmonicGuardHz = 40.0;
        constexpr double fundamentalSearchHz = 5.0;
        constexpr double lowestFrequencyHz = 20.0;
    }

    juce::AudioBuffer<float> AliasSpectrum::makeTone (double sampleRate)
    {
        // For example, 2.0 s at 48000 Hz gives 96000 samples.
        const auto numSamples = juce::roundToInt (toneSeconds * sampleRate);
        const auto peak = juce::Decibels::decibelsToGain (toneDb);
        juce::AudioBuffer<float> tone (2, numSamples);

        for (int n = 0; n < numSamples; ++n)
        {
            const auto value = (float) (peak * std::sin (juce::MathConstants<double>::twoPi * toneHz * n / sampleRate));
            tone.setSample (0, n, value);
            tone.setSample (1, n, value);
        }

        return tone;
    }

    AliasSpectrum::Figure AliasSpectrum::strongestAlias (const float* samples, int numSamples, double sampleRate)
    {
        // Skipping the first second means the measured stretch starts after one second of
        // processing. At 48 kHz that stretch needs 48000 + 32768 = 80768 samples, which fits
        // within the 96000 of a two-second tone.
        const auto start = juce::roundToInt (sampleRate);
        jassert (numSamples >= start + windowLength);
        juce::ignoreUnused (numSamples);

        // The transform works in place over twice the window's length.
        std::vector<float> spectrum (2 * windowLength, 0.0f);
        std::copy (samples + start, samples + start + windowLength, spectrum.begin());

        juce::dsp::WindowingFunction<float> window ((size_t) windowLength, juce::dsp::WindowingFunction<float>::blackman, false);
        window.multiplyWithWindowingTable (spectrum.data(), (size_t) windowLength);
        // Afterwards the first windowLength entries hold bin magnitudes.
        juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (spectrum.data());

        // At 48 kHz each bin is about 1.46 Hz wide.
        const auto binHz = sampleRate / windowLength;
        const auto nyquist = sampleRate / 2.0;
        const auto isNearAHarmonic = [&] (double frequency)
        {
            // Only harmonics below Nyquist are listed. At 48 kHz these are 9001 and 18002 Hz, each
            // excluded with the 40 Hz on either side.
            for (auto harmonic = toneHz; harmonic < nyquist; harmonic += toneHz)
                if (std::abs (frequency - harmonic) <= harmonicGuardHz)
                    return true;

            return false;
        };

        double fundamental = 0.0, strongest = 0.0, strongestHz = 0.0;

        for (int bin = 0; bin <= windowLength / 2; ++bin)
        {
            const auto frequency = bin * binHz;
            const auto magnitude = (double) spectrum[(size_t) bin];

            // The fundamental is the largest magnitude within 5 Hz of the tone, which is a few
            // bins at this resolution. Taking the largest covers the tone falling between bins.
            if (std::abs (frequency - toneHz) < fundamentalSearchHz)
                fundamental = std::max (fundamental, magnitude);

            if (frequency > lowestFrequencyHz && ! isNearAHarmonic (frequency) && magnitude > strongest)
            {
                strongest = magnitude;
                strongestHz = frequency;
            }
        }

        // The ratio is floored at -300 dB, so a spectrum with nothing outside the harmonics
        // reports -300 rather than minus infinity.
        return { juce::Decibels::gainToDecibels (strongest / fundamental, -300.0), strongestHz };
    }
}
