/*
 * Checks the audio file layer used for rendering: reading WAV and AIFF files, refusing files it
 * cannot use, writing outputs, recognising the same file through links, and the level trace. Input
 * files are built byte by byte with the header helpers, written into a temporary folder of the
 * fixture's own with put, and read back with readAudioFile or AudioFileReader. Each table-driven
 * test runs every row under SCOPED_TRACE, so a failure names its row. Errors are matched on a
 * substring, so the exact wording can grow without breaking the tests. The writer tests also
 * compare the folder's names before and after, to show that nothing was made or left behind.
 */
#include "AudioFileBytes.h"
#include "WholeAudioFiles.h"
#include "LevelTrace.h"
#include "support/ScopedTestHome.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <future>

using namespace tolo::render;
using namespace tolo::test::audiofile;

namespace
{
    // Each test gets its own folder, so tests in parallel processes never see each other's files.
    class AudioFileTest : public ::testing::Test
    {
    protected:
        juce::File folder = tolo::test::makeTemporaryFolder ("tolo-audio-files");

        // SetUp stops the test at once if the folder is not there; TearDown removes it together
        // with everything the test left in it.
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        // Writes the bytes under the given name and returns the file, so a row can go straight to
        // a reader.
        juce::File put (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            const auto file = folder.getChildFile (name);

            // (JUCE deletes a file given no bytes to hold.)
            if (bytes.isEmpty())
                EXPECT_TRUE (file.create());
            else
                EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

            return file;
        }

        // Sorted names, hidden files included, for before-and-after comparisons.
        juce::StringArray namesInFolder() const { return tolo::test::namesIn (folder); }
    };

    // Three stereo frames that every encoding below holds exactly.
    const std::vector<float> frames { 0.5f, -0.5f, 0.25f, -1.0f, 0.0f, 0.75f };

    // Frame by frame, channels within each frame, matching the layout of frames: a 2 × 3 buffer
    // gives L0, R0, L1, R1, L2, R2.
    std::vector<float> interleavedSamples (const juce::AudioBuffer<float>& audio)
    {
        std::vector<float> values;

        for (int n = 0; n < audio.getNumSamples(); ++n)
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                values.push_back (audio.getSample (ch, n));

        return values;
    }
}

