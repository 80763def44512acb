// tolo-lv2host: a small LV2 host on lilv, with no JUCE in it. It runs any LV2 plug-in on the
// demo groove, reports the output levels (so a test can tell a plug-in processes and
// compresses) and times the processing (so plug-ins can be compared).

#include "CommandLine.h"
#include "HostedPlugin.h"
#include "LevelStats.h"
#include "WavFile.h"

#include "DemoSignal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
    #include <xmmintrin.h>
#endif

namespace
{
    using namespace tolo::lv2host;

    // The demo groove and the sine are both rendered at this rate, and the plug-in, the WAV file
    // and the timing figures all use it.
    constexpr double sampleRate = tolo::DemoSignal::defaultSampleRate;
    // Every pass cuts the signal into blocks of this length, and it is also the plug-in's maximum
    // block length.
    constexpr uint32_t blockLength = 512;

    /** Sets flush-to-zero and denormals-are-zero, as audio hosts do on their processing thread.
        Returns what the report should say about it. */
    std::string configureDenormals (bool keep)
    {
        if (keep)
            return "left as the FPU has them";

#if defined(__x86_64__) || defined(__i386__)
        // With these two MXCSR bits set, the SSE unit treats denormal inputs and results as zero,
        // so filters decaying towards silence do not fall into slow denormal arithmetic; the mode
        // holds for this thread from here on.
        _mm_setcsr (_mm_getcsr() | 0x8040); // FTZ (bit 15) and DAZ (bit 6)
        return "flushed to zero (FTZ and DAZ set)";
#else
        return "left as the FPU has them (no flush-to-zero switch on this machine)";
#endif
    }

    /** A sine at -6 dBFS on both channels, as long as the demo groove. */
    std::array<std::vector<float>, 2> sineSignal (double frequency)
    {
        // Rounded to whole frames: a 10-second signal at 48000 Hz would give 480000 frames.
        const auto frames = (size_t) std::lround (tolo::DemoSignal::lengthSeconds * sampleRate);
        // -6 dB as a gain: 10^(-6/20) is about 0.501.
        const auto peak = std::pow (10.0, -6.0 / 20.0);
        std::vector<float> sine (frames);

        // The phase comes from the sample index n each time rather than being accumulated, so
        // rounding does not build up over a long signal.
        for (size_t n = 0; n < frames; ++n)
            sine[n] = (float) (peak * std::sin (2.0 * M_PI * frequency * (double) n / sampleRate));

        return { sine, sine };
    }

