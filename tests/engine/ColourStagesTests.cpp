#include "engine/ColourStages.h"
#include "engine/EngineMath.h"
#include "support/EngineFixture.h"
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    /** Amplitude of one frequency in a signal, by correlation over whole periods. */
    float amplitudeAt (const std::vector<float>& signal, float frequency)
    {
        double re = 0.0, im = 0.0;

        for (size_t n = 0; n < signal.size(); ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) n / defaultSampleRate;
            re += signal[n] * std::cos (phase);
            im += signal[n] * std::sin (phase);
        }

        return (float) (2.0 * std::sqrt (re * re + im * im) / (double) signal.size());
    }

    /** One sample through each row in turn, halved after each row so that no
        row's gain builds up along the chain. */
    template<ColourFilters::Row... rows>
    float throughEveryRowHalved (ColourFilters& filters, float x)
    {
        static_assert (sizeof...(rows) == ColourFilters::numRows, "every row, once");
        ((x = 0.5f * ColourFilters::Run<rows> (filters).process ({ x, 0.0f })[0]), ...);
        return x;
    }

    constexpr float fullAmount = 1.0f;

    /** x on the left channel, the right one silent, through a stage that works on runs of
        samples: the left channel's result. */
    template<typename RunStage>
    float throughLeftChannel (float x, RunStage&& stage)
    {
        StereoSample y { x, 0.0f };
        stage (&y);
        return y[0];
    }

    template<typename Stage>
    std::vector<float> runSine (float frequency, float amplitude, Stage&& stage, int numSamples = 48000)
    {
        std::vector<float> out;

        for (int n = 0; n < numSamples; ++n)
        {
            const auto y = stage (amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) n / (float) defaultSampleRate));

            if (n >= numSamples / 2)
                out.push_back (y);
        }

        return out;
    }
}

TEST (Waveshapers, MatchTheirRationalFormulas)
{
    const std::tuple<float, float, float> rows[] {
        // x, padeTanh, padeTanh3
        { 0.0f, 0.0f, 0.0f },
        { 1.0f, 28.0f / 36.000001f, 28.0f / 36.0f },
        { -1.0f, -28.0f / 36.000001f, -28.0f / 36.0f },
        { 2.7f, 2.7f * 34.29f / 92.610001f, 2.7f * 34.29f / 92.61f },
        { 3.0f, 2.7f * 34.29f / 92.610001f, 1.0f },
        { 50.0f, 2.7f * 34.29f / 92.610001f, 1.0f },
        { -50.0f, -2.7f * 34.29f / 92.610001f, -1.0f },
    };

    for (const auto& [x, tanh2, tanh3] : rows)
    {
        EXPECT_NEAR (padeTanh (x), tanh2, 1e-6f) << x;
        EXPECT_NEAR (padeTanh3 (x), tanh3, 1e-6f) << x;
    }
}

TEST (ColourStages, GlowHarmonicsSitAtTheirIntendedLevels)
{
    // GLOW's harmonic generator is meant to give a full-scale input back as a fundamental at
    // -18 dB with harmonics 2, 3, 5 and 6 at -59.8, -39.4, -71 and -95 dB, before its make-up
    // gain of 3.35; on top it adds a tenth of a soft clip's excess (tanh 2x - x) for
    // character, which only has odd harmonics. A full-scale cosine turns each Chebyshev
    // polynomial into exactly its own harmonic, in phase, and drives the generator's final
    // soft clip only to about 0.1, where it is nearly linear; so each harmonic of the output,
    // less the character part, shows one level. A weight off by 3 % fails.
    constexpr int period = 480;
    constexpr float makeUpGain = 3.35f;

    /** The in-phase amplitude of harmonic k of one period of a shaped cosine. */
    const auto harmonic = [] (auto&& shape, int k)
    {
        double sum = 0.0;

        for (int n = 0; n < period; ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * n / period;
            sum += shape ((float) std::cos (phase)) * std::cos (k * phase);
        }

        return (float) (2.0 * sum / period);
    };

    const auto generator = [] (float x)
    { return ColourStages::glowHarmonics (x) / makeUpGain; };
    const auto character = [] (float x)
    { return 0.1f * (padeTanh (2.0f * x) - x); };

    const std::pair<int, float> intended[] {
        { 1, -18.0f },
        { 2, -59.8f },
        { 3, -39.4f },
        { 5, -71.0f },
        { 6, -95.0f }
    };

    for (const auto& [k, levelDb] : intended)
    {
        const auto expected = juce::Decibels::decibelsToGain (levelDb);
        EXPECT_NEAR (harmonic (generator, k) - harmonic (character, k), expected, 0.02f * expected) << "harmonic " << k;
    }

    EXPECT_NEAR (harmonic (generator, 4), 0.0f, 1e-5f) << "no fourth harmonic";
    EXPECT_EQ (ColourStages::glowHarmonics (3.0f), ColourStages::glowHarmonics (1.0f)) << "the input is clamped to ±1";
    EXPECT_EQ (ColourStages::glowHarmonics (-3.0f), ColourStages::glowHarmonics (-1.0f));
}

