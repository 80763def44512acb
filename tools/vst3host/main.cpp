// tolo-vst3host: loads one VST3 bundle the way a host does and reports what it sees, one
// "key: value" line at a time, so a test can check the built plug-in from outside.
//
//   tolo-vst3host describe BUNDLE   identity (the factory's too), parameters with names and texts, one
//                                   processed block
//   tolo-vst3host editor BUNDLE     opens the plug-in's editor in a window, reports its size, restores a
//                                   state whose window size is 200 %, reports the size the plug-in
//                                   asked its window to take, closes it
//   tolo-vst3host switches BUNDLE   writes values between the steps of every on/off parameter, saves
//                                   the state, writes others, restores it, and reports what it reads
//   tolo-vst3host preset BUNDLE FILE  applies a .vstpreset file as a host's preset menu does and reports
//                                   the preset the plug-in's state names, its changed mark and the
//                                   parameters' texts

#include "HeadlessDisplay.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>
#include <algorithm>
#include <dlfcn.h>
#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void print (const juce::String& key, const juce::String& value)
    {
        std::cout << key << ": " << value << std::endl;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& bundle, juce::PluginDescription& description)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle);

        if (found.size() != 1)
        {
            std::cerr << "tolo-vst3host: " << found.size() << " plug-ins in " << bundle << std::endl;
            return {};
        }

        description = *found[0];
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

        if (instance == nullptr)
            std::cerr << "tolo-vst3host: " << error << std::endl;

        return instance;
    }

    /** The maker's details in the module's factory, which JUCE's host does not pass on: read
        from the already loaded library. */
    void printFactoryInfo (const juce::String& bundle)
    {
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        const auto libraries = juce::File (bundle).getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
        auto* library = libraries.isEmpty() ? nullptr : ::dlopen (libraries[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        auto* getFactory = library != nullptr ? reinterpret_cast<GetFactory> (::dlsym (library, "GetPluginFactory")) : nullptr;

        if (auto* factory = getFactory != nullptr ? getFactory() : nullptr)
        {
            Steinberg::PFactoryInfo info;

            if (factory->getFactoryInfo (&info) == Steinberg::kResultOk)
            {
                print ("vendor", info.vendor);
                print ("vendor url", info.url);
                print ("vendor email", info.email);
            }

            factory->release();
        }

        if (library != nullptr)
            ::dlclose (library);
    }

    int describe (juce::AudioPluginInstance& instance, const juce::PluginDescription& description, const juce::String& bundle)
    {
        print ("name", description.name);
        print ("manufacturer", description.manufacturerName);
        printFactoryInfo (bundle);
        print ("version", description.version);
        print ("category", description.category);
        print ("instrument", description.isInstrument ? "yes" : "no");

        const auto& parameters = instance.getParameters();
        print ("parameters", juce::String (parameters.size()));

        for (int i = 0; i < parameters.size(); ++i)
            print ("parameter " + juce::String (i), parameters[i]->getName (64) + " = " + parameters[i]->getCurrentValueAsText());

        instance.enableAllBuses();
        instance.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> audio (2, blockSize);
        for (int n = 0; n < blockSize; ++n)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, n, (float) std::sin (juce::MathConstants<double>::twoPi * 375.0 * n / sampleRate));

        juce::MidiBuffer midi;
        instance.processBlock (audio, midi);
        instance.releaseResources();

        print ("output peak", juce::String (audio.getMagnitude (0, 0, blockSize), 4));
        return 0;
    }

    /** Does what a validator does to a switch: writes numbers between its two positions, and
        reads back after each write, after saving and writing again, and after restoring. Like a
        host, it lets its message loop run between the steps. */
    int writeSwitchesBetweenSteps (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> switches;

        // VST3 has no notion of a switch: these are the two-step parameters that read On and
        // Off. The host-bypass switch the VST3 wrapper adds is the host's own, not one of ours.
        for (auto* parameter : instance.getParameters())
            if (parameter->getNumSteps() == 2 && parameter->getText (1.0f, 16) == "On"
                && parameter != instance.getBypassParameter())
                switches.add (parameter);

        const auto writeAll = [&] (float value)
        {
            for (auto* parameter : switches)
                parameter->setValue (value);

            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        };

        const auto readAll = [&]
        {
            juce::StringArray values;

            for (auto* parameter : switches)
                values.add (juce::String (parameter->getValue()));

            return values;
        };

        print ("switches", juce::String (switches.size()));
        writeAll (0.74f);
        const auto afterFirstWrite = readAll();

        juce::MemoryBlock state;
        instance.getStateInformation (state);

        writeAll (0.26f);
        const auto afterSecondWrite = readAll();

        instance.setStateInformation (state.getData(), (int) state.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        const auto afterRestore = readAll();

        for (int i = 0; i < switches.size(); ++i)
            print ("switch " + switches[i]->getName (64),
                   "wrote 0.74 read " + afterFirstWrite[i] + ", wrote 0.26 read " + afterSecondWrite[i]
                       + ", restored " + afterRestore[i]);

        return 0;
    }

    /** The instance's state with its window size set to 200 %: the plug-in's own document sits
        as text inside the host's base-64 copy of the component's state. */
    juce::MemoryBlock stateAtDoubleSize (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (component == nullptr)
            return state;

        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding (component->getAllSubText());

        // The document is binary-framed text: its attribute is rewritten in place, same length.
        auto* first = static_cast<char*> (bytes.getData());
        auto* last = first + bytes.getSize();
        const std::string attribute ("windowScale=\"");

        if (auto* found = std::search (first, last, attribute.begin(), attribute.end()); found + attribute.size() + 3 <= last)
            std::copy_n ("200", 3, found + attribute.size());

        component->deleteAllTextElements();
        component->addTextElement (bytes.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    /** The plug-in's own document inside the host's copy of the component's state. */
    std::unique_ptr<juce::XmlElement> pluginDocument (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (component == nullptr)
            return {};

        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding (component->getAllSubText());
        return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    }

    int applyPresetFile (juce::AudioPluginInstance& instance, const juce::File& file)
    {
        juce::MemoryBlock preset;

        if (! file.loadFileAsData (preset))
        {
            std::cerr << "tolo-vst3host: cannot read " << file.getFullPathName() << std::endl;
            return 1;
        }

        // As a host does: through the instance's VST3 extensions, which check the file's class.
        struct PresetSetter : juce::ExtensionsVisitor
        {
            explicit PresetSetter (const juce::MemoryBlock& presetFile) : file (presetFile) {}
            void visitVST3Client (const VST3Client& client) override { applied = client.setPreset (file); }

            const juce::MemoryBlock& file;
            bool applied = false;
        } setter (preset);

        instance.getExtensions (setter);
        print ("preset applied", setter.applied ? "yes" : "no");
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        if (const auto document = pluginDocument (instance))
        {
            const auto slotB = document->getStringAttribute ("isStateA") == "0";
            print ("slot preset", document->getStringAttribute (slotB ? "presetB" : "presetA"));

            if (const auto* ui = document->getChildByName ("UISTATE"))
                print ("slot changed", ui->getStringAttribute (slotB ? "dirtyB" : "dirtyA"));
        }

        for (auto* parameter : instance.getParameters())
            print ("value " + parameter->getName (64), parameter->getCurrentValueAsText());

        return 0;
    }

    int openEditor (juce::AudioPluginInstance& instance)
    {
        if (! instance.hasEditor())
        {
            std::cerr << "tolo-vst3host: the plug-in has no editor" << std::endl;
            return 1;
        }

        auto* editor = instance.createEditorIfNeeded();

        if (editor == nullptr)
        {
            std::cerr << "tolo-vst3host: the plug-in made no editor" << std::endl;
            return 1;
        }

        {
            juce::DocumentWindow window ("Tolo", juce::Colours::black, 0, true);
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (editor, true);
            window.setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

            print ("editor size", juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()));
            print ("editor resizable", editor->isResizable() ? "yes" : "no");

            const auto doubled = stateAtDoubleSize (instance);
            instance.setStateInformation (doubled.getData(), (int) doubled.getSize());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
            print ("editor size at 200 %", juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()));
            window.clearContentComponent();
        }

        delete editor;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        print ("editor", "closed");
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::String mode (argc >= 3 ? argv[1] : "");
    const auto isPreset = mode == "preset" && argc == 4;

    if (! isPreset && (argc != 3 || (mode != "describe" && mode != "editor" && mode != "switches")))
    {
        std::cerr << "usage: tolo-vst3host describe|editor|switches BUNDLE, or tolo-vst3host preset BUNDLE FILE" << std::endl;
        return 2;
    }

    tolo::prepareDisplayWithoutWindowManager();
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::PluginDescription description;
    auto instance = load (argv[2], description);

    if (instance == nullptr)
        return 1;

    if (mode == "describe")
        return describe (*instance, description, argv[2]);

    if (mode == "switches")
        return writeSwitchesBetweenSteps (*instance);

    if (isPreset)
        return applyPresetFile (*instance, juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])));

    return openEditor (*instance);
}
