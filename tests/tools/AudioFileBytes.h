#pragma once

#include <juce_core/juce_core.h>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

/** WAV and AIFF files built byte by byte, so a test can give a reader exactly the header it
    means: lengths the file cannot hold, absurd channel counts and rates, unusual encodings. */
namespace tolo::test::audiofile
{
    class Bytes
    {
    public:
        Bytes& id (const char* fourCharacters)
        {
            out.write (fourCharacters, 4);
            return *this;
        }

        Bytes& u8 (juce::uint32 v) { return put ({ (juce::uint8) v }); }
        Bytes& le16 (juce::uint32 v) { return put ({ (juce::uint8) v, (juce::uint8) (v >> 8) }); }
        Bytes& le32 (juce::uint32 v) { return put ({ (juce::uint8) v, (juce::uint8) (v >> 8), (juce::uint8) (v >> 16), (juce::uint8) (v >> 24) }); }
        Bytes& le64 (juce::uint64 v) { return le32 ((juce::uint32) v).le32 ((juce::uint32) (v >> 32)); }
        Bytes& be16 (juce::uint32 v) { return put ({ (juce::uint8) (v >> 8), (juce::uint8) v }); }
        Bytes& be32 (juce::uint32 v) { return put ({ (juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8) v }); }

        Bytes& raw (const juce::MemoryBlock& block)
        {
            out.write (block.getData(), block.getSize());
            return *this;
        }

        /** AIFF's 80-bit extended float; zero for anything not above zero. */
        Bytes& extended (double value)
        {
            if (! (value > 0.0))
                return be16 (0).be32 (0).be32 (0);

            int exponent = 0;
            const auto fraction = std::frexp (value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
            const auto mantissa = (juce::uint64) std::ldexp (fraction, 64);
            return be16 ((juce::uint32) (exponent - 1 + 16383)).be32 ((juce::uint32) (mantissa >> 32)).be32 ((juce::uint32) mantissa);
        }

        juce::MemoryBlock block() const { return out.getMemoryBlock(); }

    private:
        Bytes& put (std::initializer_list<juce::uint8> values)
        {
            for (auto v : values)
                out.writeByte ((char) v);

            return *this;
        }

        juce::MemoryOutputStream out;
    };

    /** Interleaved samples stored as a file would hold them: integers scaled so that 1.0 is
        full scale (8-bit unsigned when asked), or 32-bit floats. */
    inline juce::MemoryBlock encode (const std::vector<float>& interleaved, int bits, bool floatingPoint, bool littleEndian,
                                     bool unsignedBytes = false)
    {
        Bytes bytes;

        for (const auto value : interleaved)
        {
            juce::uint32 raw = 0;

            if (floatingPoint)
            {
                std::memcpy (&raw, &value, 4);
            }
            else
            {
                const auto fullScale = std::ldexp (1.0, bits - 1);
                const auto level = juce::jlimit (-fullScale, fullScale - 1.0, std::round ((double) value * fullScale));
                raw = (juce::uint32) (juce::int64) level + (unsignedBytes ? 128u : 0u);
            }

            const auto numBytes = floatingPoint ? 4 : bits / 8;

            for (int i = 0; i < numBytes; ++i)
            {
                const auto shift = 8 * (littleEndian ? i : numBytes - 1 - i);
                bytes.u8 (raw >> shift);
            }
        }

        return bytes.block();
    }

    /** Gives a header with(): a copy with one field changed, as in
        WavHeader().with (&WavHeader::numChannels, 1u). */
    template<typename Header>
    struct OneFieldChanged
    {
        template<typename Field, typename Value>
        Header with (Field Header::*field, Value value) const
        {
            auto copy = static_cast<const Header&> (*this);
            copy.*field = value;
            return copy;
        }
    };

