/*
 * Checks the fixed table DevTuning::entries: its size, order, names, defaults, panel bounds, and
 * which entries are on/off switches. It then checks the name-based get and set accessors for
 * values and flags on an instance built from that table. The last test shows that dev values stay
 * out of the processor's saved state: a second processor restored from the first one's state still
 * reads the table defaults.
 */
#include "core/DevTuning.h"
#include "plugin/ToloAudioProcessor.h"
#include <gtest/gtest.h>

using tolo::DevTuning;

TEST (DevTuning, HoldsFiftyThreeNamedValuesInTheirFixedOrder)
{
    ASSERT_EQ (DevTuning::entries.size(), 53u);

    // Each tuple holds an index, a name and a default. indexOf must return that same index for the
    // name, so table position, name and lookup all agree.
    const std::tuple<int, const char*, float> spotChecks[] {
        { 0, "DevConcavity", 0.6f },
        { 10, "DevDetectorBlend", 1.0f },
        { 17, "DevReleaseHangMs", 0.0f },
        { 26, "DevThresholdSplit1", -18.0f },
        { 27, "DevThresholdSplit2", -6.0f },
        { 31, "DevKneeWidth", 6.0f },
        { 35, "DevStereoLinkBehavior", 1.0f },
        { 45, "DevShapeMatchMod", 0.0f },
        { 50, "DevLateTailRoundness", 1.5f },
        { 51, "DevLateTailStart", 0.55f },
        { 52, "DevV3", 0.0f },
    };

    for (const auto& [index, name, defaultValue] : spotChecks)
    {
        EXPECT_STREQ (DevTuning::entries[(size_t) index].name, name);
        EXPECT_FLOAT_EQ (DevTuning::entries[(size_t) index].defaultValue, defaultValue) << name;
        EXPECT_EQ (DevTuning::indexOf (name), index);
    }

    juce::StringArray names;
    for (const auto& e : DevTuning::entries)
        names.add (e.name);

    // removeDuplicates (false) compares case-sensitively, so 53 names left means no two entries
    // share exactly the same name.
    names.removeDuplicates (false);
    EXPECT_EQ (names.size(), 53);
}

TEST (DevTuning, OnlyTheTwoSwitchesAreToggles)
{
    for (const auto& e : DevTuning::entries)
    {
        // Exactly these two names must be toggles, and no other entry may be one.
        const auto isSwitch = juce::String (e.name) == "DevShapeMatchMod" || juce::String (e.name) == "DevV3";
        EXPECT_EQ (e.isToggle, isSwitch) << e.name;
        // Each default must lie inside its panel range, that is panelMin <= default <= panelMax.
        EXPECT_LE (e.panelMin, e.defaultValue) << e.name;
        EXPECT_GE (e.panelMax, e.defaultValue) << e.name;
    }
}

TEST (DevTuning, NewInstanceStartsAtDefaults)
{
    DevTuning tuning;

    // The cast relies on Id values matching table positions 0 to 52.
    for (size_t i = 0; i < DevTuning::entries.size(); ++i)
        EXPECT_EQ (tuning.get ((DevTuning::Id) i), DevTuning::entries[i].defaultValue) << DevTuning::entries[i].name;
}

TEST (DevTuning, AccessorsMatchNamesExactlyAndIgnoreUnknownOnes)
{
    DevTuning tuning;

    tuning.setDevValue ("DevRipple", 0.9f);
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevRipple"), 0.9f);

    // Values outside the panel range are stored as given.
    tuning.setDevValue ("DevKneeWidth", 100.0f);
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevKneeWidth"), 100.0f);

    // Lookup is exact. A different case, a trailing space, a typo or an empty name matches
    // nothing, so setters ignore it and getters return 0 and false.
    for (const auto* misspelt : { "devripple", "DevRipple ", "DevRiple", "" })
    {
        tuning.setDevValue (misspelt, 5.0f);
        tuning.setDevFlag (misspelt, true);
        EXPECT_EQ (tuning.getDevValue (misspelt), 0.0f) << misspelt;
        EXPECT_FALSE (tuning.getDevFlag (misspelt)) << misspelt;
    }

    // Shows that the ignored writes above did not land on the similarly named real entry.
    EXPECT_FLOAT_EQ (tuning.getDevValue ("DevRipple"), 0.9f);
}

TEST (DevTuning, FlagsStoreOneOrZeroAndReadAboveOneHalf)
{
    DevTuning tuning;
    EXPECT_FALSE (tuning.getDevFlag ("DevV3"));

    tuning.setDevFlag ("DevV3", true);
    EXPECT_EQ (tuning.getDevValue ("DevV3"), 1.0f);
    EXPECT_TRUE (tuning.getDevFlag ("DevV3"));

    tuning.setDevFlag ("DevV3", false);
    EXPECT_EQ (tuning.getDevValue ("DevV3"), 0.0f);

    // A flag reads as on when its stored value is above 0.5. So 0.5 is off, 0.51 and 2.0 are on,
    // and -1.0 is off.
    const std::pair<float, bool> readings[] {
        { 0.5f, false },
        { 0.51f, true },
        { 2.0f, true },
        { -1.0f, false }
    };

    for (const auto& [stored, on] : readings)
    {
        // setDevValue stores any float in a toggle entry as given; only getDevFlag applies the
        // threshold.
        tuning.setDevValue ("DevShapeMatchMod", stored);
        EXPECT_EQ (tuning.getDevFlag ("DevShapeMatchMod"), on) << stored;
    }
}

TEST (DevTuning, EachProcessorStartsFreshWhateverAnotherHeldOrTheHostRestores)
{
    juce::MemoryBlock state;

    {
        ToloAudioProcessor first;
        first.setDevValue ("DevConcavity", 4.0f);
        first.setDevFlag ("DevV3", true);
        // The state is taken after the changes, so if dev values were saved, the restore would
        // bring back 4.0 and true.
        first.getStateInformation (state);
    }

    ToloAudioProcessor second;
    second.setStateInformation (state.getData(), (int) state.getSize());
    // 0.6 is the table default for DevConcavity, the value every new processor starts with.
    EXPECT_FLOAT_EQ (second.getDevValue ("DevConcavity"), 0.6f);
    EXPECT_FALSE (second.getDevFlag ("DevV3"));
}
