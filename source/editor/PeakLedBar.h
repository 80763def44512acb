#pragma once

#include "editor/LedBar.h"

/** The output peak meter: LEDs filling upwards from -50 dBFS, green near the top and a red
    LED at -0.5 dBFS. */
class PeakLedBar : public LedBar
{
public:
    PeakLedBar (tolo::MeterValues& meterValues, ChannelCount numChannels);
};
