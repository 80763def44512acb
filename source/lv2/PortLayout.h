#pragma once

#include <cstdint>

/** Where each of Tolo's LV2 ports sits. The plug-in, its UI and the description hosts read all
    take the indices from here. The audio ports keep the indices earlier builds gave them, so a
    host's saved connections still fit; each host parameter is an input control port, in the
    order hosts list the parameters. */
namespace tolo::lv2::PortLayout
{
    inline constexpr uint32_t numChannels = 2;
    inline constexpr uint32_t firstAudioInput = 0;
    inline constexpr uint32_t firstAudioOutput = firstAudioInput + numChannels;

    inline constexpr uint32_t numParameters = 19;
    inline constexpr uint32_t firstParameter = firstAudioOutput + numChannels;

    /** The delay the plug-in adds, in frames (an output control port). */
    inline constexpr uint32_t latency = firstParameter + numParameters;
    /** The host's own bypass: 0 passes the input through untouched. */
    inline constexpr uint32_t enabled = latency + 1;
    /** Non-zero while the host renders faster than real time. */
    inline constexpr uint32_t freeWheeling = enabled + 1;
    /** An atom sequence out, carrying state:StateChanged when something the host cannot see
        changed (a preset's name, the A/B slots, the editor's flags). */
    inline constexpr uint32_t notify = freeWheeling + 1;

    inline constexpr uint32_t numPorts = notify + 1;

    constexpr bool isParameter (uint32_t port) noexcept { return port >= firstParameter && port < firstParameter + numParameters; }
    constexpr int parameterIndexOf (uint32_t port) noexcept { return (int) (port - firstParameter); }
    constexpr uint32_t portOfParameter (int parameterIndex) noexcept { return firstParameter + (uint32_t) parameterIndex; }
}
