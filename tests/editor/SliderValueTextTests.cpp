/*
 * Tests SliderValueText, which turns typed text into control values and values into shown text.
 * Every parser takes the text and the current value, and the refused cases expect the current
 * value back, so one table covers all parsers. Further tests tie the formatters to a real
 * ToloAudioProcessor. DisplayComparison must call two stored values equal exactly when a formatter
 * shows them alike, and the host's parameter text must begin with the control's text. Every ratio
 * and percentage shown must also parse back to its value.
 */
#include "core/RatioTable.h"
#include "editor/SliderValueText.h"
#include "plugin/ToloAudioProcessor.h"
#include "state/DisplayComparison.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
    using Parser = std::function<double (const juce::String&, double)>;

    TEST (SliderValueText, TypedTextGivesTheValueOrKeepsTheCurrentOne)
    {
        // Each static parser is wrapped in a std::function named after the controls it serves; the
        // cases hold references to these locals, which outlive the loop.
        const Parser ratio = SliderValueText::parseRatio;
        const Parser mix = SliderValueText::parseFraction;
        const Parser push = SliderValueText::parseSaturation;
        const Parser strict = SliderValueText::parseStrict;
        const Parser plain = SliderValueText::parseDefault;
        const Parser decibels = SliderValueText::parseDecibels;
        const Parser milliseconds = SliderValueText::parseMilliseconds;

        struct Case
        {
            const char* parser;
            const Parser& parse;
            const char* text;
            // The value a parser must hand back unchanged when it refuses the text.
            double current;
            double expected;
        };
        // For the ratio the result is a choice index, as ratioText below shows with 0 as "1.5:1",
        // 2 as "4:1", and 6.6 and 9 as SMASH; "all" and "smash" both pick 7 and "100" picks 6. A
        // mix is a percentage divided by 100 and clamped to 0..1, so 150% gives 1 and -20% gives
        // 0.
        const Case cases[] = {
            // Ratio: names, bare numbers, the nearest plain ratio with ties to the gentler one.
            { "ratio", ratio, "12:1", 0.0, 5.0 },
            { "ratio", ratio, "10", 0.0, 4.0 },
            { "ratio", ratio, "all", 0.0, 7.0 },
            { "ratio", ratio, "smash", 0.0, 7.0 },
            { "ratio", ratio, "abc", 3.0, 3.0 },
            { "ratio", ratio, "4:1", 0.0, 2.0 },
            { "ratio", ratio, "4", 0.0, 2.0 },
            { "ratio", ratio, "3", 0.0, 1.0 },
            { "ratio", ratio, " 1.5 : 1 ", 6.0, 0.0 },
            { "ratio", ratio, "100", 0.0, 6.0 }, // far above 20:1 is still a plain ratio, not SMASH
            { "ratio", ratio, ":1", 3.0, 3.0 },
            { "ratio", ratio, "1..5", 3.0, 3.0 },
            { "ratio", ratio, "-4", 3.0, 3.0 },
            { "ratio", ratio, "", 3.0, 3.0 },

            // Mix and ReleaseShape: a percentage typed, 0..1 stored.
            { "mix", mix, "50 %", 0.2, 0.5 },
            { "mix", mix, "50", 0.2, 0.5 },
            { "mix", mix, "150%", 0.2, 1.0 },
            { "mix", mix, "-20%", 0.2, 0.0 },
            { "mix", mix, "half", 0.2, 0.2 }, // refused: the current value, not a hundredth of it
            { "mix", mix, "%", 0.2, 0.2 },

            // PUSH and GLOW: a percentage within 0..100, comma or point.
            { "push", push, "1,5", 7.0, 1.5 },
            { "push", push, "1,5.0", 7.0, 7.0 },
            { "push", push, "42%", 7.0, 42.0 },
            { "push", push, "250", 7.0, 100.0 },

            // The strict number: digits, one decimal mark, a sign only in front.
            { "strict", strict, "+2.5", 0.0, 2.5 },
            { "strict", strict, "-3", 0.0, -3.0 },
            { "strict", strict, ",5", 0.0, 0.5 },
            { "strict", strict, "1e3", 9.0, 9.0 },
            { "strict", strict, ".", 9.0, 9.0 },
            { "strict", strict, "2-", 9.0, 9.0 },
            { "strict", strict, "1.2.3", 9.0, 9.0 },
            { "strict", strict, "1,,5", 9.0, 9.0 },

            // The default parser: the whole text must be one finite number; two decimals, cut.
            { "default", plain, "25ms", 10.0, 10.0 },
            { "default", plain, "25", 10.0, 25.0 },
            { "default", plain, " 12.5 ", 10.0, 12.5 },
            { "default", plain, "0.015", 10.0, 0.01 },
            { "default", plain, "-0.019", 10.0, -0.01 },
            { "default", plain, "1e1", 10.0, 10.0 },
            { "default", plain, "1,5", 10.0, 10.0 },
            { "default", plain, "inf", 10.0, 10.0 },
            { "default", plain, "nan", 10.0, 10.0 },
            { "default", plain, "1e-400", 10.0, 10.0 }, // out of range
            { "default", plain, "", 10.0, 10.0 },

            // Gains and times: the default number with or without the control's own unit.
            { "dB", decibels, "\xe2\x88\x92"
                              "12 dB",
              0.0, -12.0 },
            { "dB", decibels, "-12dB", 0.0, -12.0 },
            { "dB", decibels, "-12 DB", 0.0, -12.0 },
            { "dB", decibels, "-12", 0.0, -12.0 },
            { "dB", decibels, "6.559 dB", 0.0, 6.55 },
            { "dB", decibels, "dB", 3.0, 3.0 },
            { "dB", decibels, "-12 ms", 3.0, 3.0 }, // another control's unit
            { "dB", decibels, "-12 dB dB", 3.0, 3.0 },
            { "ms", milliseconds, "30 ms", 10.0, 30.0 },
            { "ms", milliseconds, "30ms", 10.0, 30.0 },
            { "ms", milliseconds, " 12.5 MS ", 10.0, 12.5 },
            { "ms", milliseconds, "30 Hz", 10.0, 10.0 },
            { "ms", milliseconds, "ms", 10.0, 10.0 },
            { "ms", milliseconds, "12,5ms", 10.0, 12.5 },
            { "dB", decibels, "-6,5 dB", 0.0, -6.5 },
            { "dB", decibels, "1,2.5", 3.0, 3.0 },
        };

        // The texts go through CharPointer_UTF8 so multi-byte cases reach the parser as whole
        // characters. Decimals are cut, not rounded: 0.015 gives 0.01, -0.019 gives -0.01 and
        // 6.559 dB gives 6.55. The default parser refuses exponents, a comma and non-finite or
        // out-of-range numbers. The dB and ms parsers accept a comma mark ("12,5ms" gives 12.5)
        // and their own unit in any letter case, but refuse another control's unit or a doubled
        // one.
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ (c.parse (juce::CharPointer_UTF8 (c.text), c.current), c.expected) << c.parser << " \"" << c.text << "\"";
    }

    TEST (SliderValueText, ValuesShowWithTheirUnitsAndHalvesRoundToEven)
    {
        using Format = juce::String (*) (double);

        struct Case
        {
            const char* what;
            Format format;
            double value;
            const char* text;
        };
        // Halves round to even: release 62.5 shows 62 and 63.5 shows 64, percentages 2.5 and 3.5
        // show 2% and 4%, and a mix of 0.625 shows 62%. Gains keep two decimals with no negative
        // zero (-0.004 shows 0.00dB), attack one decimal, and a ratio of -1 shows the first ratio.
        const Case cases[] = {
            { "gain", SliderValueText::decibelText, -10.0, "-10.00dB" },
            { "gain", SliderValueText::decibelText, -0.004, "0.00dB" },
            { "gain", SliderValueText::decibelText, 30.0, "30.00dB" },
            { "attack", SliderValueText::attackText, 12.5, "12.5ms" },
            { "attack", SliderValueText::attackText, 0.01, "0.0ms" },
            { "release", SliderValueText::releaseText, 62.5, "62ms" },
            { "release", SliderValueText::releaseText, 63.5, "64ms" },
            { "release", SliderValueText::releaseText, 250.4, "250ms" },
            { "ratio", SliderValueText::ratioText, 0.0, "1.5:1" },
            { "ratio", SliderValueText::ratioText, 2.0, "4:1" },
            { "ratio", SliderValueText::ratioText, 6.6, "SMASH" },
            { "ratio", SliderValueText::ratioText, -1.0, "1.5:1" },
            { "ratio", SliderValueText::ratioText, 9.0, "SMASH" },
            { "push", SliderValueText::percentText, 2.5, "2%" },
            { "push", SliderValueText::percentText, 3.5, "4%" },
            { "push", SliderValueText::percentText, 42.4, "42%" },
            { "mix", SliderValueText::fractionAsPercentText, 0.625, "62%" },
            { "mix", SliderValueText::fractionAsPercentText, 0.5, "50%" },
            { "mix", SliderValueText::fractionAsPercentText, 1.0, "100%" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (c.format (c.value), juce::String (c.text)) << c.what << " " << c.value;
    }

    // A slot shows " *" when its values differ from the preset's as the controls show them: two
    // values a control shows alike must compare alike, and two it shows differently must not.
    TEST (SliderValueText, TheChangedMarkAgreesWithWhatTheControlsShow)
    {
        using Format = juce::String (*) (double);
        // A real processor supplies each parameter's range, so the values go through the same
        // float normalisation the parameter stores.
        ToloAudioProcessor processor;

        const struct
        {
            const char* id;
            Format format;
            std::vector<std::pair<double, double>> pairs;
        } cases[] {
            { "Release", SliderValueText::releaseText, { { 62.5, 62.0 }, { 63.5, 64.0 }, { 62.5, 63.0 }, { 100.4, 100.6 }, { 1499.5, 1500.0 } } },
            { "Attack", SliderValueText::attackText, { { 12.25, 12.2 }, { 12.35, 12.4 }, { 12.25, 12.3 }, { 0.05, 0.1 } } },
            { "EvenSaturation", SliderValueText::percentText, { { 2.5, 2.0 }, { 3.5, 4.0 }, { 2.5, 3.0 }, { 99.5, 100.0 } } },
            { "Mix", SliderValueText::fractionAsPercentText, { { 0.625, 0.62 }, { 0.635, 0.64 }, { 0.625, 0.63 }, { 0.005, 0.0 } } },
        };

        for (const auto& c : cases)
        {
            auto* parameter = processor.getValueTreeState().getParameter (c.id);
            ASSERT_NE (parameter, nullptr) << c.id;
            const auto rule = tolo::DisplayComparison::ruleFor (c.id);
            const auto& range = parameter->getNormalisableRange();

            for (const auto& [a, b] : c.pairs)
            {
                // As the parameter holds them, and as the control is then given them.
                const auto na = parameter->convertTo0to1 ((float) a), nb = parameter->convertTo0to1 ((float) b);
                const auto shownAlike = c.format (parameter->convertFrom0to1 (na)) == c.format (parameter->convertFrom0to1 (nb));

                // The pairs straddle each rounding edge: 62.5 and 62 both show 62ms and must
                // compare alike, while 62.5 and 63 must not, and likewise for each control.
                EXPECT_EQ (tolo::DisplayComparison::sameOnDisplay (rule, range, na, nb), shownAlike)
                    << c.id << " " << a << " (" << c.format (parameter->convertFrom0to1 (na)) << ") against " << b
                    << " (" << c.format (parameter->convertFrom0to1 (nb)) << ")";
            }
        }
    }

    // A host's lane and the window show a value alike: the host's text is the control's, with
    // its unit after a space.
    TEST (SliderValueText, HostTextsReadAsTheControlsDo)
    {
        ToloAudioProcessor processor;

        const struct
        {
            const char* id;
            std::function<juce::String (double)> control;
            double from, to, step;
        } cases[] {
            { "threshold", SliderValueText::decibelText, -50.0, 0.0, 0.005 },
            { "inputGain", SliderValueText::decibelText, -30.0, 30.0, 0.015 },
            { "Attack", SliderValueText::attackText, 0.01, 50.0, 0.005 },
            { "Release", SliderValueText::releaseText, 1.0, 1500.0, 0.25 },
            { "EvenSaturation", SliderValueText::percentText, 0.0, 100.0, 0.05 },
            { "Mix", SliderValueText::fractionAsPercentText, 0.0, 1.0, 0.0005 },
        };

        for (const auto& c : cases)
        {
            auto* parameter = processor.getValueTreeState().getParameter (c.id);
            ASSERT_NE (parameter, nullptr) << c.id;

            // Each value across the control's range is checked, at a step finer than its shown
            // precision.
            for (auto value = c.from; value <= c.to; value += c.step)
            {
                // As the parameter holds it, and as the control is then given it.
                const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) value));
                const auto host = parameter->getText (parameter->convertTo0to1 (held), 0);
                // The control's unit characters are trimmed off its end so only the number is
                // compared with the host text's part before its first space.
                const auto control = c.control (held).trimCharactersAtEnd ("ms%dB");

                // ASSERT ends the test at the first mismatch instead of reporting every later
                // step.
                ASSERT_EQ (host.upToFirstOccurrenceOf (" ", false, false), control) << c.id << " at " << held << ": " << host;
            }
        }
    }

    TEST (SliderValueText, EveryShownRatioAndPercentageReadsBackAsItsValue)
    {
        // For every ratio choice the shown text must parse back to its own index; -1 as the
        // current value can never be a valid result, so a refusal cannot pass.
        for (int i = 0; i < tolo::RatioTable::numChoices; ++i)
            EXPECT_DOUBLE_EQ (SliderValueText::parseRatio (SliderValueText::ratioText (i), -1.0), (double) i)
                << SliderValueText::ratioText (i);

        for (const auto percent : { 0.0, 1.0, 42.0, 100.0 })
        {
            // Percentages must survive the same round trip, the mix one through its 0..1 fraction.
            EXPECT_DOUBLE_EQ (SliderValueText::parseSaturation (SliderValueText::percentText (percent), -1.0), percent);
            EXPECT_DOUBLE_EQ (SliderValueText::parseFraction (SliderValueText::fractionAsPercentText (percent / 100.0), -1.0),
                              percent / 100.0);
        }
    }
}
