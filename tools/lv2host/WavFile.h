#pragma once

#include <string>
#include <vector>

namespace tolo::lv2host
{
    /** Writes equally long channels as a 32-bit float WAV file. Returns false when the file
        cannot be written. */
    bool writeFloatWav (const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate);
}
