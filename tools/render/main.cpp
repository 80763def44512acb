#include "AudioFiles.h"
#include "DemoSignal.h"
#include "LevelReport.h"
#include "OfflineRender.h"
#include "ParameterSettings.h"
#include "RenderOptions.h"
#include "state/SafeFileRead.h"
#include "state/XmlGate.h"
#include <csignal>
#include <iostream>
#include <unistd.h>

using namespace tolo::render;

namespace
{
    enum ExitCode
    {
        success = 0,
        failure = 1,
        usageError = 2,
        interruptedBySignal = 130
    };

    /** Errors and warnings are one line each, whatever a path or a file's contents hold. */
    int fail (const juce::String& message, int code = failure)
    {
        std::cerr << "tolo-render: " << printable (message) << std::endl;
        return code;
    }

    void warn (const juce::String& message)
    {
        std::cerr << "tolo-render: warning: " << printable (message) << std::endl;
    }

    volatile std::sig_atomic_t stopRequested = 0;

    void requestStop (int)
    {
        stopRequested = 1;
    }

    /** From here on an interrupt (Ctrl-C), a hang-up or a termination request stops the run
        between two blocks instead of killing it, so its temporary files are removed and no
        output is left half made. */
    void stopCleanlyOnSignals()
    {
        for (const auto signal : { SIGINT, SIGTERM, SIGHUP })
            std::signal (signal, requestStop);
    }

    juce::AudioBuffer<float> makeDemoBuffer()
    {
        const auto demo = tolo::DemoSignal::render (tolo::DemoSignal::defaultSampleRate);
        juce::AudioBuffer<float> buffer (2, (int) demo[0].size());

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, demo[(size_t) ch].data(), buffer.getNumSamples());

