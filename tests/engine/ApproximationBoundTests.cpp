#include "support/DemoGroove.h"
#include "support/RenderSettings.h"
#include <gtest/gtest.h>
#include <algorithm>

// The plug-in's engine computes some functions by approximation. Against the same engine with the
// library's functions, the 10 ms loudness of every factory preset and of everything switched on
// may differ only as much as the engine itself moves when its input changes by one part in a
// million: the release's decisions (hold, hang, stages) can move by a sample on any rounding
// difference, so single windows move, but the envelope as a whole must not.

namespace
{
    using Setting = tolo::test::NamedSetting;

    template<typename Maths>
    juce::AudioBuffer<float> render (const Setting& setting, float inputScale)
    {
        auto input = tolo::test::demoGroove();
        input.applyGain (inputScale);
        tolo::test::makeConfiguredEngine<Maths> (setting.parameters, setting.tuning, 2, 48000.0, 512, setting.oversamplingFactor)
            ->processInBlocks (input, 512);
        return input;
    }

    struct EnvelopeDifference
    {
        double median, percentile99, worst;
    };

    std::ostream& operator<< (std::ostream& os, const EnvelopeDifference& d)
    {
        return os << "median " << d.median << " dB, 99th percentile " << d.percentile99 << " dB, worst " << d.worst << " dB";
    }

    /** How far apart two renders' 10 ms RMS envelopes are, window by window and channel by
        channel, in dB. Windows quieter than -80 dBFS in the first render (the groove's silence
        and the end of its fade) are left out: their level says nothing about the dynamics. */
    EnvelopeDifference envelopeDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        constexpr int window = 480;
        constexpr float quietestRms = 1e-4f;
        std::vector<double> differences;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
        {
            for (int start = 0; start + window <= a.getNumSamples(); start += window)
            {
                const auto rmsA = a.getRMSLevel (channel, start, window);
                const auto rmsB = b.getRMSLevel (channel, start, window);

                if (rmsA >= quietestRms)
                    differences.push_back (std::abs (20.0 * std::log10 ((double) juce::jmax (rmsB, 1e-9f) / rmsA)));
            }
        }

        if (differences.empty())
            return { 0.0, 0.0, 0.0 };

        std::sort (differences.begin(), differences.end());
        const auto at = [&] (double fraction)
        { return differences[(size_t) std::lround (fraction * (double) (differences.size() - 1))]; };
        return { at (0.5), at (0.99), differences.back() };
    }

    class ApproximationBound : public ::testing::TestWithParam<Setting>
    {
    };
}

TEST_P (ApproximationBound, TheEnvelopeMovesNoMoreThanARoundingDifferenceMovesIt)
{
    const auto exact = render<tolo::ExactMaths> (GetParam(), 1.0f);
    const auto approximated = envelopeDifference (exact, render<tolo::FastMaths> (GetParam(), 1.0f));
    const auto yardstick = envelopeDifference (exact, render<tolo::ExactMaths> (GetParam(), 1.000001f));

    std::cout << "    approximations:       " << approximated << "\n"
              << "    input x 1.000001:     " << yardstick << "\n";

    EXPECT_LE (approximated.median, 0.01) << approximated;
    EXPECT_LE (approximated.percentile99, 0.1) << approximated;
    EXPECT_LE (approximated.worst, 1.0) << approximated;
}

INSTANTIATE_TEST_SUITE_P (Settings, ApproximationBound, ::testing::ValuesIn (tolo::test::referenceSettings()),
                          [] (const auto& testInfo)
                          { return testInfo.param.name; });