//==============================================================================
TEST_F (AudioFileTest, EveryPlainEncodingIsReadExactly)
{
    struct Row
    {
        const char* name;
        juce::MemoryBlock bytes;
        double sampleRate;
    };

    // Signed integer encodings in either byte order; floats are 32-bit little-endian.
    const auto le = [] (int bits)
    { return encode (frames, bits, false, true); };
    const auto be = [] (int bits)
    { return encode (frames, bits, false, false); };
    const auto floats = encode (frames, 32, true, true);

    const WavHeader wav;
    const auto wavFloat = wav.with (&WavHeader::formatTag, 3u).with (&WavHeader::bitsPerSample, 32u);
    const AiffHeader aiff;
    // AIFC differs from AIFF by its compression type field.
    const auto aifc = aiff.with (&AiffHeader::compressedForm, true);

    // Four filler bytes ahead of the big-endian frames. With soundOffset 4 the reader must skip
    // them. numFrames is set to 3 because the default would be 16 bytes / 4 bytes per frame = 4
    // frames.
    juce::MemoryBlock offsetPayload ("pad!", 4);
    offsetPayload.append (be (16).getData(), be (16).getSize());

    // Every value in frames is a multiple of 0.25, so even 8 bits hold it exactly: 0.75 × 128 =
    // 96. The 8-bit WAV is encoded unsigned, the 8-bit AIFF signed. "sowt" holds little-endian
    // samples and "fl32" big-endian floats.
    const Row rows[] {
        { "8-bit.wav", makeWav (wav.with (&WavHeader::bitsPerSample, 8u), encode (frames, 8, false, true, true)), 48000.0 },
        { "16-bit.wav", makeWav (wav, le (16)), 48000.0 },
        { "24-bit.wav", makeWav (wav.with (&WavHeader::bitsPerSample, 24u), le (24)), 48000.0 },
        { "32-bit.wav", makeWav (wav.with (&WavHeader::bitsPerSample, 32u), le (32)), 48000.0 },
        { "float.wav", makeWav (wavFloat, floats), 48000.0 },
        { "extensible-24.wav", makeWav (wav.with (&WavHeader::bitsPerSample, 24u).with (&WavHeader::extensible, true), le (24)), 48000.0 },
        { "extensible-float.wav", makeWav (wavFloat.with (&WavHeader::extensible, true), floats), 48000.0 },
        { "rf64.wav", makeWav (wav.with (&WavHeader::form, "RF64"), le (16)), 48000.0 },
        { "chunks-around-the-audio.wav", makeWav (wav.with (&WavHeader::oddChunkBeforeData, true).with (&WavHeader::chunkAfterData, true).with (&WavHeader::sampleRate, 44100u), le (16)), 44100.0 },
        { "8-bit.aiff", makeAiff (aiff.with (&AiffHeader::bitsPerSample, 8u), be (8)), 48000.0 },
        { "16-bit.aiff", makeAiff (aiff, be (16)), 48000.0 },
        { "24-bit.aiff", makeAiff (aiff.with (&AiffHeader::bitsPerSample, 24u).with (&AiffHeader::sampleRate, 96000.0), be (24)), 96000.0 },
        { "32-bit.aiff", makeAiff (aiff.with (&AiffHeader::bitsPerSample, 32u), be (32)), 48000.0 },
        { "little-endian.aifc", makeAiff (aifc.with (&AiffHeader::compression, "sowt"), le (16)), 48000.0 },
        { "float.aifc", makeAiff (aifc.with (&AiffHeader::compression, "fl32").with (&AiffHeader::bitsPerSample, 32u), encode (frames, 32, true, false)), 48000.0 },
        { "offset-audio.aiff", makeAiff (aiff.with (&AiffHeader::soundOffset, 4u).with (&AiffHeader::numFrames, 3u), offsetPayload), 48000.0 },
    };

    // Each row must load without error, at its own rate, as stereo, and back to exactly the values
    // written.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto loaded = readAudioFile (put (row.name, row.bytes));
        ASSERT_EQ (loaded.error, juce::String());
        EXPECT_EQ (loaded.sampleRate, row.sampleRate);
        EXPECT_EQ (loaded.samples.getNumChannels(), 2);
        EXPECT_EQ (interleavedSamples (loaded.samples), frames);
    }
}