TEST (ColourStages, InputTransformerIsNearlyLinearForSmallSignals)
{
    ColourFilters filters;
    filters.prepare (defaultSampleRate);

    // At 1 kHz the shelves barely act: what remains is the curve's slope of 1.049 at zero.
    const auto out = runSine (1000.0f, 0.001f, [&] (float x)
                              { return throughLeftChannel (x, [&] (StereoSample* y)
                                                           { ColourStages::inputTransformer (filters, y, 1, &fullAmount); }); });
    EXPECT_NEAR (amplitudeAt (out, 1000.0f) / 0.001f, 1.049f, 0.01f);
}

TEST (ColourStages, SmashDoesNothingWithoutGainReduction)
{
    for (const auto y : { -0.8f, -0.1f, 0.0f, 0.3f, 0.9f })
    {
        EXPECT_EQ (ColourStages::smash (y, 1.0f, 1.0f, 0.7079f), y);
        EXPECT_NE (ColourStages::smash (y, 0.2f, 1.0f, 0.7079f), y == 0.0f ? 1.0f : y) << y;
    }

    // Full reduction, full amount: the biased soft clip, times its trim.
    const auto q = 1.0f, k = 5.25f, bias = 0.108f, y = 0.5f;
    const auto expected = (y + q * (padeTanh3 (k * (y + bias)) - padeTanh3 (k * bias) - y)) * 0.7079f;
    EXPECT_NEAR (ColourStages::smash (y, 0.1f, 1.0f, 0.7079f), expected, 1e-6f);
}

TEST (ColourStages, PushAtFullDriveClipsAndTrims)
{
    ColourFilters filters;
    filters.prepare (defaultSampleRate);
    const auto pushTrim = std::pow (10.0f, -0.5f);

    const auto out = runSine (1500.0f, 1.0f, [&] (float x)
                              { return throughLeftChannel (x, [&] (StereoSample* y)
                                                           { ColourStages::push (filters, y, 1, 1.0f, ColourStages::PushDrive::forAmount (1.0f), pushTrim); }); });
    const auto peak = std::abs (*std::max_element (out.begin(), out.end(), [] (float a, float b)
                                                   { return std::abs (a) < std::abs (b); }));
    const auto fundamental = amplitudeAt (out, 1500.0f);

    EXPECT_LT (peak, 1.05f * pushTrim) << "driven into the clamp of the saturator";
    EXPECT_GT (fundamental, peak) << "a clipped sine carries more fundamental than its peak";
    EXPECT_GT (amplitudeAt (out, 4500.0f), 0.05f * fundamental) << "strong odd harmonics";
}

TEST (ColourStages, GlowAddsHarmonicsThatGrowWithTheAmount)
{
    float thirds[3] {};
    const float amounts[] { 0.1f, 0.5f, 1.0f };

    for (int i = 0; i < 3; ++i)
    {
        ColourFilters filters;
        filters.prepare (defaultSampleRate);
        const auto o = amounts[i];
        const auto trim = std::pow (10.0f, -0.6f * o);
        const auto out = runSine (200.0f, 0.5f, [&] (float x)
                                  { return ColourStages::glow (filters, { x, 0.0f }, o, ColourStages::GlowDrive::forAmount (o, 0.0f), trim)[0]; });

        for (auto v : out)
            ASSERT_TRUE (std::isfinite (v));

        thirds[i] = amplitudeAt (out, 600.0f) / amplitudeAt (out, 200.0f);
    }

    EXPECT_LT (thirds[0], thirds[1]);
    EXPECT_LT (thirds[1], thirds[2]);
    EXPECT_GT (thirds[2], 0.01f);
}

