#pragma once

#include <array>

/** How large the editor's window is drawn, in percent of its designed 832 x 480 size. */
namespace tolo::WindowScale
{
    inline constexpr std::array<int, 4> choices { 100, 125, 150, 200 };
    inline constexpr int defaultPercent = 100;

    constexpr bool isChoice (int percent) noexcept
    {
        for (const auto choice : choices)
            if (choice == percent)
                return true;

        return false;
    }
}