TEST_F (AudioFileTest, HeadersTheFileCannotBackAreRefusedWithOneReason)
{
    // One stereo 16-bit frame is 4 bytes; oneSecond holds 96000 values, so 48000 frames.
    const auto fourBytes = encode ({ 0.5f, 0.5f }, 16, false, true);
    const auto oneSecond = encode (std::vector<float> (96000, 0.25f), 16, false, true);

    const WavHeader wav;
    const AiffHeader aiff;
    const auto aifc = aiff.with (&AiffHeader::compressedForm, true);

    // The header says 2000 values, which is 1000 frames. Cutting the file to its 44-byte header
    // (12 RIFF, 24 format, 8 data) plus 10 frames of 4 bytes leaves 10 frames behind it.
    auto cut = makeWav (wav, encode (std::vector<float> (2000, 0.25f), 16, false, true));
    cut.setSize (44 + 10 * 4);

    const auto withNaN = std::vector<float> { 0.5f, 0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN() };
    const auto wavFloat = wav.with (&WavHeader::formatTag, 3u).with (&WavHeader::bitsPerSample, 32u);

    // Frame counts follow from bytes over 4 bytes per frame: 0x7fffffff / 4 = 536870911, 100 MB /
    // 4 = 26214400, and 2^40 / 4 = 274877906944. In the short-sound-chunk row, 12 bytes minus the
    // chunk's 8-byte offset and block fields leave 4 bytes, which is 1 frame, even though the
    // payload holds 48000 frames.
    const std::tuple<const char*, juce::MemoryBlock, const char*> rows[] {
        { "claims-2-GB.wav", makeWav (wav.with (&WavHeader::dataChunkSize, 0x7fffffffu), fourBytes),
          "claims-2-GB.wav is truncated: the header claims 536870911 frames, the file holds 1" },
        { "claims-100-MB.wav", makeWav (wav.with (&WavHeader::dataChunkSize, 100u * 1024 * 1024), oneSecond),
          "is truncated: the header claims 26214400 frames, the file holds 48000" },
        { "rf64-claims-a-terabyte.wav", makeWav (wav.with (&WavHeader::form, "RF64").with (&WavHeader::ds64DataSize, juce::uint64 (1) << 40), fourBytes),
          "is truncated: the header claims 274877906944 frames, the file holds 1" },
        { "2147483648-frames.aiff", makeAiff (aiff.with (&AiffHeader::numFrames, 0x80000000u), fourBytes),
          "is truncated: the header claims 2147483648 frames, the file holds 1" },
        { "4294967295-frames.aiff", makeAiff (aiff.with (&AiffHeader::numFrames, 0xffffffffu), fourBytes),
          "is truncated: the header claims 4294967295 frames, the file holds 1" },
        { "sound-chunk-shorter-than-frames.aiff", makeAiff (aiff.with (&AiffHeader::numFrames, 10u).with (&AiffHeader::soundChunkSize, 12u), oneSecond),
          "the header claims 10 frames, the file holds 1" },
        { "cut-short.wav", cut, "cut-short.wav is truncated: the header claims 1000 frames, the file holds 10" },
        { "65535-channels.wav", makeWav (wav.with (&WavHeader::numChannels, 65535u).with (&WavHeader::blockAlign, 0xffffu), fourBytes),
          "has 65535 channels: Tolo takes mono or stereo" },
        { "no-channels.wav", makeWav (wav.with (&WavHeader::numChannels, 0u), fourBytes), "has 0 channels" },
        { "float-64.wav", makeWav (wav.with (&WavHeader::formatTag, 3u).with (&WavHeader::bitsPerSample, 64u), fourBytes),
          "64-bit float WAV is not supported: convert to 32-bit float or 24-bit" },
        { "float-64.aifc", makeAiff (aifc.with (&AiffHeader::compression, "fl64").with (&AiffHeader::bitsPerSample, 64u), fourBytes),
          "64-bit float AIFF is not supported: convert to 32-bit float or 24-bit" },
        { "48-bit.wav", makeWav (wav.with (&WavHeader::bitsPerSample, 48u), fourBytes), "has 48-bit samples" },
        { "1-hz.aiff", makeAiff (aiff.with (&AiffHeader::sampleRate, 1.0), fourBytes),
          "1-hz.aiff has a sample rate of 1 Hz: Tolo renders 8000 to 384000 Hz" },
        { "0-hz.wav", makeWav (wav.with (&WavHeader::sampleRate, 0u), fourBytes), "has a sample rate of 0 Hz: Tolo renders 8000 to 384000 Hz" },
        { "4-GHz.wav", makeWav (wav.with (&WavHeader::sampleRate, 0xffffffffu), fourBytes), "has a sample rate of 4294967295 Hz" },
        { "mu-law.wav", makeWav (wav.with (&WavHeader::formatTag, 7u).with (&WavHeader::bitsPerSample, 8u), fourBytes),
          "holds compressed or unknown audio (WAV format 0x0007)" },
        { "mu-law.aifc", makeAiff (aifc.with (&AiffHeader::compression, "ulaw"), fourBytes), "holds compressed audio (AIFF-C 'ulaw')" },
        { "frame-size.wav", makeWav (wav.with (&WavHeader::blockAlign, 3u), fourBytes), "its frame size of 3 bytes does not fit 2 channels of 16 bits" },
        { "no-data.wav", makeWav (wav.with (&WavHeader::omitData, true), fourBytes), "is not a usable WAV file: it has no data chunk" },
        { "no-format.wav", makeWav (wav.with (&WavHeader::omitFormat, true), fourBytes), "is not a usable WAV file: it has no format chunk" },
        { "format-runs-past-the-end.wav", makeWav (wav.with (&WavHeader::formatChunkSize, 0xfffffff0u), fourBytes), "is truncated: its format chunk is cut short" },
        { "no-audio.wav", makeWav (wav, {}), "no-audio.wav holds no audio (0 frames)" },
        { "sound-offset.aiff", makeAiff (aiff.with (&AiffHeader::soundOffset, 1000u), fourBytes), "its SSND chunk starts its audio beyond its own end" },
        { "not-a-number.wav", makeWav (wavFloat, encode (withNaN, 32, true, true)), "holds a sample that is not a finite number (frame 1)" },
        { "text.wav", juce::MemoryBlock ("this is not audio at all", 24), "not a WAV or AIFF file" },
        { "empty.wav", juce::MemoryBlock(), "not a WAV or AIFF file (it is empty)" },
    };

    // Beyond the expected reason, each error must fit on one line. No buffer may exceed the file's
    // byte count, so a header claiming 2^38 frames allocates nothing near that size.
    for (const auto& [name, bytes, message] : rows)
    {
        SCOPED_TRACE (name);
        const auto loaded = readAudioFile (put (name, bytes));
        EXPECT_TRUE (loaded.error.contains (message)) << loaded.error;
        EXPECT_FALSE (loaded.error.containsAnyOf ("\r\n")) << "one line";
        EXPECT_LE ((size_t) loaded.samples.getNumSamples(), bytes.getSize()) << "nothing beyond what the file holds is allocated";
    }
}

