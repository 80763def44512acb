// tolo_editor_load: what Tolo's open window costs. It opens the editor on a real processor in a
// window (on any display, a virtual one too) and measures the CPU time of the whole process:
// first with nothing moving, then while an audio thread plays the demo groove through the
// processor in real time, so the meters move, and once more with the same audio and no window,
// to tell the window's share from the engine's.
//
//   tolo_editor_load [SECONDS_PER_PHASE]     (default 10)

#include "DemoSignal.h"
#include "HeadlessDisplay.h"
#include "MessageLoop.h"
#include "plugin/ToloAudioProcessorEditor.h"

#include <atomic>
#include <iostream>
#include <sys/resource.h>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    double processCpuSeconds()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t)
        { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    /** Plays the groove through the processor block by block at the pace of real time. */
    class RealTimePlayer
    {
    public:
        explicit RealTimePlayer (ToloAudioProcessor& p) : processor (p), demo (tolo::DemoSignal::render (sampleRate)) {}
        ~RealTimePlayer() { stop(); }

        void start()
        {
            running = true;
            thread = std::thread ([this]
                                  { run(); });
        }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

    private:
        void run()
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            const auto length = (int) demo[0].size();
            const auto blockMs = 1000.0 * blockSize / sampleRate;
            auto next = juce::Time::getMillisecondCounterHiRes();

            for (int position = 0; running.load(); position = (position + blockSize) % (length - blockSize))
            {
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, demo[(size_t) ch].data() + position, blockSize);

                processor.processBlock (block, midi);
                next += blockMs;
                const auto wait = next - juce::Time::getMillisecondCounterHiRes();

                if (wait > 0.0)
                    juce::Thread::sleep ((int) wait);
            }
        }

        ToloAudioProcessor& processor;
        std::array<std::vector<float>, 2> demo;
        std::atomic<bool> running { false };
        std::thread thread;
    };

    /** The share of one core the process used over the next seconds of message loop. */
    double measure (int seconds)
    {
        const auto cpuBefore = processCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        tolo::runMessageLoop (seconds * 1000);
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        return 100.0 * (processCpuSeconds() - cpuBefore) / wall;
    }
}

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 10;

    // The processor installs factory presets: keep them out of the user's own folder.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tolo-editor-load-home", "");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    tolo::prepareDisplayWithoutWindowManager();

    {
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        ToloAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        RealTimePlayer player (processor);

        double idle = 0.0, withMeters = 0.0, audioAlone = 0.0;

        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            juce::DocumentWindow window ("Tolo", juce::Colours::black, 0, true);
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            tolo::runMessageLoop (1000);

            idle = measure (seconds);

            player.start();
            tolo::runMessageLoop (500);
            withMeters = measure (seconds);

            window.clearContentComponent();
        }

        audioAlone = measure (seconds);
        player.stop();

        std::cout << juce::String ("idle editor, nothing moving:             ") << juce::String (idle, 2) << " % of one core\n"
                  << juce::String ("editor, meters following the groove:     ") << juce::String (withMeters, 2) << " % of one core\n"
                  << juce::String ("the same audio without the editor:       ") << juce::String (audioAlone, 2) << " % of one core\n"
                  << juce::String ("the editor's share while the meters move: ") << juce::String (withMeters - audioAlone, 2)
                  << " % of one core\n";
    }

    home.deleteRecursively();
    return 0;
}
