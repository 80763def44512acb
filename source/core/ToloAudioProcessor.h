/*
 * Ties the host interface to Tolo's engine. The AudioProcessor overrides cover playback, programs,
 * saved state and bus layouts, and the accessors below them give the editor the parameter tree,
 * the engine, its meters and the developer tuning values. Change listeners learn of state changes
 * through notifyStateChanged, which the AsyncUpdater base delivers through handleAsyncUpdate;
 * isStateChangeNotificationPending reports whether one is still outstanding.
 */
#pragma once

#include "DevTuning.h"
#include "../engine/CompressorEngine.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The object a host creates for each instance of Tolo: it owns the parameter tree, the
    developer tuning block and the compressor engine, answers the host's questions and hands
    audio blocks to the engine. */
class ToloAudioProcessor : public juce::AudioProcessor,
                           public juce::ChangeBroadcaster,
                           public juce::AsyncUpdater
{
public:
    ToloAudioProcessor();
    ~ToloAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // The using declaration after this keeps the base class's other processBlock overloads
    // visible, because declaring this one would otherwise hide them.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept     { return parameters; }
    tolo::CompressorEngine& getEngine() noexcept                        { return engine; }
    // Forwards to the engine, so meter readers need not reach into the engine themselves.
    const tolo::MeterValues& getMeterValues() const noexcept            { return engine.getMeterValues(); }

    // Named developer values and flags go straight through to devTuning; the processor keeps no
    // copy of them.
    tolo::DevTuning& getDevTuning() noexcept                            { return devTuning; }
    float getDevValue (const juce::String& name) const                  { return devTuning.getDevValue (name); }
    void setDevValue (const juce::String& name, float value)            { devTuning.setDevValue (name, value); }
    bool getDevFlag (const juce::String& name) const                    { return devTuning.getDevFlag (name); }
    void setDevFlag (const juce::String& name, bool on)                 { devTuning.setDevFlag (name, on); }

    /** Tells change listeners, once, on the message thread, that the saved state changed;
        calls made before that message goes out are folded into it. */
    void notifyStateChanged();
    // An atomic load, so any thread may ask.
    bool isStateChangeNotificationPending() const noexcept              { return notificationPending.load(); }

private:
    // The AsyncUpdater callback, run on the message thread.
    void handleAsyncUpdate() override;
    void cacheRawParameterValues();

    // Declared first, so by C++ member order it is built before everything below it and destroyed
    // after it.
    juce::AudioProcessorValueTreeState parameters;
    tolo::DevTuning devTuning;
    tolo::ParameterPointers rawParameters;
    // Declared after rawParameters and devTuning, so both are already constructed when the engine
    // is built with references to them. Moving this line above them would hand the engine
    // unconstructed objects.
    tolo::CompressorEngine engine { rawParameters, devTuning };
    // Starts false, because no notification is outstanding at construction.
    std::atomic<bool> notificationPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToloAudioProcessor)
};
