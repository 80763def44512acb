#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolo::test
{
    /** How far a processed sine's inharmonic content lies below the sine: the tones that
        harmonics above half the sample rate leave when they fold back into the audible band.

        The measurement takes a 9001 Hz sine at -6 dBFS (its third harmonic folds back to 20997
        Hz at 48 kHz), a Blackman window of 32768 samples starting one second in, and reports
        the strongest component that is neither the sine nor one of its harmonics below half
        the rate, relative to the sine. Everything within 40 Hz of a harmonic is left out, for
        the slow sidebands the input drift gives each of them, and so is everything below 20 Hz. */
    struct AliasSpectrum
    {
        static constexpr double toneHz = 9001.0;
        static constexpr double toneDb = -6.0;
        static constexpr double toneSeconds = 2.0;

        /** The test tone, the same on both of two channels. */
        static juce::AudioBuffer<float> makeTone (double sampleRate);

        struct Figure
        {
            double levelDb; // relative to the sine
            double frequencyHz;
        };

        /** The strongest alias in a processed tone (at least toneSeconds long). */
        static Figure strongestAlias (const float* samples, int numSamples, double sampleRate);
    };
}
