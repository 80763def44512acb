#include "editor/GRLedBar.h"

GRLedBar::GRLedBar (const tolo::MeterValues& meterValues, ChannelCount numChannels)
    : LedBar (meterValues, std::move (numChannels), tolo::LedMeterModel::Kind::gainReduction)
{
}
