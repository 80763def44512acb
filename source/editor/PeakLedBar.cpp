#include "PeakLedBar.h"

PeakLedBar::PeakLedBar (ToloAudioProcessor& owner)
    : LedBar (owner, tolo::LedMeterModel::Kind::peak)
{
}