// Opening a FIFO for reading can block until a writer appears, so each open runs on another thread
// with a ten-second limit.
TEST_F (AudioFileTest, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    folder.getChildFile ("folder.wav").createDirectory();
    const auto link = folder.getChildFile ("link-to-pipe.wav");
    ASSERT_TRUE (fifo.createSymbolicLink (link, true));

    const std::pair<juce::File, const char*> rows[] {
        { fifo, "it is a pipe (FIFO), not a regular file" },
        { link, "it is a pipe (FIFO), not a regular file" },
        { juce::File ("/dev/zero"), "it is a device, not a regular file" },
        { folder.getChildFile ("folder.wav"), "it is a folder" },
        { folder.getChildFile ("missing.wav"), "no such file" },
    };

    for (const auto& [file, message] : rows)
    {
        SCOPED_TRACE (file.getFullPathName());
        // The row's file is copied into the lambda so the thread owns it.
        auto opening = std::async (std::launch::async, [file = file]
                                   { return AudioFileReader::open (file).error; });

        // If the open is still waiting, a writer opened without blocking on the same FIFO lets it
        // return, so the test ends instead of hanging.
        if (opening.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
        {
            ADD_FAILURE() << "opening waited for a writer";
            const auto writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); // lets it go
            opening.wait();
            ::close (writer);
            continue;
        }

        const auto error = opening.get();
        // Every refusal starts with the path it concerns.
        EXPECT_TRUE (error.startsWith ("cannot read " + file.getFullPathName())) << error;
        EXPECT_TRUE (error.contains (message)) << error;
    }
}

