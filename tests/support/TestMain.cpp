#include "support/ScopedTestHome.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Processors start timers and post messages, so the JUCE runtime lives for the whole run.
// Every processor installs presets into the user's folder: the run gets a home of its own.
int main (int argc, char** argv)
{
    const tolo::test::ScopedHomeFolder temporaryHome;
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
