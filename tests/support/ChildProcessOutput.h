#pragma once

#include <juce_core/juce_core.h>

namespace tolo::test
{
    /** Runs a command and returns what it printed (standard output and error together), or
        "could not start ..." when it did not start. Waits for it to end, so no finished child
        is left behind. */
    inline juce::String outputOf (const juce::StringArray& command, int timeoutMs = 30000)
    {
        juce::ChildProcess child;

        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return "could not start " + command[0];

        auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (timeoutMs);
        return output;
    }

    /** Runs a tool that reports "key: value" lines and collects them. */
    inline juce::StringPairArray reportOf (const juce::StringArray& command)
    {
        juce::StringPairArray report;

        for (const auto& line : juce::StringArray::fromLines (outputOf (command)))
            if (line.contains (": "))
                report.set (line.upToFirstOccurrenceOf (": ", false, false), line.fromFirstOccurrenceOf (": ", false, false));

        return report;
    }
}
