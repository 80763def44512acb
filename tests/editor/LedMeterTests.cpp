#include "widgets/EditorMetrics.h"
#include "editor/GRLedBar.h"
#include "widgets/Palette.h"
#include "editor/PeakLedBar.h"
#include "engine/MeterValues.h"
#include "MessageLoop.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace
{
    using namespace tolo::LedMeterModel;

    TEST (LedMeterModel, PartlyLitLedsStayBetweenTenAndNinetyTwoPercent)
    {
        struct Case
        {
            float p;
            float expected;
        };
        const Case cases[] = {
            { -1.0f, 0.0f },
            { 0.0f, 0.0f },
            { 0.1f, 0.0f }, // smoothstep below 8 %: dark
            { 0.5f, (0.5f - 0.08f) / 0.92f * 0.82f + 0.1f },
            { 0.9f, (0.972f - 0.08f) / 0.92f * 0.82f + 0.1f },
            { 1.0f, 0.92f },
            { 2.0f, 0.92f }, // a whole step is capped at 92 %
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
        struct Case
        {
            Kind kind;
            float level, value, expected;
        };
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

        struct Case
        {
            Kind kind;
            float value, expected;
        };
        const Case cases[] = {
            { Kind::gainReduction, nan, 0.0f },
            { Kind::gainReduction, -inf, 0.0f },
            { Kind::gainReduction, 3.0f, 0.0f },
            { Kind::gainReduction, -75.0f, -60.0f },
            { Kind::gainReduction, -6.0f, -6.0f },
            { Kind::peak, nan, -100.0f },
            { Kind::peak, inf, -100.0f },
            { Kind::peak, -120.0f, -100.0f },
            { Kind::peak, 9.0f, 6.0f },
            { Kind::peak, -12.0f, -12.0f },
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
    // The bars on their real poll timer, reading meter values the test publishes into as the
    // engine would once per block.
    std::unique_ptr<LedBar> makeBar (Kind kind, tolo::MeterValues& meters, LedBar::ChannelCount channels)
    {
        if (kind == Kind::gainReduction)
            return std::make_unique<GRLedBar> (meters, std::move (channels));

        return std::make_unique<PeakLedBar> (meters, std::move (channels));
    }

    /** Publishes one block whose two channels read db0 and db1 on the meter of the given kind. */
    void publish (tolo::MeterValues& meters, Kind kind, float db0, float db1)
    {
        const auto gain = [] (float db)
        { return std::pow (10.0f, db / 20.0f); };
        const std::array<float, 2> levels { gain (db0), gain (db1) };
        const std::array<float, 2> silent { 0.0f, 0.0f }, unreduced { 1.0f, 1.0f };

        if (kind == Kind::gainReduction)
            meters.publish (silent, levels, 2);
        else
            meters.publish (levels, unreduced, 2);
    }

    /** Runs the message loop with a new block published before every message, so every poll
        finds a fresh one, until done() holds; false when it never did. */
    bool runPublishing (const std::function<void()>& publishBlock, const std::function<bool()>& done, int timeoutMs = 3000)
    {
        return tolo::runMessageLoopUntil ([&]
                                          { publishBlock(); return done ? done() : false; },
                                          timeoutMs);
    }

    bool closeTo (float a, float b, float tolerance = 1.0e-3f)
    {
        return std::abs (a - b) <= tolerance;
    }

    const LedBar::ChannelCount stereo = []
    { return 2; };

    TEST (LedMeterPolling, SteadyLevelsLightEveryLedTheyReachAndPartlyLightTheNext)
    {
        struct Case
        {
            const char* what;
            Kind kind;
            float db;
            int lastLit; // LEDs 0..lastLit are fully lit
            float partial; // brightness of the LED after it; every later LED is dark
        };

        const Case cases[] = {
            { "-5 dB of reduction reaches LED 6 (-5) exactly", Kind::gainReduction, -5.0f, 6, 0.0f },
            { "-6 dB lies half-way between LED 6 (-5) and LED 7 (-7)", Kind::gainReduction, -6.0f, 6,
              (0.5f - 0.08f) / 0.92f * 0.82f + 0.1f },
            // The published dB of a -0.5 dBFS sample reads a hair below -0.5: still full.
            { "a peak of exactly -0.5 dBFS lights the red LED fully", Kind::peak, -0.5f, 13, 0.0f },
            // 2.4 of the 2.5 dB from LED 12 (-3) to the red LED (-0.5).
            { "-0.6 dBFS lights the red LED partly", Kind::peak, -0.6f, 12, 0.9158f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            tolo::MeterValues meters;
            const auto bar = makeBar (c.kind, meters, stereo);
            const auto expected = [&c] (int led)
            { return led <= c.lastLit ? 1.0f : (led == c.lastLit + 1 ? c.partial : 0.0f); };

            const auto settled = [&]
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < numLeds; ++i)
                        if (! closeTo (bar->getBrightness (ch, i), expected (i)))
                            return false;

                return true;
            };

            const auto steadyBlock = [&]
            { publish (meters, c.kind, c.db, c.db); };
            EXPECT_TRUE (runPublishing (steadyBlock, settled)) << "the LEDs never settled as expected";

            // Held steady for a while longer, nothing moves on.
            runPublishing (steadyBlock, {}, 6 * EditorMetrics::frameIntervalMs);

            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_NEAR (bar->getLevel (ch), c.db, 1.0e-4f) << "channel " << ch;

                for (int i = 0; i < numLeds; ++i)
                    EXPECT_NEAR (bar->getBrightness (ch, i), expected (i), 1.0e-3f) << "channel " << ch << ", LED " << i;
            }
        }
    }

    TEST (LedMeterPolling, EachColumnFollowsItsOwnChannelAndAMonoOutputShowsItsOneChannelInBoth)
    {
        struct Case
        {
            const char* what;
            Kind kind;
            int channels;
            float db0, db1, shownInColumn1;
        };
        const Case cases[] = {
            { "stereo reduction", Kind::gainReduction, 2, -3.0f, -9.0f, -9.0f },
            { "stereo peak", Kind::peak, 2, -6.0f, -20.0f, -20.0f },
            { "mono reduction", Kind::gainReduction, 1, -3.0f, -20.0f, -3.0f },
            { "mono peak", Kind::peak, 1, -6.0f, -40.0f, -6.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            tolo::MeterValues meters;
            const auto bar = makeBar (c.kind, meters, [channels = c.channels]
                                      { return channels; });
            const auto block = [&]
            { publish (meters, c.kind, c.db0, c.db1); };

            EXPECT_TRUE (runPublishing (block, [&]
                                        { return closeTo (bar->getLevel (0), c.db0) && closeTo (bar->getLevel (1), c.shownInColumn1); }))
                << "levels " << bar->getLevel (0) << ", " << bar->getLevel (1);

            // Some polls later the LEDs have eased towards the levels; a mono output's columns
            // are alike LED for LED.
            runPublishing (block, {}, 10 * EditorMetrics::frameIntervalMs);
            EXPECT_NEAR (bar->getLevel (0), c.db0, 1.0e-3f);
            EXPECT_NEAR (bar->getLevel (1), c.shownInColumn1, 1.0e-3f);

            if (c.channels == 1)
            {
                for (int i = 0; i < numLeds; ++i)
                    EXPECT_FLOAT_EQ (bar->getBrightness (1, i), bar->getBrightness (0, i)) << "LED " << i;
            }
        }
    }

    TEST (LedMeterPolling, WhenBlocksStopArrivingTheColumnsHoldSixPollsThenEmptyThroughTheBallistics)
    {
        // Column 1 is sent to a level it can only reach step by step, so it moves on every poll
        // and counts them; column 0 shows what becomes of a level that no longer arrives.
        struct Case
        {
            const char* what;
            Kind kind;
            float held, counterFrom, counterTo, stepPerPoll, rest;
        };
        const Case cases[] = {
            { "gain reduction", Kind::gainReduction, -12.0f, -40.0f, 0.0f, gainReductionRecoveryPerTick, gainReductionRestDb },
            { "peak", Kind::peak, -10.0f, -10.0f, -100.0f, -peakFallPerTick, peakRestDb },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            tolo::MeterValues meters;
            const auto bar = makeBar (c.kind, meters, stereo);

            ASSERT_TRUE (runPublishing ([&]
                                        { publish (meters, c.kind, c.held, c.counterFrom); },
                                        [&]
                                        { return closeTo (bar->getLevel (0), c.held) && closeTo (bar->getLevel (1), c.counterFrom); }));

            // A look takes the blocks published so far, so the last block below stands alone
            // (the LEDs show the furthest value since their last look).
            tolo::runMessageLoop (3 * EditorMetrics::frameIntervalMs);

            // Twice: the second time, a block arriving again brings column 0 back at once and
            // the hold starts over.
            for (int round = 1; round <= 2; ++round)
            {
                publish (meters, c.kind, c.held, c.counterTo); // the last block before the audio stops

                for (int poll = 1; poll <= 9; ++poll)
                {
                    const auto before = bar->getLevel (1);
                    ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                            { return bar->getLevel (1) != before; },
                                                            1000))
                        << "no poll";
                    EXPECT_NEAR (bar->getLevel (1), before + c.stepPerPoll, 1.0e-3f) << "round " << round << ", poll " << poll;

                    // The poll that reads the last block and five more without one still show it;
                    // from the sixth without one the rest level applies, through the ballistics.
                    const auto expected = poll <= 6 ? c.held : c.held + c.stepPerPoll * (float) (poll - 6);
                    EXPECT_NEAR (bar->getLevel (0), expected, 1.0e-3f) << "round " << round << ", poll " << poll;
                }
            }

            // Left alone, both columns go dark and rest.
            const auto empty = [&]
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    if (bar->getLevel (ch) != c.rest)
                        return false;

                    for (int i = 0; i < numLeds; ++i)
                        if (bar->getBrightness (ch, i) != 0.0f)
                            return false;
                }

                return true;
            };

            EXPECT_TRUE (tolo::runMessageLoopUntil (empty, 10000))
                << "levels " << bar->getLevel (0) << ", " << bar->getLevel (1) << " did not empty";
        }
    }

    // At 32-sample host blocks some 24 blocks come and go between two looks of the LEDs: the one
    // among them that peaks, or reduces the most, is what the LEDs must show.
    TEST (LedMeterPolling, APeakOrADipInOneOfManyBlocksBetweenTwoLooksReachesTheLeds)
    {
        struct Case
        {
            const char* what;
            Kind kind;
            float usual, furthest;
        };
        const Case cases[] = {
            { "a peak", Kind::peak, -40.0f, -1.0f },
            { "a dip of the gain", Kind::gainReduction, -1.0f, -20.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            tolo::MeterValues meters;
            const auto bar = makeBar (c.kind, meters, stereo);
            ASSERT_TRUE (runPublishing ([&]
                                        { publish (meters, c.kind, c.usual, c.usual); },
                                        [&]
                                        { return closeTo (bar->getLevel (0), c.usual) && closeTo (bar->getLevel (1), c.usual); }));

            for (int block = 0; block < 24; ++block)
                publish (meters, c.kind, block == 7 ? c.furthest : c.usual, block == 19 ? c.furthest : c.usual);

            EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return closeTo (bar->getLevel (0), c.furthest) && closeTo (bar->getLevel (1), c.furthest); },
                                                    1000))
                << "levels " << bar->getLevel (0) << ", " << bar->getLevel (1);
        }
    }

    TEST (LedMeterPolling, AOneSamplePeakAmongManySmallHostBlocksLightsThePeakMeter)
    {
        constexpr int blockSize = 32;
        auto processor = tolo::test::makePreparedProcessor (2, 48000.0, blockSize);
        PeakLedBar bar (processor->getMeterValues(), stereo);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        const auto play = [&] (int blocks, int blockWithTheClick)
        {
            for (int i = 0; i < blocks; ++i)
            {
                block.clear();

                if (i == blockWithTheClick)
                    for (int ch = 0; ch < 2; ++ch)
                        block.setSample (ch, blockSize / 2, 0.9f);

                processor->processBlock (block, midi);
            }
        };

        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { play (1, -1); return bar.getLevel (0) < -90.0f; }));

        play (24, 3);
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return bar.getLevel (0) > -6.0f && bar.getLevel (1) > -6.0f; },
                                                1000))
            << "levels " << bar.getLevel (0) << ", " << bar.getLevel (1);
    }

    TEST (LedMeterPolling, LedsTakeTheirColoursFromTheirPlaceOnTheScale)
    {
        tolo::MeterValues meters;
        GRLedBar gr (meters, stereo);
        PeakLedBar peak (meters, stereo);

        for (int i = 0; i < numLeds; ++i)
        {
            EXPECT_EQ (gr.ledColour (i), Palette::ledAmber) << i;
            const auto expected = i == 13 ? Palette::ledRed : (i >= 10 ? Palette::green : Palette::ledWhite);
            EXPECT_EQ (peak.ledColour (i), expected) << i;
        }
    }
}
