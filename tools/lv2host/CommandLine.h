#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tolo::lv2host
{
    struct CommandLine
    {
        std::string uri;
        int passes = 5; // timed passes after the untimed ones
        std::vector<std::pair<std::string, double>> settings; // --set NAME=VALUE, in order
        bool check = false;
        bool list = false;
        bool values = false;
        int instances = 0; // further instances whose memory is measured
        bool keepDenormals = false;
        bool help = false;
        double sineHz = 0.0; // --sine HZ; 0 plays the demo groove
        std::string wavPath;
        std::string saveStatePath, restoreStatePath;
        std::string presetLabel; // --preset LABEL
    };

    /** Parses the arguments after the program name. Throws HostError (usage) on a bad one. */
    CommandLine parseCommandLine (const std::vector<std::string>& arguments);

    extern const char* const usageText;
}