TEST (ColourStages, VintageHarmonicsAddLevelEvenToASine)
{
    ColourFilters filters;
    filters.prepare (defaultSampleRate);
    const auto out = runSine (200.0f, 0.3f, [&] (float x)
                              { return throughLeftChannel (x, [&] (StereoSample* y)
                                                           { ColourStages::vintageHarmonics (filters, y, 1, &fullAmount); }); });

    EXPECT_GT (amplitudeAt (out, 200.0f), 0.3f * 1.2f);
    EXPECT_GT (amplitudeAt (out, 400.0f), 0.001f) << "second harmonic from t squared";
}

TEST (ColourFilters, StayStableAtEverySampleRate)
{
    for (const auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        ColourFilters filters;
        filters.prepare (rate);
        juce::Random random (4);
        float largest = 0.0f;

        for (int n = 0; n < (int) rate; ++n)
        {
            auto x = random.nextFloat() - 0.5f;

            using F = ColourFilters;
            x = throughEveryRowHalved<F::inputLowShelf60, F::inputHighShelf10k, F::vintageLowPass4500, F::pushPeak1500,
                                      F::glowHighShelf9000, F::glowLowShelf150, F::glowPeak750, F::glowPeak60,
                                      F::outputPeak150, F::outputPeak750, F::outputHighShelf1500, F::dcHighPass15> (filters, x);

            largest = juce::jmax (largest, std::abs (x));
        }

        EXPECT_TRUE (std::isfinite (largest)) << rate;
        EXPECT_LT (largest, 1.0f) << rate;
        EXPECT_EQ (belowNyquist (10000.0f, rate), rate >= 22222.3 ? 10000.0f : 0.45f * (float) rate) << rate;
    }
}

TEST (Biquad, ComputesExactlyWhatJucesDoublePrecisionFilterComputes)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<double>;
    const std::array<double, 6> designs[] {
        Design::makeLowShelf (48000.0, 60.0, 0.7, 1.135),
        Design::makePeakFilter (44100.0, 1500.0, 0.707, 1.778),
        Design::makeHighPass (96000.0, 15.0, 0.707),
        Design::makeLowPass (8000.0, 3000.0, 1.0),
    };

    juce::Random random (8);

    for (const auto& design : designs)
    {
        juce::dsp::IIR::Filter<double> reference (new juce::dsp::IIR::Coefficients<double> (design));
        const auto coefficients = BiquadCoefficients::fromDesign (design);
        Biquad biquad;

        for (int n = 0; n < 20000; ++n)
        {
            const auto x = 2.0f * random.nextFloat() - 1.0f;
            ASSERT_EQ (biquad.process (coefficients, x), (float) reference.processSample ((double) x)) << n;
        }
    }
}

TEST (ColourStages, TheInputShaperStopsAtOnceWhenVintageIsSwitchedOff)
{
    const struct
    {
        bool vintageMode;
        float fadingAmount;
        bool shapeMatch;
        float expected;
    } rows[] {
        { true, 1.0f, false, 1.0f },
        { true, 0.4f, false, 0.4f }, // fading in
        { false, 0.6f, false, 0.0f }, // back to Classic: stops although the amount still fades
        { false, 0.6f, true, 1.0f }, // Classic with shape matching: the whole shaper
        { true, 0.3f, true, 0.3f }, // Vintage decides while it is on
        { false, 0.0f, false, 0.0f },
    };

    for (const auto& row : rows)
        EXPECT_EQ (ColourStages::vintageInputShaperAmount (row.vintageMode, row.fadingAmount, row.shapeMatch), row.expected)
            << row.vintageMode << " " << row.fadingAmount << " " << row.shapeMatch;

    EXPECT_NEAR (ColourStages::vintageInputShaper (0.5f, 1.0f), 0.5f + 0.35f * (padeTanh (0.625f) - 0.5f), 1e-7f);
}
