/*
 * Turns oversampling settings into button captions and steps them round fixed cycles. factorText
 * serves both captions. step finds the current value in whichever cycle it is given and moves one
 * place either way, wrapping at both ends.
 */
#include "editor/OversamplingChoice.h"
#include "engine/OversamplingSettings.h"
#include <algorithm>
#include <array>

namespace OversamplingChoice
{
    namespace
    {
        using tolo::OversamplingSettings;

        juce::String factorText (int factor)
        {
            // A factor of 1 or less reads OFF. Any higher factor is its number followed by a sign
            // encoded in UTF-8.
            return factor <= 1 ? juce::String ("OFF") : juce::String (factor) + juce::String::fromUTF8 ("\xc3\x97");
        }

        template<size_t size>
        int step (const std::array<int, size>& cycle, int value, int direction)
        {
            const auto found = std::find (cycle.begin(), cycle.end(), value);
            // A value not found in the cycle counts as the first entry. Adding the size keeps a
            // backward step non-negative: in the five-entry render cycle, index 0 with direction
            // -1 gives (0 - 1 + 5) % 5 = 4, the last entry.
            const auto index = found == cycle.end() ? 0 : (int) (found - cycle.begin());
            return cycle[(size_t) ((index + direction + (int) size) % (int) size)];
        }
    }

    juce::String liveText (int factor)
    {
        return "LIVE " + factorText (factor);
    }

    juce::String renderText (int factorOrSameAsLive)
    {
        return "RENDER " + (factorOrSameAsLive == OversamplingSettings::sameAsLive ? juce::String ("= LIVE") : factorText (factorOrSameAsLive));
    }

    int nextLive (int factor, int direction)
    {
        return step (OversamplingSettings::factors, factor, direction);
    }

    int nextRender (int factorOrSameAsLive, int direction)
    {
        using S = OversamplingSettings;
        constexpr std::array<int, 5> cycle { S::sameAsLive, S::factors[0], S::factors[1], S::factors[2], S::factors[3] };
        return step (cycle, factorOrSameAsLive, direction);
    }
}