        return buffer;
    }

    /** A bar on standard error that redraws itself in place; only for a terminal. */
    class ProgressBar
    {
    public:
        explicit ProgressBar (bool enabled) : active (enabled) {}

        void update (double fraction)
        {
            const auto percent = juce::roundToInt (fraction * 100.0);

            if (! active || percent == lastPercent)
                return;

            lastPercent = percent;
            const auto filled = percent * width / 100;
            std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ')
                      << "] " << percent << "%" << std::flush;
        }

        void finish()
        {
            if (active && lastPercent >= 0)
                std::cerr << "\r" << std::string ((size_t) width + 8, ' ') << "\r" << std::flush;
        }

    private:
        static constexpr int width = 40;
        bool active;
        int lastPercent = -1;
    };

    //==============================================================================
    // A state file holds the XML the gate accepts at most, in JUCE's binary wrapper.
    constexpr auto maxStateFileBytes = (juce::int64) tolo::XmlGate::maxBytes + 16;

    juce::String joinParts (const juce::StringArray& parts)
    {
        if (parts.size() <= 1)
            return parts.joinIntoString ({});

        return parts.joinIntoString (", ", 0, parts.size() - 1) + " and " + parts[parts.size() - 1];
    }

    /** Restores a saved state. A document the state gate refuses changes nothing; one with parts
        that could not be read stops the run unless --lenient lets it go on with the rest. */
    juce::String restoreStateFile (ToloAudioProcessor& processor, const juce::File& file, bool lenient)
    {
        const auto read = tolo::readRegularFile (file, maxStateFileBytes);

        if (! read.data)
            return "cannot read state file: " + read.problem;

        const auto report = processor.restoreState (read.data->getData(), (int) read.data->getSize());
        const auto path = file.getFullPathName();

        if (! report.used)
            return path + " is not a Tolo state: " + report.refusal;

        if (report.damagedParts.isEmpty())
            return {};

        const auto problem = "could not restore " + joinParts (report.damagedParts) + " from " + path;

        if (! lenient)
            return problem + " (add --lenient to use the rest of it)";

        warn (problem + "; going on with the rest (--lenient)");
        return {};
    }

    tolo::ExistingPreset whenPresetExists (const RenderOptions& options)
    {
        return options.replacePreset ? tolo::ExistingPreset::replace : tolo::ExistingPreset::keep;
    }

    /** Sets the processor up, in order: the saved state, the preset, the --set and --dev values;
        then checks that the preset to save, if any, can be saved. */
    juce::String applySettings (ToloAudioProcessor& processor, const RenderOptions& options)
    {
        if (options.stateIn)
            if (auto error = restoreStateFile (processor, *options.stateIn, options.lenient); error.isNotEmpty())
                return error;

        if (options.preset)
            if (auto error = applyPreset (processor, *options.preset); error.isNotEmpty())
                return error;

        for (const auto& [id, value] : options.parameterSettings)
            if (auto error = applyParameterSetting (processor.getValueTreeState(), id, value); error.isNotEmpty())
                return error;

        for (const auto& [name, value] : options.tuningSettings)
            if (auto error = applyTuningSetting (processor.getDevTuning(), name, value); error.isNotEmpty())
                return error;

        // A render is offline, so the offline setting is the one it runs at.
        if (options.oversampling)
            processor.getOversampling().setOffline (*options.oversampling);

        if (options.savePresetName)
            return checkUserPresetName (processor, *options.savePresetName, whenPresetExists (options));

        return {};
    }

    //==============================================================================
    juce::File dryFileFor (const juce::File& output)
    {
        return output.getSiblingFile (output.getFileNameWithoutExtension() + "-dry.wav");
    }

    /** Every file the run writes, with what names it. */
    std::vector<std::pair<juce::String, juce::File>> plannedOutputs (const RenderOptions& options)
    {
        std::vector<std::pair<juce::String, juce::File>> outputs;

        if (options.rendersAudio())
            outputs.emplace_back ("the output", options.output);

        if (options.demo)
            outputs.emplace_back ("the dry copy", dryFileFor (options.output));

        if (options.stateOut)
            outputs.emplace_back ("--state-out", *options.stateOut);

        if (options.report)
            outputs.emplace_back ("--report", *options.report);

        return outputs;
    }

    /** Refuses, before any work, every output that could not be written: a name that is not
        .wav/.aif/.aiff or a sample format the container cannot hold, a folder that is missing or
        not writable, something other than a regular file in the way, the input itself, or two
        outputs that are one file. */
    juce::String checkOutputs (const RenderOptions& options, int bitsPerSample)
    {
        if (options.rendersAudio())
            if (auto error = checkAudioOutput (options.output, bitsPerSample); error.isNotEmpty())
                return error;

        const auto outputs = plannedOutputs (options);

        for (size_t i = 0; i < outputs.size(); ++i)
        {
            const auto& [role, file] = outputs[i];
            const auto path = file.getFullPathName();

            if (auto error = checkWritableTarget (file); error.isNotEmpty())
                return error;

            if (options.rendersAudio() && ! options.demo && isSameFile (file, options.input))
                return "cannot write " + path + ": it is the input file (give " + role + " another name)";

            for (size_t j = 0; j < i; ++j)
                if (isSameFile (file, outputs[j].second))
                    return "cannot write " + path + " twice: " + outputs[j].first + " and " + role + " name the same file";
        }

        return {};
    }

    //==============================================================================
    /** The settings a report is titled with, as the host shows them. */
    ReportCaption makeCaption (ToloAudioProcessor& processor, const RenderOptions& options, const RenderSummary& summary)
    {
        auto& tree = processor.getValueTreeState();
        const auto text = [&tree] (const char* id)
        {
            auto* p = tree.getParameter (id);
            return p->getCurrentValueAsText();
        };

        ReportCaption caption;
        caption.title = options.demo ? juce::String ("Tolo - demo groove") : "Tolo - " + options.input.getFileName();
        caption.settings = text ("ratio") + ", threshold " + text ("threshold") + " dB, attack " + text ("Attack")
                           + " ms, release " + juce::String (tree.getRawParameterValue ("Release")->load(), 1) + " ms, "
                           + text ("kneeType").toLowerCase() + " knee, " + text ("MOD").toLowerCase()
                           + ", limiter " + text ("SafeLimiterMode").toLowerCase();
        caption.thresholdDb = tree.getRawParameterValue ("threshold")->load();
        caption.deepestGainReductionDb = summary.deepestGainReductionDb;
        caption.averageGainReductionDb = summary.averageGainReductionDb;
        return caption;
    }

    juce::String describeFormat (int numChannels, double sampleRate, int bits)
    {
        return juce::String (numChannels == 1 ? "mono" : "stereo") + ", " + juce::String (sampleRate, 0) + " Hz, "
               + (bits == 32 ? juce::String ("32-bit float") : juce::String (bits) + "-bit");
    }

    void printSummary (const RenderOptions& options, const RenderSummary& summary, int oversampling, int numChannels,
                       double sampleRate, int bits)
    {
        const auto line = [] (const char* label, const juce::String& value)
        {
            std::cout << "  " << juce::String (label).paddedRight (' ', 24) << value << "\n";
        };

        std::cout << printable (options.demo ? juce::String ("demo groove") : options.input.getFullPathName())
                  << " -> " << printable (options.output.getFullPathName()) << "\n";
        line ("length", juce::String (summary.secondsOfAudio, 2) + " s, " + describeFormat (numChannels, sampleRate, bits));
        line ("input peak", juce::String (summary.inputPeakDb, 2) + " dBFS");
        line ("output peak", juce::String (summary.outputPeakDb, 2) + " dBFS");
        line ("deepest gain reduction", juce::String (std::abs (summary.deepestGainReductionDb), 2) + " dB");
        line ("average gain reduction", juce::String (std::abs (summary.averageGainReductionDb), 2) + " dB");
        line ("oversampling", oversampling == 1 ? juce::String ("off")
                                                : juce::String (oversampling) + "x, a delay of " + juce::String (summary.latencySamples)
                                                      + " samples compensated");
        line ("speed", juce::String (summary.realtimeFactor(), 1) + "x real time");
        std::cout << std::flush;
    }

    //==============================================================================
    /** The audio a run plays: a file read a block at a time, or the built-in groove. */
    struct RenderInput
    {
        int numChannels = 0;
        double sampleRate = 0.0;
        juce::int64 numFrames = 0;
        std::function<juce::String (juce::AudioBuffer<float>&)> read;
    };

    /** A file the run writes besides the audio, kept in a temporary file until the end. */
    struct PendingFile
    {
        juce::File target;
        std::unique_ptr<tolo::FileReplacementStream> stream;

        juce::String open (const juce::File& file)
        {
            target = file;
            stream = std::make_unique<tolo::FileReplacementStream> (file);
            return stream->openedOk() ? juce::String() : describeWriteProblem (stream->finish(), target);
        }

        juce::String finish() { return stream == nullptr ? juce::String() : describeWriteProblem (stream->finish(), target); }
        juce::String commit() { return stream == nullptr ? juce::String() : describeWriteProblem (stream->commit(), target); }
    };

    int run (const RenderOptions& options)
    {
        const auto renders = options.rendersAudio();
        const auto bits = options.bitsPerSample.value_or (defaultBitsFor (options.output));

        if (auto error = checkOutputs (options, bits); error.isNotEmpty())
            return fail (error);

        // The input: checked whole before the plug-in is even made.
        std::unique_ptr<AudioFileReader> reader;
        juce::AudioBuffer<float> demo;
        juce::int64 demoPosition = 0;
        RenderInput input;

        if (options.demo)
        {
            demo = makeDemoBuffer();
            input = { demo.getNumChannels(), tolo::DemoSignal::defaultSampleRate, demo.getNumSamples(),
                      [&demo, &demoPosition] (juce::AudioBuffer<float>& block)
                      {
                          for (int ch = 0; ch < block.getNumChannels(); ++ch)
                              block.copyFrom (ch, 0, demo, ch, (int) demoPosition, block.getNumSamples());

                          demoPosition += block.getNumSamples();
                          return juce::String();
                      } };
        }
        else if (renders)
        {
            auto opened = AudioFileReader::open (options.input);

            if (opened.reader == nullptr)
                return fail (opened.error);

            if (opened.note.isNotEmpty() && ! options.quiet)
                std::cerr << "tolo-render: note: " << printable (opened.note) << std::endl;

            reader = std::move (opened.reader);
            const auto& format = reader->getFormat();
            input = { format.numChannels, format.sampleRate, format.numFrames,
                      [&reader] (juce::AudioBuffer<float>& block)
                      { return reader->read (block); } };
        }

        if (renders)
            if (auto error = checkAudioOutputLength (options.output, input.numChannels, bits, input.numFrames); error.isNotEmpty())
                return fail (error);

        ToloAudioProcessor processor;

        if (renders && ! setChannelLayout (processor, input.numChannels))
            return fail ("the plug-in refused a " + juce::String (input.numChannels) + "-channel layout");

        if (auto error = applySettings (processor, options); error.isNotEmpty())
            return fail (error);

        processor.getEngine().setFixedDriftSeed (options.seed);

        // Every output is opened now, as a temporary file beside its target, and takes the
        // target's place only once all of them are complete.
        stopCleanlyOnSignals();

        std::optional<AudioFileWriter> output, dry;
        PendingFile stateOut, report;

        /** How one output is completed, checked and put in place at the end. */
        struct Completion
        {
            juce::File target;
            bool existedBefore;
            std::function<juce::String()> finish, commit;
        };

        std::vector<Completion> completions;

        if (renders)
        {
            output.emplace (options.output, input.numChannels, input.sampleRate, bits);

            if (output->getError().isNotEmpty())
                return fail (output->getError());

            completions.push_back ({ options.output, options.output.exists(), [&output]
                                     { return output->finish(); },
                                     [&output]
                                     { return output->commit(); } });
        }

        if (options.demo)
        {
            const auto dryFile = dryFileFor (options.output);
            dry.emplace (dryFile, input.numChannels, input.sampleRate, bits);

            if (dry->getError().isNotEmpty())
                return fail (dry->getError());

            completions.push_back ({ dryFile, dryFile.exists(), [&dry]
                                     { return dry->finish(); },
                                     [&dry]
                                     { return dry->commit(); } });
        }

        const auto openPendingFile = [&completions] (PendingFile& pending, const std::optional<juce::File>& file)
        {
            if (! file)
                return juce::String();

            if (auto error = pending.open (*file); error.isNotEmpty())
                return error;

            completions.push_back ({ *file, file->exists(), [&pending]
                                     { return pending.finish(); },
                                     [&pending]
                                     { return pending.commit(); } });
            return juce::String();
        };

        if (auto error = openPendingFile (stateOut, options.stateOut); error.isNotEmpty())
            return fail (error);

        if (auto error = openPendingFile (report, options.report); error.isNotEmpty())
            return fail (error);

        RenderSummary summary;

        if (renders)
        {
            RenderStreams streams;
            streams.readInput = input.read;
            streams.writeOutput = [&output] (const juce::AudioBuffer<float>& block)
            { return output->write (block); };

            if (dry)
                streams.writeDry = [&dry] (const juce::AudioBuffer<float>& block)
                { return dry->write (block); };

            ProgressBar progressBar (! options.quiet && isatty (STDERR_FILENO) != 0);
            streams.keepGoing = [&progressBar] (double fraction)
            {
                progressBar.update (fraction);
                return stopRequested == 0;
            };

            summary = renderOffline (processor, input.numChannels, input.numFrames, input.sampleRate, options.blockSize, streams);
            progressBar.finish();

            if (summary.interrupted)
                return fail ("interrupted: no output was written", interruptedBySignal);

            if (summary.error.isNotEmpty())
                return fail (summary.error);
        }

        if (stateOut.stream != nullptr)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            stateOut.stream->getStream().write (state.getData(), state.getSize());
        }

        if (report.stream != nullptr)
            if (auto error = writeLevelReport (report.stream->getStream(), summary.trace, makeCaption (processor, options, summary)); error.isNotEmpty())
                return fail (error);

        // All complete and checked before any of them replaces its target.
        for (auto& completion : completions)
            if (auto error = completion.finish(); error.isNotEmpty())
                return fail (error);

        if (stopRequested != 0)
            return fail ("interrupted: no output was written", interruptedBySignal);

        juce::String savedPreset;

        if (options.savePresetName)
            if (auto error = saveUserPreset (processor, *options.savePresetName, whenPresetExists (options), savedPreset); error.isNotEmpty())
                return fail (error);

        for (size_t i = 0; i < completions.size(); ++i)
        {
            if (auto error = completions[i].commit(); error.isNotEmpty())
            {
                // Only a folder changed under the run can make a move fail this late. The outputs
                // this run created are taken back; one that replaced an earlier file cannot be.
                for (size_t j = 0; j < i; ++j)
                    if (! completions[j].existedBefore)
                        completions[j].target.deleteFile();

                return fail (error);
            }
        }

        if (! options.quiet)
        {
            if (savedPreset.isNotEmpty())
                std::cout << "saved preset " << printable (savedPreset) << std::endl;

            if (renders)
                printSummary (options, summary, processor.getOversampling().factorFor (true), input.numChannels, input.sampleRate, bits);
        }

        return success;
    }
}

int main (int argc, char* argv[])
{
    // A file size limit makes a write fail with an error this program reports, instead of
    // killing it in the middle of a file.
    std::signal (SIGXFSZ, SIG_IGN);

    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseCommandLine (arguments);
    const auto& options = parsed.options;

    if (parsed.error.isNotEmpty())
        return fail (parsed.error + " (see --help)", usageError);

    if (options.showHelp)
    {
        std::cout << usageText();
        return success;
    }

    if (options.listParameters)
    {
        ToloAudioProcessor processor;

        for (const auto& line : describeParameters (processor))
            std::cout << line << "\n";

        return success;
    }

    if (options.listPresets)
    {
        ToloAudioProcessor processor;

        // A preset's name comes from a file name, which may hold anything but a slash.
        for (const auto& reference : processor.getPresetActions().getPresetList())
            std::cout << printable (reference) << "\n";

        return success;
    }

    return run (options);
}
