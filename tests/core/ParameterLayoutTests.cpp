/*
 * Pins down the parameter layout a host sees from ToloAudioProcessor. That covers the nineteen
 * parameters in order with their IDs, names, groups, ranges, defaults and default texts, plus the
 * four groups, each parameter's class and step, and the choice lists. It also checks text
 * conversion in both directions. ParameterLayoutTest builds one processor per test and looks
 * parameters up by ID in its value tree state. Ratio, Release and the sidechain high-pass get
 * their own tests because their mappings are not plain linear ranges: typed ratios pick a choice,
 * Release bends around 100 ms, and HPF_SC stores an index rather than hertz.
 */
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "core/SidechainHpfCoding.h"
#include "core/SwitchParameter.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>

namespace
{
    // One expected parameter. min, max and defaultValue are in plain units, not normalised ones.
    // defaultText is what getText returns for the default.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        const char* group;
        float min, max, defaultValue;
        const char* defaultText;
    };

    // Host order, names, groups, ranges, defaults and the host's text for each default.
    const ParameterRow expectedParameters[] {
        { "Bypass", "Bypass", "general", 0.0f, 1.0f, 0.0f, "Off" },
        { "inputGain", "Input", "general", -30.0f, 30.0f, 0.0f, "0.00 dB" },
        { "outputGain", "Output", "general", -30.0f, 30.0f, 0.0f, "0.00 dB" },
        { "Attack", "Attack", "compressor", 0.01f, 50.0f, 25.0f, "25.0 ms" },
        { "Release", "Release", "compressor", 1.0f, 1500.0f, 100.0f, "100 ms" },
        { "ratio", "Ratio", "compressor", 0.0f, 7.0f, 2.0f, "4:1" },
        { "threshold", "Threshold", "compressor", -50.0f, 0.0f, -10.0f, "-10.00 dB" },
        { "SafeLimiterMode", "Limiter Mode", "advanced", 0.0f, 2.0f, 1.0f, "Safe" },
        { "kneeType", "Knee Mode", "advanced", 0.0f, 1.0f, 1.0f, "Soft" },
        { "DualMono", "Dual Mono", "advanced", 0.0f, 1.0f, 0.0f, "Off" },
        { "ReleaseShape", "DC Threshold", "advanced", 0.0f, 1.0f, 0.0f, "0 %" },
        { "MOD", "Compressor Mode", "advanced", 0.0f, 1.0f, 0.0f, "Classic" },
        { "HPF_SC", "Sidechain HPF", "advanced", 0.0f, 241.0f, 0.0f, "Off" },
        { "LPF_SC", "Sidechain LPF", "advanced", 0.0f, 1.0f, 0.0f, "Off" },
        { "Mix", "Mix", "advanced", 0.0f, 1.0f, 1.0f, "100 %" },
        { "EvenSaturation", "PUSH", "character", 0.0f, 100.0f, 0.0f, "0 %" },
        { "OddSaturation", "GLOW", "character", 0.0f, 100.0f, 0.0f, "0 %" },
        { "TRAFO1", "Input Transformer", "character", 0.0f, 1.0f, 1.0f, "On" },
        { "TRAFO2", "Output Transformer", "character", 0.0f, 1.0f, 1.0f, "On" },
    };

    class ParameterLayoutTest : public ::testing::Test
    {
    protected:
        ToloAudioProcessor processor;

        // Looks an ID up in the processor's value tree state and reports a failed lookup together
        // with that ID.
        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            auto* p = processor.getValueTreeState().getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }
    };
}

TEST_F (ParameterLayoutTest, HostSeesNineteenParametersInGroupOrderWithTheirNamesRangesAndDefaults)
{
    const auto& parameters = processor.getParameters();
    // Array order is host order, so entry i of expectedParameters must be parameter i the host
    // sees.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (size_t i = 0; i < std::size (expectedParameters); ++i)
    {
        const auto& row = expectedParameters[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (row.id);

        EXPECT_EQ (p->getParameterID(), row.id);
        // getName (100) allows up to 100 characters, so names are compared untruncated.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.min);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.max);
        // getDefaultValue is normalised, so it is converted back to plain units before being
        // compared with the row.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), row.defaultText);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        // Labels are empty because each parameter's unit is part of its text, as the text tests
        // below check.
        EXPECT_EQ (p->getLabel(), juce::String());

        // The first group the tree returns for the parameter must be the row's group.
        auto* group = processor.getParameterTree().getGroupsForParameter (p).getFirst();
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getID(), row.group);
    }
}

