#include "FuzzProcess.h"
#include "DemoSignal.h"
#include <iostream>

// Writes the seed corpora the fuzz targets start from: host states, presets and audio files as
// Tolo and its renderer make them, so mutations begin from inputs that reach deep into the code.
//
//     tolo-fuzz-seeds <folder>   writes <folder>/state, <folder>/preset and <folder>/audio

using tolo::fuzz::FuzzProcess;

namespace
{
    bool writeStates (ToloAudioProcessor& processor, const juce::File& folder)
    {
        auto& actions = processor.getPresetActions();
        const auto presets = actions.getPresetList();
        auto ok = true;

        auto save = [&] (const juce::String& name)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            ok = folder.getChildFile (name).replaceWithData (state.getData(), state.getSize()) && ok;
        };

        save ("default.state");

        // Each factory preset in A with the next one in B, so both slot blocks and both
        // baselines carry real values.
        for (int i = 0; i < presets.size(); ++i)
        {
            processor.getSlots().switchToStateA();
            actions.loadPreset (presets[i]);
            processor.getSlots().switchToStateB();
            actions.loadPreset (presets[(i + 1) % presets.size()]);
            save ("preset-" + juce::String (i) + ".state");
        }

        // The bare parameter state older versions saved.
        juce::MemoryBlock bare;
        if (const auto xml = processor.getValueTreeState().copyState().createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, bare);

        return folder.getChildFile ("bare.state").replaceWithData (bare.getData(), bare.getSize()) && ok;
    }

    bool writePresets (ToloAudioProcessor& processor, const juce::File& folder)
    {
        auto ok = true;

        for (const auto& file : processor.getPresetStore().getFactoryFolder().findChildFiles (juce::File::findFiles, false, "*.qor"))
            ok = file.copyFileTo (folder.getChildFile (file.getFileName())) && ok;

        // An old preset, with the values later versions convert.
        return folder.getChildFile ("old.qor").replaceWithText (
                   "<PARAMETERS_V2><PARAM id=\"InGain\" value=\"3.5\"/><PARAM id=\"OutGain\" value=\"-2\"/>"
                   "<PARAM id=\"RatioFloat\" value=\"6\"/><PARAM id=\"Clipper\" value=\"1\"/></PARAMETERS_V2>")
               && ok;
    }

    bool writeAudio (const juce::File& folder)
    {
        // A few milliseconds of the demo groove in each layout the renderer reads.
        constexpr int frames = 96;
        const auto demo = tolo::DemoSignal::render (tolo::DemoSignal::defaultSampleRate);
        juce::AudioBuffer<float> stereo (2, frames);

        for (int channel = 0; channel < 2; ++channel)
            stereo.copyFrom (channel, 0, demo[(size_t) channel].data() + 4800, frames);

        struct Layout
        {
            const char* name;
            int channels;
            int bits;
        };
        const Layout layouts[] { { "stereo16.wav", 2, 16 }, { "mono24.wav", 1, 24 }, { "stereo32.wav", 2, 32 }, { "stereo16.aiff", 2, 16 }, { "mono24.aiff", 1, 24 } };
        auto ok = true;

        for (const auto& layout : layouts)
        {
            const auto file = folder.getChildFile (layout.name);
            std::unique_ptr<juce::AudioFormat> format;

            if (file.hasFileExtension ("wav"))
                format = std::make_unique<juce::WavAudioFormat>();
            else
                format = std::make_unique<juce::AiffAudioFormat>();

            file.deleteFile();
            std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
            std::unique_ptr<juce::AudioFormatWriter> writer;

            if (stream != nullptr)
                writer.reset (format->createWriterFor (stream.get(), tolo::DemoSignal::defaultSampleRate,
                                                       (unsigned int) layout.channels, layout.bits, {}, 0));

            if (writer == nullptr)
            {
                ok = false;
                continue;
            }

            stream.release(); // the writer owns it now
            ok = writer->writeFromAudioSampleBuffer (stereo, 0, frames) && ok;
        }

        return ok;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tolo-fuzz-seeds <folder>" << std::endl;
        return 2;
    }

    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto state = root.getChildFile ("state"), preset = root.getChildFile ("preset"), audio = root.getChildFile ("audio");

    for (const auto& folder : { state, preset, audio })
    {
        if (! folder.createDirectory())
        {
            std::cerr << "tolo-fuzz-seeds: cannot create " << folder.getFullPathName() << std::endl;
            return 1;
        }
    }

    auto& processor = FuzzProcess::get().getProcessor();

    if (! (writeStates (processor, state) && writePresets (processor, preset) && writeAudio (audio)))
    {
        std::cerr << "tolo-fuzz-seeds: could not write every seed into " << root.getFullPathName() << std::endl;
        return 1;
    }

    return 0;
}
