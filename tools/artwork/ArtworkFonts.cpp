/*
 * Loads the four typefaces from files in the order of the four slots, returning false at the first
 * path that cannot be read, is empty or yields no typeface; slots filled before the failure stay
 * set.
 */
#include "ArtworkFonts.h"

namespace tolo::artwork
{
    bool ArtworkFonts::load (const juce::StringArray& paths)
    {
        if (paths.size() != 4)
            return false;

        juce::Typeface::Ptr* slots[] = { &light, &medium, &bold, &jostBlack };

        for (int i = 0; i < 4; ++i)
        {
            juce::MemoryBlock data;

            if (! juce::File (paths[i]).loadFileAsData (data) || data.isEmpty())
                return false;

            *slots[i] = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

            if (*slots[i] == nullptr)
                return false;
        }

        return true;
    }
}
