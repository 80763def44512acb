/*
 * Reads WAV (RIFF, RF64, BW64) and AIFF or AIFF-C audio into float buffers, writes WAV or AIFF
 * output through JUCE's audio writers, and checks output paths before rendering.
 * AudioFileReader::open opens the path as a regular file, sorts it by its 12-byte head, walks its
 * chunks into a HeaderClaims, and lets checkClaims turn those claims into an AudioFileFormat;
 * read() then decodes by offset in blocks of framesPerRead frames, with nextFrame as its position.
 * AudioFileWriter checks the target, opens a FileReplacementStream and lets a JUCE writer encode
 * into it through StreamReference. finish() completes the header, and commit() then moves the
 * written file over the target.
 */
#include "AudioFiles.h"
#include "state/SafeFileRead.h"
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolo::render
{
    using juce::int64;
    using juce::uint16;
    using juce::uint32;
    using juce::uint64;
    using juce::uint8;
    using Encoding = AudioFileFormat::Encoding;

    /** The opened input: a regular file read by offset. */
    struct AudioFileReader::Source
    {
        // -1 means nothing is open; the destructor closes only a descriptor that open() returned.
        int descriptor = -1;
        // Taken once from fstat at open; the chunk walks and checkClaims measure against it, and
        // read() finds out by short reads if the file later shrinks.
        int64 size = 0;
        // Only the file name, not the path, so messages built from it stay short.
        juce::String name; // for messages

        ~Source()
        {
            if (descriptor >= 0)
                ::close (descriptor);
        }

        /** Up to numBytes from the offset; fewer only at the end of the file or on an error. */
        int64 readAt (int64 offset, void* into, size_t numBytes) const
        {
            // pread may return fewer bytes than asked, so the loop keeps asking until all have
            // come; reading 10 bytes at 4 bytes before the end returns 4.
            size_t done = 0;

            while (done < numBytes)
            {
                // pread leaves no shared file position, so each call stands alone and the offset
                // is advanced by hand with what has arrived.
                const auto got = ::pread (descriptor, static_cast<char*> (into) + done, numBytes - done, (off_t) (offset + (int64) done));

                // An interrupted call is retried; end of file (0) or any other error stops, and
                // the caller compares the count with what it wanted.
                if (got < 0 && errno == EINTR)
                    continue;

                if (got <= 0)
                    break;

                done += (size_t) got;
            }

            return (int64) done;
        }
    };

    namespace
    {
        // Bounds each chunk walk, so a file made of endless small chunks fails with a message
        // instead of being scanned to its end.
        constexpr int maxChunksBeforeAudio = 4096;
        // Block size for read(); the decode buffer holds this many frames, so a frame of 6 bytes
        // gives a 24576-byte buffer.
        constexpr int framesPerRead = 4096;

        // The little- and big-endian readers assemble bytes by hand so the result is the same on
        // any host; le16 of 0x34 0x12 is 0x1234. Each needs 2, 4 or 8 readable bytes.
        uint16 le16 (const uint8* p) { return (uint16) (p[0] | (p[1] << 8)); }
        uint32 le32 (const uint8* p) { return (uint32) p[0] | ((uint32) p[1] << 8) | ((uint32) p[2] << 16) | ((uint32) p[3] << 24); }
        uint64 le64 (const uint8* p) { return (uint64) le32 (p) | ((uint64) le32 (p + 4) << 32); }
        uint16 be16 (const uint8* p) { return (uint16) ((p[0] << 8) | p[1]); }
        uint32 be32 (const uint8* p) { return ((uint32) p[0] << 24) | ((uint32) p[1] << 16) | ((uint32) p[2] << 8) | (uint32) p[3]; }
        // Compares exactly four bytes; the id needs no terminator in the buffer.
        bool isId (const uint8* p, const char* id) { return std::memcmp (p, id, 4) == 0; }

        /** AIFF's 80-bit extended float: sign, 15-bit exponent, 64-bit mantissa. */
        double readExtended (const uint8* p)
        {
            // The sign bit is masked off here and applied at the end; the mantissa keeps its
            // explicit integer bit.
            const auto exponent = ((p[0] & 0x7f) << 8) | p[1];
            uint64 mantissa = 0;

            for (int i = 2; i < 10; ++i)
                mantissa = (mantissa << 8) | p[i];

            // An all-ones exponent is returned as NaN, which fails checkClaims' range test and is
            // reported as no valid sample rate.
            if (exponent == 0x7fff)
                return std::numeric_limits<double>::quiet_NaN();

            // value = mantissa × 2^(exponent − 16383 − 63); for 44100 Hz the exponent is 16398 and
            // the mantissa 44100 × 2^48, giving 44100 × 2^48 × 2^−48 = 44100.
            const auto value = std::ldexp ((double) mantissa, exponent - 16383 - 63);
            return (p[0] & 0x80) != 0 ? -value : value;
        }

        /** A four-character code as text, with anything unprintable as hex. */
        juce::String describeCode (const uint8* p)
        {
            juce::String text;

            // Printable ASCII stays as it is and any other byte becomes \x with two hex digits, so
            // byte 1 shows as \x01.
            for (int i = 0; i < 4; ++i)
                text += (p[i] >= 32 && p[i] < 127) ? juce::String::charToString ((juce::juce_wchar) p[i])
                                                   : "\\x" + juce::String::toHexString ((int) p[i]).paddedLeft ('0', 2);

            return text;
        }

        juce::String describeRate (double rate)
        {
            // Whole rates print without a fraction (48000.0 as 48000); the 1e12 bound keeps the
            // int64 cast in range, and infinity or NaN fail it and print as they are.
            if (std::abs (rate) < 1.0e12 && rate == std::floor (rate))
                return juce::String ((int64) rate);

            return juce::String (rate);
        }

        // Called only after S_ISREG has failed, to say what the path is instead.
        juce::String describeFileType (mode_t mode)
        {
            if (S_ISDIR (mode))
                return "it is a folder";
            if (S_ISFIFO (mode))
                return "it is a pipe (FIFO), not a regular file";
            if (S_ISCHR (mode) || S_ISBLK (mode))
                return "it is a device, not a regular file";
            if (S_ISSOCK (mode))
                return "it is a socket, not a regular file";
            return "it is not a regular file";
        }

        /** Opens a file for reading only when it is a regular file. The open does not wait (a FIFO
            would block an ordinary open until something writes to it) and the type is checked on
            the opened file itself, so nothing can put another kind of file in its place between
            the check and the reading. */
        std::unique_ptr<AudioFileReader::Source> openRegularFile (const juce::File& file, juce::String& error)
        {
            const auto path = file.getFullPathName();
            // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer;
            // O_CLOEXEC keeps the descriptor out of any child process.
            const auto descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

            if (descriptor < 0)
            {
                // errno is saved before building strings, which may change it.
                const auto reason = errno;
                error = "cannot read " + path + ": " + (reason == ENOENT ? juce::String ("no such file") : juce::String (std::strerror (reason)));
                return {};
            }

            // The Source owns the descriptor from here, so its destructor closes it on each early
            // return below.
            auto source = std::make_unique<AudioFileReader::Source>();
            source->descriptor = descriptor;
            source->name = file.getFileName();

            struct stat info
            {
            };

            // The type comes from the open descriptor, not from the path, so it describes the very
            // file that will be read.
            if (::fstat (descriptor, &info) != 0)
            {
                error = "cannot read " + path + ": " + juce::String (std::strerror (errno));
                return {};
            }

            if (! S_ISREG (info.st_mode))
            {
                error = "cannot read " + path + ": " + describeFileType (info.st_mode);
                return {};
            }

            ::fcntl (descriptor, F_SETFL, ::fcntl (descriptor, F_GETFL) & ~O_NONBLOCK);
            // The size fixes the bounds for all later offsets; blocking mode was restored just
            // before, for the reads that follow.
            source->size = (int64) info.st_size;
            return source;
        }

        /** What a header says, before it is checked against the file. */
        struct HeaderClaims
        {
            // kind and audioChunk only name things in checkClaims' messages; readAiffChunks
            // replaces the WAV defaults.
            const char* kind = "WAV"; // for messages
            const char* audioChunk = "data";
            // Zero stays until a format or COMM chunk sets it, and checkClaims refuses zero
            // channels or bits.
            uint32 numChannels = 0;
            double sampleRate = 0.0;
            uint32 bitsPerSample = 0;
            Encoding encoding = Encoding::signedInteger;
            bool littleEndian = true;
            // When present, it must equal the frame size the format works out, or the file is
            // refused.
            std::optional<uint32> bytesPerFrame; // WAV states it (block align); AIFF does not
            // Empty means no audio chunk was found, which checkClaims reports by the chunk's name.
            std::optional<int64> dataOffset; // where the audio chunk's frames start
            uint64 dataBytes = 0; // the audio chunk's length
            // When present, it decides the frame count instead of dataBytes divided by the frame
            // size.
            std::optional<uint64> numFrames; // AIFF states the frame count; WAV gives bytes
        };

        // Compared with bytes 26 to 39 of an extensible format chunk; on a match the two bytes at
        // 24 stand as the tag, otherwise the tag stays 0xfffe and is refused as unknown.
        const uint8 standardSubFormatTail[] { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

        /** Reads a "fmt " chunk; an error message, or empty. */
        juce::String readWavFormat (const AudioFileReader::Source& file, int64 body, uint64 size, HeaderClaims& claims)
        {
            const auto unusable = file.name + " is not a usable WAV file: ";

            // 16 bytes hold the tag, channels, rate, byte rate, block align and bits that are read
            // below.
            if (size < 16)
                return unusable + "its format chunk is too short";

            // Zeroed and read to at most 40 bytes; the rest of a longer chunk is ignored.
            uint8 fmt[40] {};
            const auto wanted = (size_t) juce::jmin<uint64> (size, sizeof (fmt));

            if (file.readAt (body, fmt, wanted) != (int64) wanted)
                return file.name + " is truncated: its format chunk is cut short";

            // Offsets 0, 2, 4, 12 and 14 give tag, channels, rate, block align and bits; the byte
            // rate at 8 is not used.
            auto tag = (uint32) le16 (fmt);
            claims.numChannels = le16 (fmt + 2);
            claims.sampleRate = (double) le32 (fmt + 4);
            claims.bytesPerFrame = le16 (fmt + 12);
            claims.bitsPerSample = le16 (fmt + 14);

            // WAVE_FORMAT_EXTENSIBLE names the real format in a GUID whose first bytes are its tag.
            if (tag == 0xfffe)
            {
                // An extensible chunk needs all 40 bytes to reach the subformat bytes compared
                // below.
                if (wanted < 40)
                    return unusable + "its extensible format chunk is too short";

                tag = std::memcmp (fmt + 26, standardSubFormatTail, sizeof (standardSubFormatTail)) == 0 ? le16 (fmt + 24) : 0xfffe;
            }

            // Tag 3 is taken as float, only at 32 bits; tag 1 as integer PCM; every other tag is
            // refused.
            if (tag == 3)
            {
                if (claims.bitsPerSample != 32)
                    return juce::String (claims.bitsPerSample) + "-bit float WAV is not supported: convert to 32-bit float or 24-bit";

                claims.encoding = Encoding::floatingPoint;
                return {};
            }

            if (tag != 1)
                return file.name + " holds compressed or unknown audio (WAV format 0x" + juce::String::toHexString ((int) tag).paddedLeft ('0', 4)
                       + "), which Tolo does not read: convert it to PCM or 32-bit float";

            // Samples of 8 bits or fewer are stored unsigned, wider ones signed; decodeFrames
            // scales each way.
            claims.encoding = claims.bitsPerSample <= 8 ? Encoding::unsignedInteger : Encoding::signedInteger;
            return {};
        }

        /** Walks a RIFF, RF64 or BW64 file's chunks up to its audio; an error message, or empty. */
        juce::String readWavChunks (const AudioFileReader::Source& file, bool is64BitForm, HeaderClaims& claims)
        {
            // The ds64 length is kept for a later data chunk whose own size field is all ones.
            std::optional<uint64> ds64DataBytes;
            auto sawFormat = false;
            // Offset 12 skips the id, size and form type that open() has already checked.
            int64 position = 12;

            // A chunk is looked at only if its whole 8-byte header lies inside the file.
            for (int chunk = 0; position + 8 <= file.size; ++chunk)
            {
                if (chunk == maxChunksBeforeAudio)
                    return file.name + " is not a usable WAV file: no audio within its first " + juce::String (maxChunksBeforeAudio) + " chunks";

                uint8 header[8];

                if (file.readAt (position, header, 8) != 8)
                    break;

                const auto body = position + 8;
                uint64 size = le32 (header + 4);

                // The 64-bit data length is read from bytes 8 to 15 of the ds64 body; it is only
                // taken from a 64-bit form with at least 16 bytes.
                if (isId (header, "ds64") && is64BitForm && size >= 16)
                {
                    uint8 sizes[16];

                    if (file.readAt (body, sizes, 16) == 16)
                        ds64DataBytes = le64 (sizes + 8);
                }
                else if (isId (header, "fmt "))
                {
                    // A bad format chunk ends the walk at once with its message.
                    if (auto problem = readWavFormat (file, body, size, claims); problem.isNotEmpty())
                        return problem;

                    sawFormat = true;
                }
                else if (isId (header, "data"))
                {
                    // A 64-bit file keeps the real length in its ds64 chunk and all ones here.
                    if (is64BitForm && size == 0xffffffff)
                    {
                        if (! ds64DataBytes)
                            return file.name + " is not a usable RF64 file: it has no ds64 chunk giving the audio's length";

                        size = *ds64DataBytes;
                    }

                    // A data chunk met before the format chunk is kept and the walk goes on; a
                    // later data chunk replaces it.
                    claims.dataOffset = body;
                    claims.dataBytes = size;

                    // The walk stops only once both chunks have been seen, so chunks after the
                    // audio are never read.
                    if (sawFormat)
                        break;
                }

                // Nothing after a chunk that runs past the end can be read.
                if (size > (uint64) (file.size - body))
                    break;

                // Chunks are padded to even length: size 5 at body 20 puts the next header at 26.
                // The check above keeps body + size within the file, so the sum cannot overflow.
                position = body + (int64) size + (int64) (size & 1);
            }

            // A file whose data chunk came but no format chunk is refused here, before its claims
            // are checked.
            if (! sawFormat)
                return file.name + " is not a usable WAV file: it has no format chunk";

            return {};
        }

        /** Walks an AIFF or AIFF-C file's chunks up to its audio; an error message, or empty. */
        juce::String readAiffChunks (const AudioFileReader::Source& file, bool isCompressedForm, HeaderClaims& claims)
        {
            const auto unusable = file.name + " is not a usable AIFF file: ";
            // AIFF data is big-endian unless an AIFF-C 'sowt' type says otherwise below.
            claims.kind = "AIFF";
            claims.audioChunk = "SSND";
            claims.littleEndian = false;

            auto sawCommon = false;
            int64 position = 12;

            for (int chunk = 0; position + 8 <= file.size; ++chunk)
            {
                if (chunk == maxChunksBeforeAudio)
                    return unusable + "no audio within its first " + juce::String (maxChunksBeforeAudio) + " chunks";

                uint8 header[8];

                if (file.readAt (position, header, 8) != 8)
                    break;

                const auto body = position + 8;
                // AIFF sizes are big-endian, unlike WAV's.
                const uint64 size = be32 (header + 4);

                if (isId (header, "COMM"))
                {
                    // 18 bytes hold channels (2), frame count (4), bits (2) and the 10-byte rate.
                    if (size < 18)
                        return unusable + "its COMM chunk is too short";

                    // 22 bytes add AIFF-C's four-character compression type at offset 18.
                    uint8 common[22] {};
                    const auto wanted = (size_t) juce::jmin<uint64> (size, sizeof (common));

                    if (file.readAt (body, common, wanted) != (int64) wanted)
                        return file.name + " is truncated: its COMM chunk is cut short";

                    claims.numChannels = be16 (common);
                    claims.numFrames = be32 (common + 2);
                    claims.bitsPerSample = be16 (common + 6);
                    claims.sampleRate = readExtended (common + 8);

                    // Plain AIFF, or an AIFF-C COMM chunk too short to hold a type, keeps
                    // big-endian integer samples.
                    if (isCompressedForm && wanted >= 22)
                    {
                        const auto* type = common + 18;

                        if (isId (type, "sowt"))
                        {
                            claims.littleEndian = true;
                        }
                        else if (isId (type, "fl32") || isId (type, "FL32"))
                        {
                            // A fl32 type forces 32 bits whatever the chunk states, so the frame
                            // size matches the stored floats.
                            claims.encoding = Encoding::floatingPoint;
                            claims.bitsPerSample = 32;
                        }
                        else if (isId (type, "fl64") || isId (type, "FL64"))
                        {
                            return "64-bit float AIFF is not supported: convert to 32-bit float or 24-bit";
                        }
                        else if (! (isId (type, "NONE") || isId (type, "twos") || isId (type, "in24") || isId (type, "in32")))
                        {
                            return file.name + " holds compressed audio (AIFF-C '" + describeCode (type)
                                   + "'), which Tolo does not read: convert it to PCM or 32-bit float";
                        }
                    }

                    sawCommon = true;
                }
                else if (isId (header, "SSND"))
                {
                    uint8 offsets[8];

                    // The body starts with a 4-byte offset and a 4-byte block size; only the
                    // offset is used.
                    if (size < 8 || file.readAt (body, offsets, 8) != 8)
                        return unusable + "its SSND chunk is too short";

                    const uint64 offset = be32 (offsets);

                    // size is at least 8 here, so size − 8 cannot wrap; with size 1008 and offset
                    // 0 the audio starts at body + 8 and is 1000 bytes long.
                    if (offset > size - 8)
                        return unusable + "its SSND chunk starts its audio beyond its own end";

                    claims.dataOffset = body + 8 + (int64) offset;
                    claims.dataBytes = size - 8 - offset;

                    if (sawCommon)
                        break;
                }

                // As in the WAV walk, a chunk running past the end stops the walk.
                if (size > (uint64) (file.size - body))
                    break;

                position = body + (int64) size + (int64) (size & 1);
            }

            // AIFF has no stated frame size, so the COMM chunk alone defines the format.
            if (! sawCommon)
                return unusable + "it has no COMM chunk";

            return {};
        }

        /** Checks what the header says against Tolo's limits and against what the file can hold. */
        juce::String checkClaims (const HeaderClaims& claims, const AudioFileReader::Source& file, AudioFileFormat& format)
        {
            const auto& name = file.name;

            // Only one or two channels pass, which is why read() has room for two channel
            // pointers.
            if (claims.numChannels < 1 || claims.numChannels > 2)
                return name + " has " + juce::String (claims.numChannels) + " channels: Tolo takes mono or stereo";

            if (claims.bitsPerSample < 1 || claims.bitsPerSample > 32)
                return name + " has " + juce::String (claims.bitsPerSample) + "-bit samples, which Tolo does not read: convert it to 16, 24 or 32-bit";

            // Written as a negated range so a NaN rate, for which every comparison is false, is
            // refused too.
            if (! (claims.sampleRate >= minSampleRate && claims.sampleRate <= maxSampleRate))
                return name + (std::isfinite (claims.sampleRate) ? " has a sample rate of " + describeRate (claims.sampleRate) + " Hz" : juce::String (" has no valid sample rate"))
                       + ": Tolo renders " + describeRate (minSampleRate) + " to " + describeRate (maxSampleRate) + " Hz";

            format.numChannels = (int) claims.numChannels;
            // Bits round up to whole bytes: 24 bits take 3 bytes, 12 bits take 2, 20 bits take 3.
            format.bytesPerSample = (int) (claims.bitsPerSample + 7) / 8;
            format.sampleRate = claims.sampleRate;
            format.encoding = claims.encoding;
            format.littleEndian = claims.littleEndian;

            const auto frameBytes = (uint64) format.bytesPerFrame();

            // A WAV's stated block align must equal the frame size worked out from channels and
            // bits.
            if (claims.bytesPerFrame && *claims.bytesPerFrame != frameBytes)
                return name + " is not a usable " + claims.kind + " file: its frame size of " + juce::String (*claims.bytesPerFrame)
                       + " bytes does not fit " + juce::String (claims.numChannels) + " channels of " + juce::String (claims.bitsPerSample) + " bits";

            if (! claims.dataOffset)
                return name + " is not a usable " + claims.kind + " file: it has no " + claims.audioChunk + " chunk";

            const auto offset = *claims.dataOffset;
            // Zero when the audio is said to start at or past the end of the file.
            const auto bytesInFile = offset < file.size ? (uint64) (file.size - offset) : 0;
            // AIFF gives frames; for WAV, 48000 bytes at 4 bytes per frame claim 12000 frames.
            const auto claimed = claims.numFrames ? *claims.numFrames : claims.dataBytes / frameBytes;
            // Only whole frames both inside the chunk and inside the file count, so a chunk longer
            // than the file counts only what is there.
            const auto held = juce::jmin (bytesInFile, claims.dataBytes) / frameBytes;

            // The claimed count is clamped to int64's range only for printing.
            if (claimed > held)
                return name + " is truncated: the header claims " + juce::String ((int64) juce::jmin<uint64> (claimed, (uint64) std::numeric_limits<int64>::max()))
                       + " frames, the file holds " + juce::String ((int64) held);

            // Checked after truncation so a cut-short file gets the truncation message instead.
            if (claimed == 0)
                return name + " holds no audio (0 frames)";

            format.dataOffset = offset;
            format.numFrames = (int64) claimed;
            return {};
        }

        template<typename DecodeSample>
        void deinterleave (const uint8* bytes, int numFrames, int numChannels, int bytesPerSample, float* const* channels,
                           DecodeSample decode)
        {
            // Samples are stored frame by frame with channels interleaved, so bytes advances one
            // sample at a time across channels.
            for (int frame = 0; frame < numFrames; ++frame)
                for (int ch = 0; ch < numChannels; ++ch, bytes += bytesPerSample)
                    channels[ch][frame] = decode (bytes);
        }

        /** Stored frames to floats, integers scaled so full scale is 1. */
        void decodeFrames (const AudioFileFormat& format, const uint8* bytes, int numFrames, float* const* channels)
        {
            const auto little = format.littleEndian;
            // Each case passes only its own per-sample decoder; the loop and layout are shared.
            const auto run = [&] (auto decode)
            { deinterleave (bytes, numFrames, format.numChannels, format.bytesPerSample, channels, decode); };

            if (format.encoding == Encoding::floatingPoint)
            {
                run ([little] (const uint8* p)
                     {
                         // The bits are copied with memcpy into a float instead of cast, so the
                         // stored value is kept bit for bit.
                         const auto bits = little ? le32 (p) : be32 (p);
                         float value;
                         std::memcpy (&value, &bits, sizeof (value));
                         return value; });
                return;
            }

            if (format.encoding == Encoding::unsignedInteger)
            {
                // Unsigned 8-bit: 0 gives −1, 128 gives 0 and 255 gives about 0.992.
                run ([] (const uint8* p)
                     { return ((float) p[0] - 128.0f) * (1.0f / 128.0f); });
                return;
            }

            switch (format.bytesPerSample)
            {
                case 1:
                    run ([] (const uint8* p)
                         { return (float) (juce::int8) p[0] * (1.0f / 128.0f); });
                    break;
                case 2:
                    run ([little] (const uint8* p)
                         { return (float) (juce::int16) (little ? le16 (p) : be16 (p)) * (1.0f / 32768.0f); });
                    break;
                case 3:
                    run ([little] (const uint8* p)
                         {
                             const auto raw = little ? (uint32) p[0] | ((uint32) p[1] << 8) | ((uint32) p[2] << 16)
                                                     : ((uint32) p[0] << 16) | ((uint32) p[1] << 8) | (uint32) p[2];
                             // Shifting left by 8 and back sign-extends the 24-bit value: 0xFFFFFF
                             // becomes −1 and then −1/8388608.
                             return (float) ((juce::int32) (raw << 8) >> 8) * (1.0f / 8388608.0f); });
                    break;
                default:
                    // Four-byte samples are scaled in double before narrowing to float;
                    // bytesPerSample is 1 to 4 after checkClaims.
                    run ([little] (const uint8* p)
                         { return (float) ((double) (juce::int32) (little ? le32 (p) : be32 (p)) * (1.0 / 2147483648.0)); });
                    break;
            }
        }

        bool isAiffName (const juce::File& file)
        {
            // Goes by extension only; it picks the writer, the default bit depth and the AIFF
            // limits.
            return file.hasFileExtension ("aif;aiff");
        }

        /** Lets JUCE's audio writers, which delete the stream they are given, write into a stream
            that belongs to a FileReplacementStream. */
        class StreamReference : public juce::OutputStream
        {
        public:
            // Holds a reference, so destroying this wrapper leaves the target stream, owned by the
            // FileReplacementStream, in place.
            explicit StreamReference (juce::OutputStream& streamToUse) : target (streamToUse) {}

            void flush() override { target.flush(); }
            bool setPosition (int64 newPosition) override { return target.setPosition (newPosition); }
            int64 getPosition() override { return target.getPosition(); }
            bool write (const void* data, size_t numBytes) override { return target.write (data, numBytes); }

        private:
            juce::OutputStream& target;
        };
    }

    //==============================================================================
    AudioFileReader::Opened AudioFileReader::open (const juce::File& file)
    {
        // Each failure returns this result with error set and no reader.
        Opened result;
        auto source = openRegularFile (file, result.error);

        if (source == nullptr)
            return result;

        // Zeroed, so a file shorter than 12 bytes fails the complete test and matches no id.
        uint8 head[12] {};
        const auto complete = source->readAt (0, head, sizeof (head)) == (int64) sizeof (head);
        // WAV needs WAVE at offset 8 under one of three ids; AIFF needs FORM with AIFF or AIFC.
        const auto isWav = complete && isId (head + 8, "WAVE") && (isId (head, "RIFF") || isId (head, "RF64") || isId (head, "BW64"));
        const auto isAiff = complete && isId (head, "FORM") && (isId (head + 8, "AIFF") || isId (head + 8, "AIFC"));

        if (! isWav && ! isAiff)
        {
            result.error = "cannot read " + file.getFullPathName() + ": not a WAV or AIFF file" + (source->size == 0 ? " (it is empty)" : "");
            return result;
        }

        HeaderClaims claims;
        // Any WAV id other than RIFF (RF64, BW64) is read as a 64-bit form that may use ds64.
        auto problem = isWav ? readWavChunks (*source, ! isId (head, "RIFF"), claims)
                             : readAiffChunks (*source, isId (head + 8, "AIFC"), claims);

        AudioFileFormat format;
        format.container = isWav ? AudioFileFormat::Container::wav : AudioFileFormat::Container::aiff;

        // The claims are checked only after a clean walk, and the check fills in the format.
        if (problem.isEmpty())
            problem = checkClaims (claims, *source, format);

        if (problem.isNotEmpty())
        {
            result.error = problem;
            return result;
        }

        // The content decides how the file is read; a name that says otherwise is worth a word.
        if (isWav && isAiffName (file))
            result.note = source->name + " holds WAV audio though its name says AIFF: reading it as WAV";
        else if (isAiff && file.hasFileExtension ("wav;wave"))
            result.note = source->name + " holds AIFF audio though its name says WAV: reading it as AIFF";

        // The reader takes over the Source, and with it the open descriptor.
        result.reader.reset (new AudioFileReader (std::move (source), format));
        return result;
    }

    // The byte buffer holds one block of framesPerRead frames, reused by each read().
    AudioFileReader::AudioFileReader (std::unique_ptr<Source> sourceToUse, const AudioFileFormat& formatToUse)
        : source (std::move (sourceToUse)),
          format (formatToUse),
          bytes ((size_t) framesPerRead * (size_t) formatToUse.bytesPerFrame())
    {
    }

    AudioFileReader::~AudioFileReader() = default;

    // Reads exactly the destination's sample count from nextFrame on, or nothing if that many are
    // not left.
    juce::String AudioFileReader::read (juce::AudioBuffer<float>& destination)
    {
        const auto numFrames = destination.getNumSamples();
        jassert (destination.getNumChannels() >= format.numChannels);

        if (numFrames > getFramesLeft())
            return "cannot read " + juce::String (numFrames) + " frames from " + source->name + ": only "
                   + juce::String (getFramesLeft()) + " are left";

        const auto frameBytes = format.bytesPerFrame();

        for (int done = 0; done < numFrames;)
        {
            // At most framesPerRead frames per pass, to fit the byte buffer.
            const auto frames = juce::jmin (numFrames - done, framesPerRead);
            const auto numBytes = (size_t) frames * (size_t) frameBytes;

            // Each block's offset is computed from nextFrame, so consecutive calls carry on where
            // the last stopped.
            if (source->readAt (format.dataOffset + nextFrame * frameBytes, bytes.get(), numBytes) != (int64) numBytes)
                return source->name + " ended early at frame " + juce::String (nextFrame)
                       + ": it became shorter while it was being read, or cannot be read any more";

            // Two slots suffice because checkClaims allows at most stereo.
            float* channels[2] {};

            for (int ch = 0; ch < format.numChannels; ++ch)
                channels[ch] = destination.getWritePointer (ch, done);

            decodeFrames (format, bytes.get(), frames, channels);

            // A value that is not a number would spread through every later sample the
            // compressor computes.
            if (format.encoding == Encoding::floatingPoint)
                for (int ch = 0; ch < format.numChannels; ++ch)
                    for (int i = 0; i < frames; ++i)
                        if (! std::isfinite (channels[ch][i]))
                            return source->name + " holds a sample that is not a finite number (frame " + juce::String (nextFrame + i)
                                   + "): fix or re-export the file";

            // nextFrame moves only after a whole block is decoded and checked; on a later error,
            // earlier blocks stay written in the destination.
            done += frames;
            nextFrame += frames;
        }

        return {};
    }

    //==============================================================================
    AudioFileWriter::AudioFileWriter (const juce::File& targetFile, int numChannels, double sampleRate, int bitsPerSample)
        : target (targetFile)
    {
        // Path and bit checks run before anything is created, so a refused target is never
        // touched.
        error = checkAudioOutput (target, bitsPerSample);

        if (error.isEmpty())
            error = checkWritableTarget (target);

        if (error.isNotEmpty())
            return;

        // From here output goes to the FileReplacementStream, not straight to the target.
        file = std::make_unique<FileReplacementStream> (target);

        if (! file->openedOk())
        {
            // finish() on a stream that failed to open gives the reason.
            error = describeWriteProblem (file->finish(), target);
            return;
        }

        std::unique_ptr<juce::AudioFormat> format;

        // The writer is chosen by extension, as defaultBitsFor and checkAudioOutput assume.
        if (isAiffName (target))
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        // Owned here until the writer exists, so a failed creation frees it on return.
        auto stream = std::make_unique<StreamReference> (file->getStream());
        encoder.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

        if (encoder == nullptr)
        {
            error = "cannot write " + target.getFullPathName() + ": " + juce::String (bitsPerSample) + "-bit " + format->getFormatName()
                    + " with " + juce::String (numChannels) + " channels at " + describeRate (sampleRate) + " Hz is not possible";
            return;
        }

        // Ownership passes only after success; the JUCE writer deletes the wrapper, which leaves
        // the real stream alone.
        stream.release(); // the encoder owns it now
    }

    // The encoder is reset here so its header is finished while the file's stream is still there.
    AudioFileWriter::~AudioFileWriter()
    {
        // The encoder writes its header into the file's stream as it goes.
        encoder.reset();
    }

    juce::String AudioFileWriter::write (const juce::AudioBuffer<float>& block)
    {
        // Without an encoder the constructor's error, if any, is returned again.
        if (encoder == nullptr)
            return error.isNotEmpty() ? error : "cannot write " + target.getFullPathName();

        if (encoder->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
            return {};

        // The stream knows why (a full disk, a size limit).
        const auto problem = describeWriteProblem (file->finish(), target);
        return problem.isNotEmpty() ? problem : "writing " + target.getFullPathName() + " failed";
    }

    juce::String AudioFileWriter::finish()
    {
        // A writer that never started returns its constructor error, or nothing if no file was
        // opened.
        if (file == nullptr || error.isNotEmpty())
            return error;

        // Resetting the encoder makes it write its final header into the stream before the file is
        // finished.
        encoder.reset(); // completes the header
        return describeWriteProblem (file->finish(), target);
    }

    juce::String AudioFileWriter::commit()
    {
        // Moves the output over the target only after finish() reports no problem.
        if (auto problem = finish(); problem.isNotEmpty())
            return problem;

        return describeWriteProblem (file->commit(), target);
    }

    //==============================================================================
    int defaultBitsFor (const juce::File& output)
    {
        // AIFF defaults to 24 bits because checkAudioOutput refuses 32-bit AIFF; WAV defaults to
        // 32.
        return isAiffName (output) ? 24 : 32;
    }

    juce::String checkAudioOutput (const juce::File& output, int bitsPerSample)
    {
        // Only .wav, .aif and .aiff pass, matching the writers chosen by extension.
        if (! output.hasFileExtension ("wav;aif;aiff"))
        {
            const auto extension = output.getFileExtension();
            return "cannot write " + output.getFullPathName() + ": tolo-render writes WAV (.wav) or AIFF (.aif, .aiff) files"
                   + (extension.isEmpty() ? juce::String (", and the name has no extension") : ", not " + extension);
        }

        if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
            return "cannot write " + juce::String (bitsPerSample) + "-bit audio: --bits must be 16, 24 or 32";

        if (isAiffName (output) && bitsPerSample == 32)
            return "32-bit AIFF is not supported (" + output.getFileName() + "): use --bits 24 or --bits 16, or a .wav output for 32-bit float";

        return {};
    }

    juce::String checkAudioOutputLength (const juce::File& output, int numChannels, int bitsPerSample, juce::int64 numFrames)
    {
        // JUCE's AIFF writer stops short of the 32-bit chunk sizes' end.
        constexpr uint64 largestAiffAudio = 0xfff00000;
        // Audio bytes are frames × channels × bytes per sample: 720,000,000 stereo 24-bit frames
        // make 4.32e9 bytes, past the limit, reported as 4.0 GB.
        const auto bytes = (uint64) numFrames * (uint64) numChannels * (uint64) (bitsPerSample / 8);

        // Only AIFF is limited here; WAV passes whatever its length.
        if (isAiffName (output) && bytes >= largestAiffAudio)
            return "cannot write " + output.getFullPathName() + ": " + juce::String ((double) bytes / (1024.0 * 1024.0 * 1024.0), 1)
                   + " GB of audio do not fit in an AIFF file (at most 4 GB): use a .wav output";

        return {};
    }

    juce::String checkWritableTarget (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        // A folder at the path can never be replaced by the output.
        if (file.isDirectory())
            return "cannot write " + path + ": it is a folder";

        const auto folder = file.getParentDirectory();

        // The parent must be an existing folder; the message says whether it is missing or
        // something else.
        if (! folder.isDirectory())
            return "cannot write " + path + ": the folder " + folder.getFullPathName()
                   + (folder.exists() ? " is not a folder" : " does not exist");

        // Replacing a device or a pipe by a regular file would be worse than refusing.
        if (file.exists() && ! isRegularFile (file))
            return "cannot write " + path + ": it is not a regular file";

        // Writing and searching the folder is needed to create the output there.
        if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
            return "cannot write " + path + ": the folder is not writable";

        return {};
    }

    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // Equal paths settle it without touching the filesystem.
        if (a == b)
            return true;

        // stat follows links, so two paths to one file give the same device and inode.
        const auto identify = [] (const juce::File& file, struct stat& info)
        { return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0; };

        struct stat first
        {
        }, second {};

        // When both exist they are the same file only if device and inode match; otherwise each
        // file's name and folder identity are compared.
        if (identify (a, first) && identify (b, second))
            return first.st_dev == second.st_dev && first.st_ino == second.st_ino;

        // A file that is not there yet is the same as another of its name in the same folder.
        return a.getFileName() == b.getFileName()
               && identify (a.getParentDirectory(), first) && identify (b.getParentDirectory(), second)
               && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    juce::String describeWriteProblem (const FileReplacement& result, const juce::File& file)
    {
        const auto path = file.getFullPathName();
        // The stream's detail, when it has one, follows a colon.
        const auto reason = result.detail.isNotEmpty() ? ": " + result.detail : juce::String();

        switch (result.outcome)
        {
            // A replaced outcome means success and gives an empty message, as every caller
            // expects.
            case FileReplacement::Outcome::replaced: return {};
            case FileReplacement::Outcome::cannotOpenTemporaryFile: return "cannot write " + path + reason;
            case FileReplacement::Outcome::writeFailed: return "writing " + path + " failed" + reason;
            case FileReplacement::Outcome::cannotMoveOverTarget: return "cannot replace " + path + reason;
        }

        // Reached only for an outcome value outside the listed ones.
        return "cannot write " + path;
    }
}