TEST_F (AudioFileTest, ANameThatDisagreesWithTheContentIsReadByContentAndSaidSo)
{
    const auto pcm = encode (frames, 16, false, true);
    // The default headers are used; only the name and the byte order of the content differ. A name
    // that agrees with the content, or has no extension, gives no note.
    const std::tuple<const char*, juce::MemoryBlock, AudioFileFormat::Container, const char*> rows[] {
        { "really-wav.aiff", makeWav ({}, pcm), AudioFileFormat::Container::wav, "holds WAV audio though its name says AIFF: reading it as WAV" },
        { "really-aiff.wav", makeAiff ({}, encode (frames, 16, false, false)), AudioFileFormat::Container::aiff, "holds AIFF audio though its name says WAV: reading it as AIFF" },
        { "plain.wav", makeWav ({}, pcm), AudioFileFormat::Container::wav, "" },
        { "no-extension", makeWav ({}, pcm), AudioFileFormat::Container::wav, "" },
    };

    for (const auto& [name, bytes, container, note] : rows)
    {
        SCOPED_TRACE (name);
        const auto opened = AudioFileReader::open (put (name, bytes));
        ASSERT_NE (opened.reader, nullptr) << opened.error;
        EXPECT_EQ (opened.reader->getFormat().container, container);
        // An expected note and a given note must both be present or both be absent; contains with
        // an empty note is always true.
        EXPECT_EQ (opened.note.isEmpty(), juce::String (note).isEmpty()) << opened.note;
        EXPECT_TRUE (opened.note.contains (note)) << opened.note;

        // The three frames must read back exactly, whichever container the name suggested.
        juce::AudioBuffer<float> audio (2, 3);
        EXPECT_EQ (opened.reader->read (audio), juce::String());
        EXPECT_EQ (interleavedSamples (audio), frames);
    }
}

TEST_F (AudioFileTest, BlocksReadInTurnGiveTheWholeFileAndNothingPastItsEnd)
{
    // 10007 frames is not a multiple of 777: there are 12 full blocks (9324 frames) and then one
    // of 683.
    const auto audio = tolo::test::makeNoise (2, 10007, 0.8f);
    const auto file = folder.getChildFile ("noise.wav");
    ASSERT_EQ (writeAudioFile (file, audio, 48000.0, 32), juce::String());

    auto opened = AudioFileReader::open (file);
    ASSERT_NE (opened.reader, nullptr) << opened.error;
    auto& reader = *opened.reader;
    EXPECT_EQ (reader.getFramesLeft(), 10007);

    juce::AudioBuffer<float> collected (2, 10007);

    for (int start = 0; start < 10007; start += 777)
    {
        const auto length = juce::jmin (777, 10007 - start);
        // Each read fills a view into collected at the next start position.
        juce::AudioBuffer<float> block (collected.getArrayOfWritePointers(), 2, start, length);
        ASSERT_EQ (reader.read (block), juce::String());
    }

    EXPECT_EQ (tolo::test::maxDifference (collected, audio), 0.0f) << "32-bit float is read back bit for bit";
    EXPECT_EQ (reader.getFramesLeft(), 0);

    juce::AudioBuffer<float> more (2, 1);
    // Asking for one frame after the last is an error, not silence.
    EXPECT_TRUE (reader.read (more).contains ("only 0 are left"));

    // A file cut short after it was opened is an error, not a tail of silence.
    auto again = AudioFileReader::open (file);
    ASSERT_NE (again.reader, nullptr);
    // The file is cut to 2000 bytes after the reader opened it, so it holds far fewer than the
    // 10007 frames the header promised.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 2000), 0);
    juce::AudioBuffer<float> everything (2, 10007);
    EXPECT_TRUE (again.reader->read (everything).contains ("ended early")) << "cut while reading";
}

