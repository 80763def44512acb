#include "GRLedBar.h"

GRLedBar::GRLedBar (ToloAudioProcessor& owner)
    : LedBar (owner, tolo::LedMeterModel::Kind::gainReduction)
{
}
