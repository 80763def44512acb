#include "editor/GRLedBar.h"
#include "editor/PeakLedBar.h"
#include "core/ToloAudioProcessor.h"
#include "support/ScopedTestHome.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    using namespace tolo::LedMeterModel;

    // Eases every LED long enough to reach its target.
    std::array<float, numLeds> settledBrightness (Kind kind, float level)
    {
        std::array<float, numLeds> b {};

        for (int tick = 0; tick < 200; ++tick)
            for (int i = 0; i < numLeds; ++i)
                easeBrightness (b[(size_t) i], targetBrightness (kind, level, i));

        return b;
    }

    TEST (LedMeterModel, SteadyGainReductionLightsEveryLedItReachesAndPartlyLightsTheNext)
    {
        // -5 dB reaches LEDs 0..6 exactly; -6 dB lies half-way between LED 6 (-5) and LED 7 (-7).
        const auto atFive = settledBrightness (Kind::gainReduction, -5.0f);
        for (int i = 0; i <= 6; ++i)
            EXPECT_FLOAT_EQ (atFive[(size_t) i], 1.0f) << i;
        for (int i = 7; i < numLeds; ++i)
            EXPECT_FLOAT_EQ (atFive[(size_t) i], 0.0f) << i;

        const auto atSix = settledBrightness (Kind::gainReduction, -6.0f);
        for (int i = 0; i <= 6; ++i)
            EXPECT_FLOAT_EQ (atSix[(size_t) i], 1.0f) << i;
        EXPECT_NEAR (atSix[7], (0.5f - 0.08f) / 0.92f * 0.82f + 0.1f, 1.0e-6f);
        EXPECT_NEAR (atSix[7], 0.474f, 1.0e-3f);
        for (int i = 8; i < numLeds; ++i)
            EXPECT_FLOAT_EQ (atSix[(size_t) i], 0.0f) << i;
    }

    TEST (LedMeterModel, PeakAtMinusHalfADecibelLightsTheRedLedFully)
    {
        const auto b = settledBrightness (Kind::peak, -0.5f);
        for (int i = 0; i < numLeds; ++i)
            EXPECT_FLOAT_EQ (b[(size_t) i], 1.0f) << i;

        const auto justBelow = settledBrightness (Kind::peak, -0.6f);
        EXPECT_GT (justBelow[13], 0.0f);
        EXPECT_LT (justBelow[13], 1.0f);
    }

    TEST (LedMeterModel, PartlyLitLedsStayBetweenTenAndNinetyTwoPercent)
    {
        struct Case { float p; float expected; };
        const Case cases[] = {
            { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.1f, 0.0f },              // smoothstep below 8 %: dark
            { 0.5f, (0.5f - 0.08f) / 0.92f * 0.82f + 0.1f },
            { 0.9f, (0.972f - 0.08f) / 0.92f * 0.82f + 0.1f },
            { 1.0f, 0.92f }, { 2.0f, 0.92f },                              // a whole step is capped at 92 %
        };

        for (const auto& c : cases)
            EXPECT_NEAR (partialShape (c.p), c.expected, 1.0e-5f) << c.p;
    }

    TEST (LedMeterModel, BrightnessRisesFastFallsSlowlyAndSnapsWhenClose)
    {
        float b = 0.0f;
        EXPECT_TRUE (easeBrightness (b, 1.0f));
        EXPECT_FLOAT_EQ (b, 0.45f);

        b = 1.0f;
        EXPECT_TRUE (easeBrightness (b, 0.0f));
        EXPECT_FLOAT_EQ (b, 0.85f);

        b = 0.999f;
        EXPECT_FALSE (easeBrightness (b, 1.0f));
        EXPECT_FLOAT_EQ (b, 1.0f);
    }

    TEST (LedMeterModel, MoreReductionOrAHigherPeakShowsAtOnceTheWayBackIsRateLimited)
    {
        struct Case { Kind kind; float level, value, expected; };
        const Case cases[] = {
            { Kind::gainReduction, -3.0f, -12.0f, -12.0f },
            { Kind::gainReduction, -12.0f, 0.0f, -11.4f },
            { Kind::gainReduction, -12.0f, -11.8f, -11.8f },
            { Kind::peak, -40.0f, -3.0f, -3.0f },
            { Kind::peak, -3.0f, -100.0f, -4.3125f },
            { Kind::peak, -3.0f, -3.5f, -3.5f },
        };

        for (const auto& c : cases)
            EXPECT_NEAR (applyBallistics (c.kind, c.level, c.value), c.expected, 1.0e-5f) << c.level << " -> " << c.value;
    }

    TEST (LedMeterModel, PublishedValuesAreSanitisedToTheirRanges)
    {
        const auto inf = std::numeric_limits<float>::infinity();
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        struct Case { Kind kind; float value, expected; };
        const Case cases[] = {
            { Kind::gainReduction, nan, 0.0f }, { Kind::gainReduction, -inf, 0.0f }, { Kind::gainReduction, 3.0f, 0.0f },
            { Kind::gainReduction, -75.0f, -60.0f }, { Kind::gainReduction, -6.0f, -6.0f },
            { Kind::peak, nan, -100.0f }, { Kind::peak, inf, -100.0f }, { Kind::peak, -120.0f, -100.0f },
            { Kind::peak, 9.0f, 6.0f }, { Kind::peak, -12.0f, -12.0f },
        };

        for (const auto& c : cases)
            EXPECT_FLOAT_EQ (sanitise (c.kind, c.value), c.expected) << c.value;
    }

    TEST (LedMeterModel, InTheEditorsSizeLedsAre17PxWithA1Point5PxGap)
    {
        const auto g = geometryFor (48.0f, 272.0f);
        EXPECT_FLOAT_EQ (g.diameter, 17.0f);
        EXPECT_FLOAT_EQ (g.gap, 1.5f);
        EXPECT_FLOAT_EQ (g.leftX, 6.25f);
        EXPECT_FLOAT_EQ (g.rightX, 24.75f);
        EXPECT_FLOAT_EQ (g.topY, 7.25f);

        // A smaller meter shrinks the LEDs in proportion; a tiny one collapses without going negative.
        const auto half = geometryFor (48.0f, 130.75f);
        EXPECT_FLOAT_EQ (half.diameter, 8.5f);
        EXPECT_GE (geometryFor (0.0f, 0.0f).diameter, 0.0f);
    }

    //==============================================================================
    class LedMeterPolling : public ::testing::Test
    {
    protected:
        void publish (float peakDb0, float peakDb1, float grDb0, float grDb1, int channels = 2)
        {
            const auto gain = [] (float db) { return std::pow (10.0f, db / 20.0f); };
            processor.getEngine().getMeterValues().publish ({ gain (peakDb0), gain (peakDb1) }, { gain (grDb0), gain (grDb1) }, channels);
        }

        void useMonoBuses()
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        tolo::test::ScopedHomeFolder home;
        ToloAudioProcessor processor;
    };

    TEST_F (LedMeterPolling, EachColumnFollowsItsOwnChannel)
    {
        GRLedBar gr (processor);
        PeakLedBar peak (processor);

        publish (-6.0f, -20.0f, -3.0f, -9.0f);
        gr.tick();
        peak.tick();

        EXPECT_NEAR (gr.getLevel (0), -3.0f, 1.0e-3f);
        EXPECT_NEAR (gr.getLevel (1), -9.0f, 1.0e-3f);
        EXPECT_NEAR (peak.getLevel (0), -6.0f, 1.0e-3f);
        EXPECT_NEAR (peak.getLevel (1), -20.0f, 1.0e-3f);
    }

    TEST_F (LedMeterPolling, AMonoOutputShowsItsOneChannelInBothColumns)
    {
        useMonoBuses();
        GRLedBar gr (processor);
        PeakLedBar peak (processor);

        publish (-6.0f, -40.0f, -3.0f, -20.0f);
        for (int i = 0; i < 10; ++i)
        {
            gr.tick();
            peak.tick();
        }

        EXPECT_FLOAT_EQ (gr.getLevel (1), gr.getLevel (0));
        EXPECT_FLOAT_EQ (peak.getLevel (1), peak.getLevel (0));
        for (int i = 0; i < numLeds; ++i)
        {
            EXPECT_FLOAT_EQ (gr.getBrightness (1, i), gr.getBrightness (0, i)) << i;
            EXPECT_FLOAT_EQ (peak.getBrightness (1, i), peak.getBrightness (0, i)) << i;
        }
    }

    TEST_F (LedMeterPolling, WhenBlocksStopArrivingTheColumnsFallBackToRestAfterSixTicks)
    {
        GRLedBar gr (processor);
        PeakLedBar peak (processor);

        publish (-10.0f, -10.0f, -12.0f, -12.0f);
        gr.tick();
        peak.tick();
        const auto grHeld = gr.getLevel (0);
        const auto peakHeld = peak.getLevel (0);

        // Five ticks without a block still show the last values.
        for (int i = 0; i < 5; ++i)
        {
            gr.tick();
            peak.tick();
            EXPECT_FLOAT_EQ (gr.getLevel (0), grHeld);
            EXPECT_FLOAT_EQ (peak.getLevel (0), peakHeld);
        }

        // From the sixth the rest values apply, through the normal ballistics.
        for (int i = 1; i <= 3; ++i)
        {
            gr.tick();
            peak.tick();
            EXPECT_NEAR (gr.getLevel (0), grHeld + 0.6f * (float) i, 1.0e-4f);
            EXPECT_NEAR (peak.getLevel (1), peakHeld - 1.3125f * (float) i, 1.0e-4f);
        }

        // A new block brings the meters back at once.
        publish (-10.0f, -10.0f, -12.0f, -12.0f);
        gr.tick();
        EXPECT_EQ (gr.getStaleTicks(), 0);
        EXPECT_NEAR (gr.getLevel (0), -12.0f, 1.0e-3f);
    }

    TEST_F (LedMeterPolling, PeakLedsTakeTheirColoursFromTheirPlaceOnTheScale)
    {
        GRLedBar gr (processor);
        PeakLedBar peak (processor);

        for (int i = 0; i < numLeds; ++i)
        {
            EXPECT_EQ (gr.ledColour (i), juce::Colour (0xfff5bf4d)) << i;
            const auto expected = i == 13 ? 0xffc01c2c : (i >= 10 ? 0xff21833c : 0xfff1eee7);
            EXPECT_EQ (peak.ledColour (i), juce::Colour ((juce::uint32) expected)) << i;
        }
    }
}