//==============================================================================
TEST_F (AudioFileTest, EveryOutputFormatIsWrittenAsItsNameAndBitsSay)
{
    // A 0.7-peak sine, 4800 frames long, written at each depth and read back.
    const auto audio = tolo::test::makeSine (2, 4800, 48000.0, 440.0f, 0.7f);

    // Integer tolerances are two quantisation steps at that depth; 32-bit is float and must match
    // exactly. "e.AIF" shows that an upper-case extension is still recognised as AIFF.
    const std::tuple<const char*, int, AudioFileFormat::Container, AudioFileFormat::Encoding, int, float> rows[] {
        { "a.wav", 16, AudioFileFormat::Container::wav, AudioFileFormat::Encoding::signedInteger, 2, 2.0f / 32768.0f },
        { "b.wav", 24, AudioFileFormat::Container::wav, AudioFileFormat::Encoding::signedInteger, 3, 2.0f / 8388608.0f },
        { "c.wav", 32, AudioFileFormat::Container::wav, AudioFileFormat::Encoding::floatingPoint, 4, 0.0f },
        { "d.aiff", 16, AudioFileFormat::Container::aiff, AudioFileFormat::Encoding::signedInteger, 2, 2.0f / 32768.0f },
        { "e.AIF", 24, AudioFileFormat::Container::aiff, AudioFileFormat::Encoding::signedInteger, 3, 2.0f / 8388608.0f },
    };

    for (const auto& [name, bits, container, encoding, bytesPerSample, tolerance] : rows)
    {
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        ASSERT_EQ (writeAudioFile (file, audio, 48000.0, bits), juce::String());

        const auto opened = AudioFileReader::open (file);
        ASSERT_NE (opened.reader, nullptr) << opened.error;
        const auto& format = opened.reader->getFormat();
        EXPECT_EQ (format.container, container);
        EXPECT_EQ (format.encoding, encoding);
        EXPECT_EQ (format.bytesPerSample, bytesPerSample);
        EXPECT_EQ (format.numFrames, 4800);

        const auto loaded = readAudioFile (file);
        EXPECT_LE (tolo::test::maxDifference (loaded.samples, audio), tolerance);
    }

    // With no depth given, WAV defaults to 32-bit float and AIFF to 24 bits.
    EXPECT_EQ (defaultBitsFor (folder.getChildFile ("x.wav")), 32);
    EXPECT_EQ (defaultBitsFor (folder.getChildFile ("x.aiff")), 24);
}

TEST_F (AudioFileTest, AnAiffOutputMustStayUnderFourGigabytes)
{
    // Stereo 16-bit frames take 4 bytes, so 0x3ffc0000 frames come to 0xfff00000 bytes, the first
    // count refused. Mono 24-bit at 2^31 frames needs 6 GiB.
    const std::tuple<const char*, int, int, juce::int64, bool> rows[] {
        { "x.aiff", 2, 16, 1000, true },
        { "x.aiff", 2, 16, 0x3ffbffff, true }, // just under JUCE's limit
        { "x.aiff", 2, 16, 0x3ffc0000, false },
        { "x.aif", 1, 24, juce::int64 (2) << 30, false },
        { "x.wav", 2, 32, juce::int64 (1) << 40, true }, // WAV becomes RF64
    };

    for (const auto& [name, channels, bits, frames, fits] : rows)
    {
        const auto problem = checkAudioOutputLength (folder.getChildFile (name), channels, bits, frames);
        EXPECT_EQ (problem.isEmpty(), fits) << name << " " << frames << ": " << problem;
        EXPECT_TRUE (fits || problem.contains ("do not fit in an AIFF file (at most 4 GB): use a .wav output")) << problem;
    }
}