TEST_F (ParameterLayoutTest, GroupsCarryTheirNamesAndSeparator)
{
    // getSubgroups (false) lists only the top-level groups, in tree order.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 4);

    const std::pair<const char*, const char*> expected[] {
        { "general", "General" },
        { "compressor", "Compressor" },
        { "advanced", "Advanced" },
        { "character", "Character" }
    };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (groups[i]->getID(), expected[i].first);
        EXPECT_EQ (groups[i]->getName(), expected[i].second);
        EXPECT_EQ (groups[i]->getSeparator(), "/");
    }
}

TEST_F (ParameterLayoutTest, ParametersHaveTheRightKindAndStep)
{
    using Kind = std::function<bool (juce::AudioProcessorParameter*)>;
    const Kind isFloat = [] (auto* p)
    { return dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr; };
    const Kind isChoice = [] (auto* p)
    { return dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr; };
    // A switch must be a SwitchParameter and must also report itself as boolean; a plain float or
    // choice does not pass.
    const Kind isSwitch = [] (auto* p)
    { return dynamic_cast<tolo::SwitchParameter*> (p) != nullptr && p->isBoolean(); };

    const struct
    {
        const char* id;
        Kind kind;
        // Step in plain units. An interval of 0 means continuous, as for Release.
        float interval;
    } rows[] {
        { "Bypass", isSwitch, 1.0f },
        { "inputGain", isFloat, 0.01f },
        { "Attack", isFloat, 0.01f },
        { "Release", isFloat, 0.0f },
        { "ratio", isChoice, 1.0f },
        { "threshold", isFloat, 0.01f },
        { "HPF_SC", isFloat, 1.0f },
        { "Mix", isFloat, 0.01f },
        { "ReleaseShape", isFloat, 0.01f },
        { "EvenSaturation", isFloat, 0.01f },
        { "TRAFO2", isSwitch, 1.0f },
        { "MOD", isChoice, 1.0f },
    };

    for (const auto& row : rows)
    {
        auto& p = parameter (row.id);
        EXPECT_TRUE (row.kind (&p)) << row.id;
        EXPECT_FLOAT_EQ (p.getNormalisableRange().interval, row.interval) << row.id;
    }
}

TEST_F (ParameterLayoutTest, ChoiceTextsAreTheOnesHostsShow)
{
    // A choice's position is its stored index. Ratio index 2 is 4:1, which matches its default of
    // 2 in the table above.
    const std::pair<const char*, juce::StringArray> rows[] {
        { "ratio", { "1.5:1", "2:1", "4:1", "6:1", "8:1", "12:1", "20:1", "SMASH" } },
        { "SafeLimiterMode", { "Off", "Safe", "Aggro" } },
        { "kneeType", { "Hard", "Soft" } },
        { "MOD", { "Classic", "Vintage" } },
    };

    for (const auto& [id, choices] : rows)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (id));
        ASSERT_NE (choice, nullptr);
        EXPECT_EQ (choice->choices, choices) << id;
    }
}

// A host's text field takes a ratio as the window's RATIO entry does, not only a choice's name.
TEST_F (ParameterLayoutTest, RatioReadsATypedRatioAsTheNearestChoice)
{
    auto& ratio = parameter ("ratio");
    // Pairs of typed text and the choice index it should select.
    const std::pair<const char*, float> rows[] {
        { "4:1", 2.0f },
        { "4", 2.0f },
        { "10", 4.0f }, // between 8:1 and 12:1: the gentler
        { "smash", 7.0f },
        { "SMASH", 7.0f },
        { "1.5:1", 0.0f },
        { "banana", 0.0f }, // what JUCE gives any unknown choice
    };

    // getValueForText returns a normalised value, and converting it back gives the index. "4"
    // selects index 2 (4:1). "10" lies between 8:1 (index 4) and 12:1 (index 5) and takes 4.
    for (const auto& [text, index] : rows)
        EXPECT_FLOAT_EQ (ratio.convertFrom0to1 (ratio.getValueForText (text)), index) << text;
}

