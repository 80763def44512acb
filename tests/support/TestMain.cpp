#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Processors start timers and post messages, so the JUCE runtime lives for the whole run.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
