#pragma once

#include "editor/LedMeterModel.h"
#include "engine/MeterValues.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** A stereo column pair of 14 round LEDs that takes the engine's held meter values every 16 ms
    (the furthest since the last look, so no block's peak slips between two looks), with
    ballistics and soft brightness easing; the boundary LED can be partly lit.
    GRLedBar and PeakLedBar choose what it shows. */
class LedBar : public juce::Component,
               private juce::Timer
{
public:
    /** How many output channels there are now; with one, both columns show it. */
    using ChannelCount = std::function<int()>;

    ~LedBar() override;

    float getLevel (int channel) const noexcept { return level[(size_t) channel]; }
    float getBrightness (int channel, int led) const noexcept { return brightness[(size_t) channel][(size_t) led]; }

    /** The lit colour of LED i. */
    juce::Colour ledColour (int led) const;

    void paint (juce::Graphics& g) override;

protected:
    LedBar (tolo::MeterValues& meterValues, ChannelCount numChannels, tolo::LedMeterModel::Kind meterKind);

private:
    /** One poll: read, detect a stalled engine, smooth, ease the LEDs. */
    void timerCallback() override;
    float takeHeld (int channel);
    juce::Rectangle<float> ledBounds (int channel, int led) const;

    /** Paints every LED unlit and lit in its colour, at the display's pixel scale; painting
        then only copies these pictures. */
    void renderLedImages (float scale);

    struct LedPicture
    {
        juce::Image unlit, lit;
        juce::AffineTransform placement;
        juce::Rectangle<int> area;
    };

    tolo::MeterValues& meters;
    ChannelCount channelCount;
    const tolo::LedMeterModel::Kind kind;
    int lastCounter = 0;
    int staleTicks = 0;
    std::array<float, 2> lastTaken {};
    std::array<float, 2> level {};
    std::array<std::array<float, tolo::LedMeterModel::numLeds>, 2> brightness {};
    std::array<std::array<LedPicture, tolo::LedMeterModel::numLeds>, 2> ledPictures;
    float picturesScale = 0.0f;
    juce::Point<int> picturesSize { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedBar)
};