TEST_F (AudioFileTest, OutputsThatCannotBeWrittenAreRefusedBeforeAnythingIsMade)
{
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    folder.getChildFile ("folder.wav").createDirectory();
    folder.getChildFile ("plain-file").replaceWithText ("x");

    // Each row is refused for one reason: the extension, the bit depth, or the target path.
    const std::tuple<juce::File, int, const char*> rows[] {
        { folder.getChildFile ("out.mp3"), 32, "tolo-render writes WAV (.wav) or AIFF (.aif, .aiff) files, not .mp3" },
        { folder.getChildFile ("out"), 32, "and the name has no extension" },
        { folder.getChildFile ("out.aiff"), 32, "32-bit AIFF is not supported (out.aiff): use --bits 24 or --bits 16" },
        { folder.getChildFile ("out.wav"), 12, "--bits must be 16, 24 or 32" },
        { folder.getChildFile ("folder.wav"), 24, "it is a folder" },
        { fifo, 24, "it is not a regular file" },
        { folder.getChildFile ("missing/out.wav"), 24, "does not exist" },
        { folder.getChildFile ("plain-file/out.wav"), 24, "is not a folder" },
    };

    // Taken before any writer exists, so a file made or replaced by a refused writer would show up
    // in the comparison.
    const auto namesBefore = namesInFolder();

    for (const auto& [file, bits, message] : rows)
    {
        SCOPED_TRACE (file.getFullPathName());
        AudioFileWriter writer (file, 2, 48000.0, bits);
        EXPECT_TRUE (writer.getError().contains (message)) << writer.getError();
        // Committing a refused writer reports an error rather than succeeding.
        EXPECT_FALSE (writer.commit().isEmpty());
    }

    EXPECT_EQ (namesInFolder(), namesBefore) << "nothing was made, nothing replaced";
}

TEST_F (AudioFileTest, AWriterChangesNothingUntilItCommitsAndKeepsTheOldFileWhenWritingFails)
{
    const auto target = folder.getChildFile ("take.wav");
    target.replaceWithText ("previous take");
    const auto audio = tolo::test::makeSine (2, 48000, 48000.0);

    {
        // A finished but uncommitted writer leaves the target as it was, and its temporary file
        // goes with it.
        AudioFileWriter dropped (target, 2, 48000.0, 24);
        ASSERT_EQ (dropped.getError(), juce::String());
        EXPECT_EQ (dropped.write (audio), juce::String());
        EXPECT_EQ (dropped.finish(), juce::String());
        EXPECT_EQ (target.loadFileAsString(), "previous take") << "finished but not committed";
    }

    EXPECT_EQ (target.loadFileAsString(), "previous take");
    EXPECT_EQ (namesInFolder(), juce::StringArray ("take.wav")) << "the temporary file went with the writer";

    {
        // A file size limit cuts the audio off halfway, as a full disk would.
        const tolo::test::ScopedFileSizeLimit limit (100000);
        // 48000 frames of stereo 24-bit audio take 288000 bytes. Blocks of 4800 frames are 28800
        // bytes each, so the fourth block crosses the 100000-byte limit (4 × 28800 = 115200).
        AudioFileWriter writer (target, 2, 48000.0, 24);
        ASSERT_EQ (writer.getError(), juce::String());

        juce::String problem;

        // Writing stops at the first problem; if every block got through, the commit has to report
        // the failure instead.
        for (int start = 0; start < audio.getNumSamples() && problem.isEmpty(); start += 4800)
        {
            // The view's constructor takes non-const pointers, but the block is only read.
            const juce::AudioBuffer<float> block (const_cast<float* const*> (audio.getArrayOfReadPointers()), 2, start, 4800);
            problem = writer.write (block);
        }

        if (problem.isEmpty())
            problem = writer.commit();

        EXPECT_TRUE (problem.startsWith ("writing " + target.getFullPathName() + " failed")) << problem;
    }

    // The failed write kept the old content and left no temporary file behind.
    EXPECT_EQ (target.loadFileAsString(), "previous take");
    EXPECT_EQ (namesInFolder(), juce::StringArray ("take.wav"));

    // With the limit gone, the same target is replaced in full by a commit, and the folder still
    // holds only take.wav.
    AudioFileWriter writer (target, 2, 48000.0, 24);
    EXPECT_EQ (writer.write (audio), juce::String());
    EXPECT_EQ (writer.commit(), juce::String());
    EXPECT_EQ (readAudioFile (target).samples.getNumSamples(), 48000);
    EXPECT_EQ (namesInFolder(), juce::StringArray ("take.wav"));
}

