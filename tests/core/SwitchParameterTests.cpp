#include "core/SwitchParameter.h"
#include <gtest/gtest.h>
#include <limits>

namespace
{
    tolo::SwitchParameter makeSwitch (bool defaultOn) { return { { "Switch", 1 }, "Switch", defaultOn }; }
}

// A host reads back, saves and restores exactly what it wrote only if the switch holds a real
// position; anything a host writes between the ends must land on the nearer end.
TEST (SwitchParameter, HoldsOnlyItsTwoPositionsWhateverAHostWrites)
{
    const struct
    {
        float written, held;
    } cases[] {
        { 0.0f, 0.0f },
        { 1.0f, 1.0f },
        { 0.74f, 1.0f },
        { 0.5f, 1.0f },
        { 0.4999f, 0.0f },
        { 1e-7f, 0.0f },
        { 7.0f, 1.0f },
        { -1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        auto parameter = makeSwitch (true);
        parameter.setValue (c.written);

        EXPECT_EQ (parameter.getValue(), c.held) << "written " << c.written;
    }
}

TEST (SwitchParameter, StartsAtItsDefaultAndReadsTheUsualTexts)
{
    auto off = makeSwitch (false);
    auto on = makeSwitch (true);
    EXPECT_EQ (off.getValue(), 0.0f);
    EXPECT_EQ (on.getValue(), 1.0f);
    EXPECT_EQ (on.getDefaultValue(), 1.0f);
    EXPECT_TRUE (on.isBoolean());
    EXPECT_EQ (on.getNumSteps(), 2);

    EXPECT_EQ (on.getText (1.0f, 64), "On");
    EXPECT_EQ (on.getText (0.3f, 64), "Off");

    const struct
    {
        const char* text;
        float value;
    } texts[] { { "On", 1.0f }, { "yes", 1.0f }, { " TRUE ", 1.0f }, { "1", 1.0f }, { "off", 0.0f }, { "No", 0.0f }, { "false", 0.0f }, { "0", 0.0f }, { "banana", 0.0f } };

    for (const auto& t : texts)
        EXPECT_EQ (on.getValueForText (t.text), t.value) << t.text;
}
