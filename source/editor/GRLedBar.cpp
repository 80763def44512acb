/*
 * Builds the gain-reduction meter by handing LedBar the gainReduction meter kind.
 */
#include "editor/GRLedBar.h"

GRLedBar::GRLedBar (tolo::MeterValues& meterValues, ChannelCount numChannels)
    : LedBar (meterValues, std::move (numChannels), tolo::LedMeterModel::Kind::gainReduction)
{
}