    /** One pass of the whole signal through the plug-in in blockLength pieces. When capture is
        given, the outputs are copied into it; timed passes leave it out so they measure the
        plug-in rather than our copying. */
    void processPass (HostedPlugin& plugin, const std::array<std::vector<float>, 2>& input,
                      std::vector<std::vector<float>>* capture)
    {
        const auto frames = input[0].size();

        for (size_t start = 0; start < frames; start += blockLength)
        {
            // The last block takes whatever is left: 1000 frames give blocks of 512 and 488.
            const auto length = (uint32_t) std::min<size_t> (blockLength, frames - start);
            plugin.run (input[0].data() + start, input[1].data() + start, length);

            // Only the plug-in's main outputs, at most two, are copied; capture must hold that
            // many channels, each at least as long as the input.
            if (capture != nullptr)
                for (int channel = 0; channel < plugin.numMainOutputs(); ++channel)
                    std::copy (plugin.output (channel), plugin.output (channel) + length, (*capture)[(size_t) channel].begin() + (long) start);
        }
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        // An even count averages the two middle values, so {1, 2, 3, 4} gives 2.5; callers pass at
        // least one value.
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    std::string fixed (double value, int decimals)
    {
        // toDb gives minus infinity for silence; this gives it a fixed spelling in the report.
        if (std::isinf (value))
            return value < 0 ? "-inf" : "inf";

        char text[64];
        // The precision comes from the argument: fixed (-3.14159, 2) gives "-3.14".
        std::snprintf (text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    void listSettable (const HostedPlugin& plugin)
    {
        std::cout << "control inputs (set by symbol):\n";

        for (const auto& control : plugin.controlInputs())
        {
            std::cout << "  " << control.symbol << "  \"" << control.name << "\"  default " << control.defaultValue
                      << "  range [" << control.minimum << ", " << control.maximum << "]\n";

            if (! control.scalePoints.empty())
            {
                std::cout << "    points:";

                for (const auto& [value, label] : control.scalePoints)
                    std::cout << " " << value << "=\"" << label << "\"";

                std::cout << "\n";
            }
        }
    }

    std::string readTextFile (const std::string& path)
    {
        std::ifstream stream (path, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();

        // A file that cannot be opened leaves the stream failed; it counts as a usage error
        // because the path came from the command line.
        if (! stream)
            throw HostError (exitCodes::usage, "cannot read " + path);

        return text.str();
    }

    void writeTextFile (const std::string& path, const std::string& text)
    {
        std::ofstream stream (path, std::ios::binary | std::ios::trunc);
        stream << text;

        // Flushing before the check makes errors that only show when the buffer is written out
        // count as failures too.
        if (! stream.flush())
            throw HostError (exitCodes::processingFailed, "cannot write " + path);
    }

    /** What the host's controls show: the value each control input holds, by symbol. */
    void reportControlValues (const HostedPlugin& plugin)
    {
        std::cout << "values.count: " << plugin.controlInputs().size() << "\n";

        for (const auto& control : plugin.controlInputs())
            std::cout << "value." << control.symbol << ": " << plugin.valueOf (control) << "\n";
    }

    int run (const CommandLine& commandLine)
    {
        // A positive sineHz replaces the demo groove; either way the input has two channels of
        // equal length.
        const auto input = commandLine.sineHz > 0.0 ? sineSignal (commandLine.sineHz) : tolo::DemoSignal::render (sampleRate);
        const auto frames = input[0].size();
        // Frames left for the final short block; zero when the length is a multiple of
        // blockLength.
        const auto lastBlock = (uint32_t) (frames % blockLength);

        HostedPlugin::Setup setup;
        setup.uri = commandLine.uri;
        setup.sampleRate = sampleRate;
        setup.maxBlockLength = blockLength;
        // The plug-in is told the shortest block it will see: 1000 frames leave 488 for the last
        // block, so minBlockLength is 488; an exact multiple keeps every block at 512.
        setup.minBlockLength = lastBlock == 0 ? blockLength : lastBlock;

        HostedPlugin plugin (setup);

        // Listing returns before any setting, processing or report.
        if (commandLine.list)
        {
            listSettable (plugin);
            return 0;
        }

        // The further instances are measured and freed before state, preset or settings touch this
        // one.
        if (commandLine.instances > 0)
        {
            const auto perInstance = plugin.residentBytesPerFurtherInstance (commandLine.instances);
            std::cout << "instances.measured: " << commandLine.instances << "\n"
                      << "instances.resident_kib_each: " << fixed (perInstance / 1024.0, 1) << "\n";
        }

        // State first, then preset, then the command-line settings, so each later step overrides
        // the controls it sets and a setting given on the command line wins over both.
        if (! commandLine.restoreStatePath.empty())
            plugin.restoreState (readTextFile (commandLine.restoreStatePath));

        if (! commandLine.presetLabel.empty())
            plugin.applyPreset (commandLine.presetLabel);

        // Reported before the command-line settings, so it shows what the state or preset left in
        // the controls.
        if (commandLine.values)
            reportControlValues (plugin);

        std::vector<std::string> settings;

        // set throws for an unknown symbol or an out-of-range value before any processing, and the
        // text it returns is kept for the report printed below.
        for (const auto& [name, value] : commandLine.settings)
            settings.push_back (plugin.set (name, value));

        std::cout << "plugin.name: " << plugin.name() << "\n"
                  << "plugin.uri: " << commandLine.uri << "\n"
                  << "plugin.version: " << plugin.version() << "\n"
                  << "plugin.library: " << plugin.libraryPath() << "\n"
                  << "audio: " << plugin.numMainInputs() << " in, " << plugin.numMainOutputs() << " out\n"
                  << "signal: " << (commandLine.sineHz > 0.0 ? "sine of " + fixed (commandLine.sineHz, 1) + " Hz at -6 dBFS" : "demo groove")
                  << ", " << frames << " frames at " << sampleRate << " Hz in " << blockLength
                  << "-frame blocks\n";

        for (const auto& setting : settings)
            std::cout << "set: " << setting << "\n";

        // Set just before processing, so the warm-up, examined and timed passes all run under the
        // same floating-point mode.
        std::cout << "denormals: " << configureDenormals (commandLine.keepDenormals) << "\n";

        // The warm-up pass lets the plug-in's smoothing settle on the settings and the caches
        // fill; the pass after it is the one whose output is examined, so it shows the settings
        // and not the glide towards them.
        std::vector<std::vector<float>> output ((size_t) plugin.numMainOutputs(), std::vector<float> (frames));
        processPass (plugin, input, nullptr);
        processPass (plugin, input, &output);

        LevelStats in, out;

        // Only as many input channels as the plug-in takes count towards the input level, so a
        // mono plug-in is compared with the left channel alone.
        for (int channel = 0; channel < plugin.numMainInputs(); ++channel)
            in.add (input[(size_t) channel].data(), frames);

        for (const auto& channel : output)
            out.add (channel.data(), channel.size());

        // 20 * log10 (1.0e-6) is -120; an output whose peak stays below it counts as silent.
        const bool silent = out.peak < 1.0e-6; // below -120 dBFS
        // A negative RMS change means the plug-in lowered the level; the crest change compares
        // peak minus RMS, so input peak -6 and RMS -9 (crest 3) against output peak -8 and RMS -10
        // (crest 2) gives -1, the sign of peaks pulled towards the RMS.
        std::cout << "input.peak_dbfs: " << fixed (in.peakDb(), 2) << "\n"
                  << "input.rms_dbfs: " << fixed (in.rmsDb(), 2) << "\n"
                  << "output.peak_dbfs: " << fixed (out.peakDb(), 2) << "\n"
                  << "output.rms_dbfs: " << fixed (out.rmsDb(), 2) << "\n"
                  << "output.nonfinite_samples: " << out.nonFiniteSamples << "\n"
                  << "output.silent: " << (silent ? "yes" : "no") << "\n"
                  << "level.rms_change_db: " << fixed (out.rmsDb() - in.rmsDb(), 2) << "\n"
                  << "level.crest_change_db: "
                  << fixed ((out.peakDb() - out.rmsDb()) - (in.peakDb() - in.rmsDb()), 2) << "\n";

        if (! commandLine.wavPath.empty())
        {
            // The WAV holds the examined pass, one channel per main output.
            if (! writeFloatWav (commandLine.wavPath, output, (int) sampleRate))
                throw HostError (exitCodes::processingFailed, "could not write " + commandLine.wavPath);

            std::cout << "wav: " << commandLine.wavPath << "\n";
        }

        // Timed passes come after the examined one, so they measure a plug-in that has already run
        // twice over the signal.
        if (commandLine.passes > 0)
        {
            std::vector<double> seconds;

            for (int pass = 0; pass < commandLine.passes; ++pass)
            {
                const auto start = std::chrono::steady_clock::now();
                processPass (plugin, input, nullptr);
                const auto end = std::chrono::steady_clock::now();
                seconds.push_back (std::chrono::duration<double> (end - start).count());
            }

            const auto medianSeconds = median (seconds);
            // The median shrugs off one-off stalls, while the best pass comes closest to the
            // plug-in's own cost.
            const auto bestSeconds = *std::min_element (seconds.begin(), seconds.end());
            // Realtime factors are audio duration over processing time: 10 s of audio processed in
            // 0.05 s gives 200.0.
            const auto audioSeconds = (double) frames / sampleRate;

            std::cout << "timing: " << commandLine.passes << " timed passes after the warm-up and examined passes, steady clock, "
                      << "each pass the whole signal including the host's per-block input copy\n"
                      << "ns_per_frame.median: " << fixed (medianSeconds * 1.0e9 / (double) frames, 2) << "\n"
                      << "ns_per_frame.best: " << fixed (bestSeconds * 1.0e9 / (double) frames, 2) << "\n"
                      << "realtime.median: " << fixed (audioSeconds / medianSeconds, 1) << "\n"
                      << "realtime.best: " << fixed (audioSeconds / bestSeconds, 1) << "\n";
        }

        if (! commandLine.saveStatePath.empty())
        {
            // Saved after every pass, so the state reflects the plug-in as it stands after
            // processing.
            writeTextFile (commandLine.saveStatePath, plugin.saveState());
            std::cout << "state: " << commandLine.saveStatePath << "\n";
        }

        // Non-finite samples are named first, then silence; when no check is asked for, both only
        // show in the report above.
        if (commandLine.check && (out.nonFiniteSamples > 0 || silent))
        {
            std::cerr << "tolo-lv2host: check failed: "
                      << (out.nonFiniteSamples > 0 ? std::to_string (out.nonFiniteSamples) + " non-finite output samples"
                                                   : std::string ("the output is silent"))
                      << "\n";
            return exitCodes::processingFailed;
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    try
    {
        // argv[0], the program name, is left out of the arguments parsed.
        const auto commandLine = parseCommandLine (std::vector<std::string> (argv + 1, argv + argc));

        if (commandLine.help)
        {
            std::cout << usageText;
            return 0;
        }

        return run (commandLine);
    }
    catch (const HostError& error)
    {
        // A HostError brings its own exit code; any other exception counts as a processing
        // failure.
        std::cerr << "tolo-lv2host: " << error.what() << "\n";
        return error.exitCode;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tolo-lv2host: " << error.what() << "\n";
        return exitCodes::processingFailed;
    }
}