TEST_F (AudioFileTest, TheSameFileIsRecognisedThroughLinks)
{
    const auto original = folder.getChildFile ("in.wav");
    original.replaceWithText ("audio");
    const auto hardLink = folder.getChildFile ("hard.wav");
    ASSERT_EQ (::link (original.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    const auto softLink = folder.getChildFile ("soft.wav");
    ASSERT_TRUE (original.createSymbolicLink (softLink, true));
    const auto linkedFolder = folder.getChildFile ("linked");
    ASSERT_TRUE (folder.createSymbolicLink (linkedFolder, true));
    folder.getChildFile ("other.wav").replaceWithText ("audio");

    // Hard links, symbolic links and a linked folder all count as the same file. A path that does
    // not exist yet matches itself through the linked folder, but two different new names do not
    // match.
    const std::tuple<juce::File, juce::File, bool> rows[] {
        { original, original, true },
        { original, hardLink, true },
        { original, softLink, true },
        { original, linkedFolder.getChildFile ("in.wav"), true },
        { folder.getChildFile ("new.wav"), linkedFolder.getChildFile ("new.wav"), true },
        { original, folder.getChildFile ("other.wav"), false },
        { folder.getChildFile ("new.wav"), folder.getChildFile ("newer.wav"), false },
    };

    for (const auto& [a, b, same] : rows)
        EXPECT_EQ (isSameFile (a, b), same) << a.getFullPathName() << " and " << b.getFullPathName();
}

//==============================================================================
TEST (LevelTraceRecorder, KeepsAFewPointsHoweverLongTheRenderAndLosesNoPeak)
{
    LevelTraceRecorder recorder (48000.0, 512, 1024);

    // Ten hours of 512-frame blocks, quiet but for one loud block and one deep reduction.
    const auto numBlocks = 10 * 3600 * 48000 / 512;

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto loud = block == 123456;
        const auto deep = block == 654321;
        // Every block is quiet except block 123456, which carries the one loud peak, and block
        // 654321, which carries the one deep reduction.
        recorder.add (loud ? -1.0f : -30.0f, loud ? -2.0f : -31.0f, deep ? -18.0f : -1.0f, 512);
    }

    const auto trace = recorder.getTrace();
    // However long the render, the trace stays between 512 and 1024 points, and those points
    // together still span all ten hours.
    EXPECT_LE (trace.size(), 1024u);
    EXPECT_GE (trace.size(), 512u);
    EXPECT_NEAR (trace.secondsPerPoint * (double) trace.size(), 10.0 * 3600.0, trace.secondsPerPoint);
    EXPECT_EQ (*std::max_element (trace.inputPeakDb.begin(), trace.inputPeakDb.end()), -1.0f);
    EXPECT_EQ (*std::max_element (trace.outputPeakDb.begin(), trace.outputPeakDb.end()), -2.0f);
    EXPECT_EQ (*std::min_element (trace.gainReductionDb.begin(), trace.gainReductionDb.end()), -18.0f);

    // The loud block lies where its time says.
    const auto loudPoint = (size_t) (123456.0 * 512.0 / 48000.0 / trace.secondsPerPoint);
    EXPECT_EQ (trace.inputPeakDb[loudPoint], -1.0f);
}

TEST (LevelTraceRecorder, AShortRenderHasOnePointPerBlock)
{
    // 100 blocks of 480 frames at 48000 Hz are 10 ms each, which gives 0.01 seconds per point.
    LevelTraceRecorder recorder (48000.0, 480);

    for (int block = 0; block < 100; ++block)
        recorder.add ((float) -block, (float) -block - 1.0f, -0.5f, block == 99 ? 100 : 480);

    const auto trace = recorder.getTrace();
    ASSERT_EQ (trace.size(), 100u);
    EXPECT_DOUBLE_EQ (trace.secondsPerPoint, 0.01);
    EXPECT_EQ (trace.inputPeakDb[42], -42.0f);
    EXPECT_EQ (trace.outputPeakDb[99], -100.0f) << "the last, shorter block is a point of its own";
}