    struct WavHeader : OneFieldChanged<WavHeader>
    {
        const char* form = "RIFF"; // "RF64" keeps the real data size in a ds64 chunk
        juce::uint32 formatTag = 1; // 1 integer, 3 float
        bool extensible = false; // WAVE_FORMAT_EXTENSIBLE, with formatTag in its GUID
        juce::uint32 numChannels = 2;
        juce::uint32 sampleRate = 48000;
        juce::uint32 bitsPerSample = 16;
        std::optional<juce::uint32> blockAlign; // default: channels * bytes per sample
        std::optional<juce::uint32> formatChunkSize; // default: what the format chunk holds
        std::optional<juce::uint32> dataChunkSize; // default: the payload's size (all ones for RF64)
        std::optional<juce::uint64> ds64DataSize; // RF64 only; default: the payload's size
        bool oddChunkBeforeData = false; // a 3-byte chunk and its pad byte before the audio
        bool chunkAfterData = false; // a LIST chunk after the audio
        bool omitFormat = false;
        bool omitData = false;
    };

    inline juce::MemoryBlock makeWav (const WavHeader& h, const juce::MemoryBlock& payload)
    {
        Bytes b;
        const auto is64 = juce::String (h.form) != "RIFF";
        b.id (h.form).le32 (is64 ? 0xffffffffu : (juce::uint32) (payload.getSize() + 36)).id ("WAVE");

        if (is64)
            b.id ("ds64").le32 (28).le64 (payload.getSize() + 36).le64 (h.ds64DataSize.value_or (payload.getSize())).le64 (0).le32 (0);

        if (! h.omitFormat)
        {
            const auto bytesPerSample = (h.bitsPerSample + 7) / 8;
            const auto blockAlign = h.blockAlign.value_or (h.numChannels * bytesPerSample);
            b.id ("fmt ").le32 (h.formatChunkSize.value_or (h.extensible ? 40u : 16u));
            b.le16 (h.extensible ? 0xfffeu : h.formatTag).le16 (h.numChannels).le32 (h.sampleRate);
            b.le32 (h.sampleRate * blockAlign).le16 (blockAlign).le16 (h.bitsPerSample);

            if (h.extensible)
            {
                const juce::uint8 tail[] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
                b.le16 (22).le16 (h.bitsPerSample).le32 (3).le32 (h.formatTag).raw (juce::MemoryBlock (tail, sizeof (tail)));
            }
        }

        if (h.oddChunkBeforeData)
            b.id ("junk").le32 (3).le16 (0x0101).le16 (0x0001); // three bytes and the pad byte

        if (! h.omitData)
            b.id ("data").le32 (h.dataChunkSize.value_or (is64 ? 0xffffffffu : (juce::uint32) payload.getSize())).raw (payload);

        if (h.chunkAfterData)
            b.id ("LIST").le32 (4).id ("INFO");

        return b.block();
    }

    struct AiffHeader : OneFieldChanged<AiffHeader>
    {
        bool compressedForm = false; // AIFC, with a compression type
        const char* compression = "NONE";
        juce::uint32 numChannels = 2;
        std::optional<juce::uint32> numFrames; // default: what the payload holds
        juce::uint32 bitsPerSample = 16;
        double sampleRate = 48000.0;
        std::optional<juce::uint32> soundChunkSize; // default: the payload's size and 8
        juce::uint32 soundOffset = 0;
    };

    inline juce::MemoryBlock makeAiff (const AiffHeader& h, const juce::MemoryBlock& payload)
    {
        const auto bytesPerFrame = juce::jmax (1u, h.numChannels * ((h.bitsPerSample + 7) / 8));
        const auto commonSize = h.compressedForm ? 24u : 18u;

        Bytes b;
        b.id ("FORM").be32 ((juce::uint32) (4 + 8 + commonSize + 8 + 8 + payload.getSize())).id (h.compressedForm ? "AIFC" : "AIFF");
        b.id ("COMM").be32 (commonSize).be16 (h.numChannels);
        b.be32 (h.numFrames.value_or ((juce::uint32) (payload.getSize() / bytesPerFrame))).be16 (h.bitsPerSample).extended (h.sampleRate);

        if (h.compressedForm)
            b.id (h.compression).be16 (0); // an empty name, padded

        b.id ("SSND").be32 (h.soundChunkSize.value_or ((juce::uint32) payload.getSize() + 8)).be32 (h.soundOffset).be32 (0).raw (payload);
        return b.block();
    }
}
