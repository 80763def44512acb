#pragma once

#include "LevelTrace.h"
#include <juce_graphics/juce_graphics.h>

namespace tolo::render
{
    /** What the report says about the render besides the curves. */
    struct ReportCaption
    {
        juce::String title; // usually the input's name
        juce::String settings; // e.g. "4:1, threshold -10 dB, attack 25 ms, release 100 ms"
        float thresholdDb = -10.0f;
        float deepestGainReductionDb = 0.0f;
        float averageGainReductionDb = 0.0f;
    };

    /** Draws the render as a picture: input and output level over time with the threshold,
        and the gain reduction below them, on dB scales with a time axis. */
    juce::Image drawLevelReport (const LevelTrace& trace, const ReportCaption& caption, int width = 1600, int height = 900);

    /** Draws the report and writes it as PNG into the stream; returns an error message or empty. */
    juce::String writeLevelReport (juce::OutputStream& out, const LevelTrace& trace, const ReportCaption& caption);
}