TEST_F (ParameterLayoutTest, ReleaseMapsTheKnobCentreToExactly100Milliseconds)
{
    auto& release = parameter ("Release");
    // Maps knob position to milliseconds. 0 gives 1 ms, 0.5 gives exactly 100 ms and 1 gives 1500
    // ms. 0.25 gives 50.5, halfway between 1 and 100, and 0.75 gives 800, halfway between 100 and
    // 1500. Inputs outside 0..1 clamp to the ends.
    const std::pair<float, float> rows[] {
        { 0.0f, 1.0f },
        { 0.25f, 50.5f },
        { 0.5f, 100.0f },
        { 0.75f, 800.0f },
        { 1.0f, 1500.0f },
        { -0.5f, 1.0f },
        { 1.5f, 1500.0f }
    };

    // fromNormalised clamps its input itself. The parameter is only given values in 0..1, so the
    // second loop skips the out-of-range rows.
    for (const auto& [normalised, ms] : rows)
        EXPECT_FLOAT_EQ (tolo::ReleaseMapping::fromNormalised (normalised), ms) << normalised;

    for (const auto& [normalised, ms] : rows)
    {
        if (normalised < 0.0f || normalised > 1.0f)
            continue;

        EXPECT_FLOAT_EQ (release.convertFrom0to1 (normalised), ms) << normalised;
    }

    // Uses EXPECT_EQ rather than EXPECT_FLOAT_EQ because the centre must map back to exactly 0.5.
    EXPECT_EQ (release.convertTo0to1 (100.0f), 0.5f);
    EXPECT_FLOAT_EQ (release.convertTo0to1 (50.5f), 0.25f);
    EXPECT_FLOAT_EQ (release.convertTo0to1 (800.0f), 0.75f);
    // Plain values beyond the range clamp: 0 ms reads as 0 and 5000 ms as 1.
    EXPECT_FLOAT_EQ (release.convertTo0to1 (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (release.convertTo0to1 (5000.0f), 1.0f);
}

TEST_F (ParameterLayoutTest, SidechainHighPassShowsOffOrHertz)
{
    auto& hpf = parameter ("HPF_SC");
    // Goes from stored value to text. With a step of 1, 0.4 snaps to index 0 (Off) and 0.6 snaps
    // to index 1 (10 Hz). Index i shows i + 9 Hz, so 111 shows 120 Hz.
    const std::pair<float, const char*> rows[] {
        { 0.0f, "Off" },
        { 0.4f, "Off" },
        { 0.6f, "10 Hz" },
        { 1.0f, "10 Hz" },
        { 111.0f, "120 Hz" },
        { 241.0f, "250 Hz" }
    };

    for (const auto& [value, text] : rows)
        EXPECT_EQ (hpf.getText (hpf.convertTo0to1 (value), 0), text) << value;

    // valueToText clamps values outside 0..241 itself, giving Off below the range and 250 Hz above
    // it.
    EXPECT_EQ (tolo::SidechainHpfCoding::valueToText (-3.0f), "Off");
    EXPECT_EQ (tolo::SidechainHpfCoding::valueToText (300.0f), "250 Hz");
}

TEST_F (ParameterLayoutTest, SidechainHighPassReadsTypedText)
{
    auto& hpf = parameter ("HPF_SC");
    // Goes from typed text to stored index. Off is read in any case, and surrounding spaces and a
    // Hz suffix are accepted. "55 Hz" gives index 46 (55 - 9). Anything under 10 Hz, or text with
    // no number, gives 0. "300" clamps to 241, and "55.6" rounds to 56 Hz, index 47.
    const std::pair<const char*, float> rows[] {
        { "OFF", 0.0f },
        { "off", 0.0f },
        { "  55 Hz  ", 46.0f },
        { "4", 0.0f },
        { "9", 0.0f },
        { "10", 1.0f },
        { "120 Hz", 111.0f },
        { "300", 241.0f },
        { "Hz", 0.0f },
        { "abc", 0.0f },
        { "55.6", 47.0f },
    };

    for (const auto& [text, value] : rows)
    {
        // The coding function and the parameter's own text parsing must agree on every row.
        EXPECT_FLOAT_EQ (tolo::SidechainHpfCoding::textToValue (text), value) << text;
        EXPECT_FLOAT_EQ (hpf.convertFrom0to1 (hpf.getValueForText (text)), value) << text;
    }
}

TEST (SidechainHighPassCoding, IndexZeroIsOffAndIndexIIsIPlusNineHertz)
{
    using namespace tolo::SidechainHpfCoding;

    // Goes from stored value to hertz. 0 and below, and 0.4, give 0 Hz (Off). 1 gives 10 Hz and 91
    // gives 100 Hz. Anything from 241 up gives 250 Hz.
    const std::pair<float, float> toHz[] {
        { 0.0f, 0.0f },
        { 0.4f, 0.0f },
        { -3.0f, 0.0f },
        { 1.0f, 10.0f },
        { 91.0f, 100.0f },
        { 111.0f, 120.0f },
        { 241.0f, 250.0f },
        { 242.0f, 250.0f },
        { 300.0f, 250.0f },
    };

    for (const auto& [value, hz] : toHz)
        EXPECT_FLOAT_EQ (hzForValue (value), hz) << value;

    // Goes from hertz to index. Anything below 10 Hz is index 0, 140 Hz is index 131 (140 - 9),
    // and anything above 250 Hz clamps to 241.
    const std::pair<float, int> toIndex[] {
        { 0.0f, 0 },
        { 9.9f, 0 },
        { 10.0f, 1 },
        { 11.0f, 2 },
        { 120.0f, 111 },
        { 140.0f, 131 },
        { 250.0f, 241 },
        { 300.0f, 241 },
    };

    for (const auto& [hz, index] : toIndex)
        EXPECT_EQ (indexForHz (hz), index) << hz;

    // Every stored index reads back as a frequency that is stored as that index again.
    for (int index = 0; index <= maxIndex; ++index)
        EXPECT_EQ (indexForHz (hzForValue ((float) index)), index) << index;
}

// Hosts show a parameter's text in their controls and automation lanes: the value with its
// unit at the precision the window shows it, rounded as the window rounds.
TEST_F (ParameterLayoutTest, FloatTextsCarryTheirUnitAtTheWindowsPrecision)
{
    // Rows of ID, plain value and expected text. Decibels show two decimals, Attack one and
    // Release none, and the percentage parameters show whole numbers. Mix and ReleaseShape store
    // 0..1 but show 0..100 %. -0.004 dB rounds to 0.00 with no minus sign.
    const std::tuple<const char*, float, const char*> rows[] {
        { "threshold", -12.5f, "-12.50 dB" },
        { "threshold", -12.34f, "-12.34 dB" },
        { "inputGain", -0.004f, "0.00 dB" },
        { "outputGain", 3.5f, "3.50 dB" },
        { "Attack", 12.5f, "12.5 ms" },
        { "Attack", 0.01f, "0.0 ms" },
        { "Release", 800.0f, "800 ms" },
        { "Release", 1500.0f, "1500 ms" },
        { "Mix", 0.5f, "50 %" },
        { "ReleaseShape", 0.25f, "25 %" },
        { "EvenSaturation", 42.4f, "42 %" },
        { "OddSaturation", 100.0f, "100 %" },
    };

    for (const auto& [id, value, text] : rows)
    {
        auto& p = parameter (id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (value), 0), juce::String (juce::CharPointer_UTF8 (text))) << id << " " << value;
    }
}

// A host's text field takes a value with or without its unit.
TEST_F (ParameterLayoutTest, FloatsReadTypedTextsWithOrWithoutTheirUnit)
{
    // Typed input may use a typographic minus, a comma as the decimal separator, no space before
    // the unit, or no unit at all. For Mix, both "50 %" and a bare "75" read as percentages,
    // giving 0.5 and 0.75.
    const std::tuple<const char*, const char*, float> rows[] {
        { "threshold", "-12 dB", -12.0f },
        { "threshold", "-12", -12.0f },
        { "threshold", "−20 dB", -20.0f }, // a typographic minus
        { "inputGain", "6,5 dB", 6.5f },
        { "Attack", "30 ms", 30.0f },
        { "Release", "250ms", 250.0f },
        { "Mix", "50 %", 0.5f },
        { "Mix", "75", 0.75f },
        { "EvenSaturation", "42 %", 42.0f },
        { "HPF_SC", "120 Hz", 111.0f },
    };

    for (const auto& [id, text, value] : rows)
    {
        auto& p = parameter (id);
        // The 0.001 tolerance allows for rounding as the text passes through the normalised value
        // and back.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (juce::CharPointer_UTF8 (text))), value, 1.0e-3f) << id << " " << text;
    }
}
