/*
 * Each host parameter's ID as a string constant, shared by the parameter layout and the default
 * table. The spellings mix styles ("Bypass", "inputGain", "MOD", "HPF_SC") and are compared
 * exactly, so code refers to them only through these constants. A constant's own name need not
 * match its text: `mode` is "MOD" and `inputTransformer` is "TRAFO1".
 */
#pragma once

/** The host parameter IDs. They are case-sensitive and stored in saved projects and presets,
    so they never change spelling. */
namespace tolo::ParamID
{
    inline constexpr const char* bypass = "Bypass";
    inline constexpr const char* inputGain = "inputGain";
    inline constexpr const char* outputGain = "outputGain";
    inline constexpr const char* attack = "Attack";
    inline constexpr const char* release = "Release";
    inline constexpr const char* ratio = "ratio";
    inline constexpr const char* threshold = "threshold";
    inline constexpr const char* safeLimiterMode = "SafeLimiterMode";
    inline constexpr const char* kneeType = "kneeType";
    inline constexpr const char* dualMono = "DualMono";
    inline constexpr const char* releaseShape = "ReleaseShape";
    inline constexpr const char* mode = "MOD";
    inline constexpr const char* sidechainHpf = "HPF_SC";
    inline constexpr const char* sidechainLpf = "LPF_SC";
    inline constexpr const char* mix = "Mix";
    inline constexpr const char* evenSaturation = "EvenSaturation";
    inline constexpr const char* oddSaturation = "OddSaturation";
    inline constexpr const char* inputTransformer = "TRAFO1";
    inline constexpr const char* outputTransformer = "TRAFO2";
}
