#pragma once

#include "core/ParameterIDs.h"
#include <array>
#include <utility>

/** Every host parameter's default in its own units (a choice's index, 0 or 1 for a switch):
    the parameter layout, the engine's fallback for a missing parameter and the conversions of
    old presets all take them from here. */
namespace tolo::ParamDefault
{
    inline constexpr float bypass = 0.0f;
    inline constexpr float inputGain = 0.0f;
    inline constexpr float outputGain = 0.0f;
    inline constexpr float attack = 25.0f;
    inline constexpr float release = 100.0f;
    inline constexpr float ratio = 2.0f; // 4:1
    inline constexpr float threshold = -10.0f;
    inline constexpr float safeLimiterMode = 1.0f; // Safe
    inline constexpr float kneeType = 1.0f; // Soft
    inline constexpr float dualMono = 0.0f;
    inline constexpr float releaseShape = 0.0f;
    inline constexpr float mode = 0.0f; // Classic
    inline constexpr float sidechainHpf = 0.0f; // off
    inline constexpr float sidechainLpf = 0.0f;
    inline constexpr float mix = 1.0f;
    inline constexpr float evenSaturation = 0.0f;
    inline constexpr float oddSaturation = 0.0f;
    inline constexpr float inputTransformer = 1.0f;
    inline constexpr float outputTransformer = 1.0f;

    /** Every parameter ID with its default, in the order hosts list the parameters. */
    inline constexpr std::array<std::pair<const char*, float>, 19> all {
        {
            { ParamID::bypass, bypass },
            { ParamID::inputGain, inputGain },
            { ParamID::outputGain, outputGain },
            { ParamID::attack, attack },
            { ParamID::release, release },
            { ParamID::ratio, ratio },
            { ParamID::threshold, threshold },
            { ParamID::safeLimiterMode, safeLimiterMode },
            { ParamID::kneeType, kneeType },
            { ParamID::dualMono, dualMono },
            { ParamID::releaseShape, releaseShape },
            { ParamID::mode, mode },
            { ParamID::sidechainHpf, sidechainHpf },
            { ParamID::sidechainLpf, sidechainLpf },
            { ParamID::mix, mix },
            { ParamID::evenSaturation, evenSaturation },
            { ParamID::oddSaturation, oddSaturation },
            { ParamID::inputTransformer, inputTransformer },
            { ParamID::outputTransformer, outputTransformer },
        }
    };
}
