#include "AudioFiles.h"
#include "core/ParameterLayout.h"
#include "DemoSignal.h"
#include "LevelReport.h"
#include "OfflineRender.h"
#include "ParameterSettings.h"
#include "RenderOptions.h"
#include <iostream>
#include <unistd.h>

using namespace tolo::render;

namespace
{
    enum ExitCode
    {
        success = 0,
        failure = 1,
        usageError = 2
    };

    int fail (const juce::String& message, int code = failure)
    {
        std::cerr << "tolo-render: " << message << std::endl;
        return code;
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

    juce::String restoreState (ToloAudioProcessor& processor, const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return "cannot read state file " + file.getFullPathName();

        const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());

        if (xml == nullptr || ! (xml->hasTagName ("ToloState") || xml->hasTagName (tolo::parameterTreeType)))
            return file.getFullPathName() + " is not a Tolo state";

        processor.setStateInformation (data.getData(), (int) data.getSize());
        return {};
    }

    /** Everything that sets the processor up, in order: the saved state, the preset, the --set
        and --dev values; then the preset to save, if any. */
    int applySettingsAndSavePreset (ToloAudioProcessor& processor, const RenderOptions& options)
    {
        if (options.stateIn)
            if (auto error = restoreState (processor, *options.stateIn); error.isNotEmpty())
                return fail (error);

        if (options.preset)
            if (auto error = applyPreset (processor, *options.preset); error.isNotEmpty())
                return fail (error);

        for (const auto& [id, value] : options.parameterSettings)
            if (auto error = applyParameterSetting (processor.getValueTreeState(), id, value); error.isNotEmpty())
                return fail (error);

        for (const auto& [name, value] : options.tuningSettings)
            if (auto error = applyTuningSetting (processor.getDevTuning(), name, value); error.isNotEmpty())
                return fail (error);

        if (options.savePresetName)
        {
            juce::String reference;

            const auto whenItExists = options.replacePreset ? tolo::ExistingPreset::replace : tolo::ExistingPreset::keep;

            if (auto error = saveUserPreset (processor, *options.savePresetName, whenItExists, reference); error.isNotEmpty())
                return fail (error);

            if (! options.quiet)
                std::cout << "saved preset " << reference << std::endl;
        }

        return success;
    }

    int saveState (ToloAudioProcessor& processor, const juce::File& file)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        if (auto error = writeFileAtomically (file, state); error.isNotEmpty())
            return fail (error);

        return success;
    }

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
                           + " ms, release " + juce::String (tree.getRawParameterValue ("Release")->load(), 0) + " ms, "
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

    void printSummary (const RenderOptions& options, const RenderSummary& summary, int numChannels, double sampleRate)
    {
        const auto line = [] (const char* label, const juce::String& value)
        {
            std::cout << "  " << juce::String (label).paddedRight (' ', 24) << value << "\n";
        };

        std::cout << (options.demo ? juce::String ("demo groove") : options.input.getFullPathName())
                  << " -> " << options.output.getFullPathName() << "\n";
        line ("length", juce::String (summary.secondsOfAudio, 2) + " s, " + describeFormat (numChannels, sampleRate, options.bitsPerSample));
        line ("input peak", juce::String (summary.inputPeakDb, 2) + " dBFS");
        line ("output peak", juce::String (summary.outputPeakDb, 2) + " dBFS");
        line ("deepest gain reduction", juce::String (std::abs (summary.deepestGainReductionDb), 2) + " dB");
        line ("average gain reduction", juce::String (std::abs (summary.averageGainReductionDb), 2) + " dB");
        line ("speed", juce::String (summary.realtimeFactor(), 1) + "x real time");
        std::cout << std::flush;
    }
}

int main (int argc, char* argv[])
{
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

    ToloAudioProcessor processor;

    if (options.listParameters)
    {
        for (const auto& line : describeParameters (processor))
            std::cout << line << "\n";

        return success;
    }

    if (options.listPresets)
    {
        for (const auto& reference : processor.getPresetActions().getPresetList())
            std::cout << reference << "\n";

        return success;
    }

    if (! options.rendersAudio())
    {
        if (const auto code = applySettingsAndSavePreset (processor, options); code != success)
            return code;

        return options.stateOut ? saveState (processor, *options.stateOut) : success;
    }

    auto loaded = options.demo ? LoadedAudio { makeDemoBuffer(), tolo::DemoSignal::defaultSampleRate, {} }
                               : readAudioFile (options.input);

    if (loaded.error.isNotEmpty())
        return fail (loaded.error);

    // Refuse unwritable targets before any work, so a failed run writes nothing at all.
    for (const auto& target : { std::optional<juce::File> (options.output), options.stateOut, options.report })
        if (target)
            if (auto error = checkWritableTarget (*target); error.isNotEmpty())
                return fail (error);

    if (! setChannelLayout (processor, loaded.samples.getNumChannels()))
        return fail ("the plug-in refused a " + juce::String (loaded.samples.getNumChannels()) + "-channel layout");

    if (const auto code = applySettingsAndSavePreset (processor, options); code != success)
        return code;

    processor.getEngine().setFixedDriftSeed (options.seed);

    const auto dry = loaded.samples;
    ProgressBar progressBar (! options.quiet && isatty (STDERR_FILENO) != 0);
    const auto summary = renderOffline (processor, loaded.samples, loaded.sampleRate, options.blockSize,
                                        [&progressBar] (double fraction)
                                        { progressBar.update (fraction); });
    progressBar.finish();

    if (auto error = writeAudioFile (options.output, loaded.samples, loaded.sampleRate, options.bitsPerSample); error.isNotEmpty())
        return fail (error);

    if (options.demo)
    {
        const auto dryFile = options.output.getSiblingFile (options.output.getFileNameWithoutExtension() + "-dry.wav");

        if (auto error = writeAudioFile (dryFile, dry, loaded.sampleRate, options.bitsPerSample); error.isNotEmpty())
            return fail (error);
    }

    if (options.stateOut)
        if (const auto code = saveState (processor, *options.stateOut); code != success)
            return code;

    if (options.report)
        if (auto error = writeLevelReport (*options.report, summary.trace, makeCaption (processor, options, summary)); error.isNotEmpty())
            return fail (error);

    if (! options.quiet)
        printSummary (options, summary, loaded.samples.getNumChannels(), loaded.sampleRate);

    return success;
}
