#include "engine/Biquad.h"
#include <gtest/gtest.h>

using namespace tolo;

// The colour filters step both channels in one register; each channel must come out exactly as
// the one-channel filter computes it, or stereo and mono renders of the same channel would drift.
TEST (StereoBiquad, EachChannelIsTheSingleChannelFilterToTheBit)
{
    const auto design = juce::dsp::IIR::ArrayCoefficients<double>::makePeakFilter (48000.0, 150.0, 0.707, 1.26);
    const auto coefficients = BiquadCoefficients::fromDesign (design);

    StereoBiquad stereo;
    Biquad left, right;
    juce::Random random (7);

    for (int n = 0; n < 48000; ++n)
    {
        const StereoSample input { random.nextFloat() * 2.0f - 1.0f, random.nextFloat() * 0.5f - 0.25f };
        const auto output = StereoBiquad::toSample (stereo.process (coefficients, StereoBiquad::toLanes (input)));

        ASSERT_EQ (output[0], left.process (coefficients, input[0])) << "sample " << n;
        ASSERT_EQ (output[1], right.process (coefficients, input[1])) << "sample " << n;
    }
}
