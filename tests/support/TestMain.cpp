#include "HeadlessDisplay.h"
#include "support/ScopedTestHome.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <juce_events/juce_events.h>
#include <string>

namespace
{
    /** Run by CTest with the displays of scripts/with-virtual-displays.sh as a resource, a test
        is given one display to itself ("id:3,slots:1"): its windows, and those of the programs it
        starts, open there. */
    void useTheDisplayCTestGave()
    {
        const auto* given = std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAYS");

        if (given == nullptr)
            return;

        const std::string text (given);
        const auto start = text.find ("id:");

        if (start != std::string::npos)
            setenv ("DISPLAY", (":" + text.substr (start + 3, text.find (',', start) - start - 3)).c_str(), 1);
    }
}

// Processors start timers and post messages, so the JUCE runtime lives for the whole run.
// Every processor installs presets into the user's folder: the run gets a home of its own.
// Editor tests open windows on a virtual display that has no window manager.
int main (int argc, char** argv)
{
    useTheDisplayCTestGave();
    const tolo::test::ScopedHomeFolder temporaryHome;
    tolo::prepareDisplayWithoutWindowManager();
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
