#include "HeadlessDisplay.h"
#include "support/ScopedTestHome.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Processors start timers and post messages, so the JUCE runtime lives for the whole run.
// Every processor installs presets into the user's folder: the run gets a home of its own.
// Editor tests open windows on a virtual display that has no window manager.
int main (int argc, char** argv)
{
    const tolo::test::ScopedHomeFolder temporaryHome;
    tolo::prepareDisplayWithoutWindowManager();
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
