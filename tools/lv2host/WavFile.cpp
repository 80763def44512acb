/*
 * Writes a RIFF/WAVE file of 32-bit IEEE float samples: a header of fmt, fact and data chunks with
 * every number little-endian, then the channels interleaved frame by frame. The length of channel
 * 0 sets the frame count.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace tolo::lv2host
{
    namespace
    {
        // WAV is little-endian whatever the machine is, so every number goes out byte by byte.
        void put16 (std::ostream& out, uint32_t value)
        {
            const char bytes[] { (char) (value & 0xff), (char) ((value >> 8) & 0xff) };
            out.write (bytes, 2);
        }

        void put32 (std::ostream& out, uint32_t value)
        {
            put16 (out, value & 0xffff);
            put16 (out, value >> 16);
        }
    }

    bool writeFloatWav (const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate)
    {
        if (channels.empty() || sampleRate <= 0)
            return false;

        const auto numChannels = (uint32_t) channels.size();
        const auto frames = (uint32_t) channels[0].size();
        const uint32_t bytesPerFrame = 4 * numChannels;
        const uint32_t dataBytes = frames * bytesPerFrame;

        std::ofstream out (path, std::ios::binary | std::ios::trunc);

        if (! out)
            return false;

        out.write ("RIFF", 4);
        // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk (8 + 16),
        // the fact chunk (8 + 4) and the data chunk (8 + dataBytes); one second of stereo at 48000
        // Hz gives 4 + 24 + 12 + 8 + 384000.
        put32 (out, 4 + (8 + 16) + (8 + 4) + (8 + dataBytes));
        out.write ("WAVE", 4);

        out.write ("fmt ", 4);
        put32 (out, 16);
        put16 (out, 3); // IEEE float
        put16 (out, numChannels);
        put32 (out, (uint32_t) sampleRate);
        // Byte rate is frames per second times bytes per frame, e.g. 48000 * 8 = 384000 for
        // stereo.
        put32 (out, (uint32_t) sampleRate * bytesPerFrame);
        put16 (out, bytesPerFrame);
        put16 (out, 32);

        // Non-PCM formats carry a fact chunk with the frame count.
        out.write ("fact", 4);
        put32 (out, 4);
        put32 (out, frames);

        out.write ("data", 4);
        put32 (out, dataBytes);

        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            for (const auto& channel : channels)
            {
                uint32_t bits = 0;
                // Copying the float's bits into an integer lets put32 write them in little-endian
                // order.
                std::memcpy (&bits, &channel[frame], sizeof bits);
                put32 (out, bits);
            }
        }

        return static_cast<bool> (out.flush());
    }
}
