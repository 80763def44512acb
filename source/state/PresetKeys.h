#pragma once

/** The preset references every part of Tolo speaks: a category and a name ("Factory/Default",
    "User/My Take"), or a bare name. */
namespace tolo::PresetKeys
{
    /** The default preset without a category: what a slot shows when no factory default exists. */
    inline constexpr const char* defaultKey = "Default";
    inline constexpr const char* factoryDefaultKey = "Factory/Default";
    inline constexpr const char* factoryPrefix = "Factory/";
    inline constexpr const char* userPrefix = "User/";
}
