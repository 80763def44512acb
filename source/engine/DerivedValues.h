#pragma once

#include "engine/BlockParameters.h"
#include "engine/ColourStages.h"
#include "engine/EngineSmoothers.h"

namespace tolo
{
    /** Values the stages need every sample, computed from the smoothed controls. */
    struct DerivedValues
    {
        float releaseActivation = 1.0f;
        float compressionEven = 1.0f;
        float compressionOdd = 1.0f;
        float attackAsymmetry = 0.2f;
        float massCoefficient = 0.0f;
        float pushTrim = 1.0f; // -10 dB at full PUSH
        float glowTrim = 1.0f; // -12 dB at full GLOW
        float vintageTrim = 1.0f; // -3 dB at full vintage amount
        float smashTrim = 1.0f; // -3 dB at full SMASH
        ColourStages::PushDrive pushDrive;
        ColourStages::GlowDrive glowDrive;
    };

    DerivedValues computeDerivedValues (const EngineSmoothers::SmoothedValues& smoothed, float vintageAmount,
                                        const BlockTuning& tuning, float sampleRate) noexcept;
}
