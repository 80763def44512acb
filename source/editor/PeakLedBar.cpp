/*
 * Builds the output peak meter as an LedBar of the peak kind.
 */
#include "editor/PeakLedBar.h"

PeakLedBar::PeakLedBar (tolo::MeterValues& meterValues, ChannelCount numChannels)
    : LedBar (meterValues, std::move (numChannels), tolo::LedMeterModel::Kind::peak)
{
}
