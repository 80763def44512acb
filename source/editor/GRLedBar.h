#pragma once

#include "editor/LedBar.h"

/** The gain-reduction meter: amber LEDs filling downwards from 0.5 dB to 28 dB of reduction. */
class GRLedBar : public LedBar
{
public:
    GRLedBar (tolo::MeterValues& meterValues, ChannelCount numChannels);
};
