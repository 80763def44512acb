#include "support/DemoGroove.h"
#include "support/EngineFixture.h"
#include "support/RenderSettings.h"
#include <gtest/gtest.h>

using namespace tolo;
using namespace tolo::test;

namespace
{
    using Setting = NamedSetting;

    /** The demo groove through the engine with the given settings, the first tenth of a second
        of the input scaled by the given factor. */
    juce::AudioBuffer<float> render (const Setting& setting, float startScale)
    {
        auto audio = demoGroove();

        for (int channel = 0; channel < 2; ++channel)
            audio.applyGain (channel, 0, 4800, startScale);

        EngineFixture fixture;

        for (const auto& [id, value] : setting.parameters)
            fixture.setParameter (id, value);

        fixture.prepare (2, 48000.0, 512);
        fixture.processInBlocks (audio, 512);
        return audio;
    }

    class InputMemory : public ::testing::TestWithParam<Setting>
    {
    };
}

// The engine's output may depend on the recent input, not on a rounding difference seconds
// ago. A change of the first 0.1 s by one part in a million (-120 dB) must have faded from the
// output a few seconds later, as it does in an exact model of the same design.
TEST_P (InputMemory, AShortInputDifferenceIsForgotten)
{
    const auto reference = render (GetParam(), 1.0f);
    const auto changed = render (GetParam(), 1.000001f);

    // From 7.5 s to 9.5 s: the loud last bar, before the fade-out.
    const auto start = 7 * 48000 + 24000;
    const auto length = 2 * 48000;
    float peak = 0.0f, difference = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
    {
        peak = juce::jmax (peak, reference.getMagnitude (channel, start, length));

        for (int n = start; n < start + length; ++n)
            difference = juce::jmax (difference, std::abs (reference.getSample (channel, n) - changed.getSample (channel, n)));
    }

    ASSERT_GT (peak, 0.0f);
    EXPECT_LE (difference / peak, 1e-6f) << "largest difference " << difference << " against a peak of " << peak;
}

INSTANTIATE_TEST_SUITE_P (Settings, InputMemory,
                          ::testing::Values (Setting { "noCompressionNoColour", { { "threshold", 0.0f }, { "inputGain", -30.0f }, { "TRAFO1", 0.0f }, { "TRAFO2", 0.0f }, { "SafeLimiterMode", 0.0f } }, {} },
                                             Setting { "transformersWithoutCompression", { { "threshold", 0.0f }, { "inputGain", -30.0f }, { "SafeLimiterMode", 0.0f } }, {} },
                                             Setting { "defaults", {}, {} },
                                             Setting { "deepCompression", { { "threshold", -30.0f } }, {} },
                                             Setting { "vintage", { { "MOD", 1.0f }, { "threshold", -25.0f } }, {} }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
