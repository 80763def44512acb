#pragma once

#include "core/DevTuning.h"
#include "engine/CompressorEngine.h"
#include "engine/OversamplingSettings.h"
#include "plugin/MessageThreadPoll.h"
#include "plugin/SteppedParameterWatch.h"
#include "state/EditHistory.h"
#include "state/PresetActions.h"
#include "state/PresetStore.h"
#include "state/SlotState.h"
#include "state/StateDocument.h"
#include "state/UserSettings.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The object a host creates for each instance of Tolo: it owns the parameter tree, the
    developer tuning block, the compressor engine, the A/B slots and the preset store, answers
    the host's questions and hands audio blocks to the engine. */
class ToloAudioProcessor : public juce::AudioProcessor,
                           public juce::ChangeBroadcaster,
                           public juce::AsyncUpdater,
                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    ToloAudioProcessor();
    ~ToloAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** A block the host bypasses keeps the delay the oversampling gives processed blocks, so
        bypassing does not move the audio in time. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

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

    /** setStateInformation, saying what it made of the document. */
    tolo::StateDocument::RestoreReport restoreState (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    tolo::CompressorEngine& getEngine() noexcept { return engine; }
    const tolo::MeterValues& getMeterValues() const noexcept { return engine.getMeterValues(); }
    tolo::MeterValues& getMeterValues() noexcept { return engine.getMeterValues(); }

    /** How many times over the colour stages run, live and offline; saved with the instance. */
    tolo::OversamplingSettings& getOversampling() noexcept { return oversampling; }
    const tolo::OversamplingSettings& getOversampling() const noexcept { return oversampling; }

    /** The editor's changes of the two factors: the host hears of the new delay at once, and
        that the instance's state changed. Message thread. */
    void setLiveOversampling (int factor);
    void setOfflineOversampling (int factorOrSameAsLive);

    tolo::DevTuning& getDevTuning() noexcept { return devTuning; }
    float getDevValue (const juce::String& name) const { return devTuning.getDevValue (name); }
    void setDevValue (const juce::String& name, float value) { devTuning.setDevValue (name, value); }
    bool getDevFlag (const juce::String& name) const { return devTuning.getDevFlag (name); }
    void setDevFlag (const juce::String& name, bool on) { devTuning.setDevFlag (name, on); }

    /** Tells change listeners, once, on the message thread, that the saved state changed;
        calls made before that message goes out are folded into it. */
    void notifyStateChanged();
    bool isStateChangeNotificationPending() const noexcept { return notificationPending.load(); }

    //==============================================================================
    // The A/B slots (0 is A, 1 is B), the preset store and the preset actions. Message thread,
    // except where SlotState says otherwise; nothing here is used by processBlock.
    tolo::SlotState& getSlots() noexcept { return slots; }
    tolo::PresetStore& getPresetStore() noexcept { return *presetStore; }
    tolo::PresetActions& getPresetActions() noexcept { return *presetActions; }

    /** A factory preset chosen in the host's own preset menu ("Factory/Kick Snappy"): the
        active slot takes it as it takes a preset chosen in the browser (its name shown, the
        slot clean, Bypass kept), as published in that menu. Any thread: the load runs on the
        message thread, and a call from another thread returns once it has. False, changing
        nothing, for anything but a factory preset's reference. */
    bool loadPresetChosenByHost (const juce::String& reference);

    /** The window's undo history; a state the host restores starts it afresh. */
    tolo::EditHistory& getEditHistory() noexcept { return editHistory; }

    bool readSlotState (int slot, juce::MemoryBlock& result) const { return slots.readSlotState (slot, result); }
    bool writeSlotState (int slot, const juce::MemoryBlock& block) { return slots.writeSlotState (slot, block); }
    std::vector<float> getSlotBaseline (int slot) const { return slots.getSlotBaseline (slot); }
    void setSlotInfo (int slot, const juce::String& presetReference, bool dirty, bool hasBaseline,
                      const std::vector<float>& baselineValues) { slots.setSlotInfo (slot, presetReference, dirty, hasBaseline, baselineValues); }
    bool copySlot (int from, int to) { return slots.copySlot (from, to); }
    bool resetSlotToDefault (int slot) { return slots.resetSlotToDefault (slot); }
    void switchToStateA() { slots.switchToStateA(); }
    void switchToStateB() { slots.switchToStateB(); }
    void captureBaselineFromParameters (int slot) { slots.captureBaselineFromParameters (slot); }
    bool captureBaselineFromSlot (int slot) { return slots.captureBaselineFromSlot (slot); }
    void ensureBaseline (int slot) { slots.ensureBaseline (slot); }

    bool isStateA() const noexcept { return slots.isStateA(); }
    bool dirtyA() const noexcept { return slots.isDirty (0); }
    bool dirtyB() const noexcept { return slots.isDirty (1); }
    bool hasBaselineA() const noexcept { return slots.hasBaseline (0); }
    bool hasBaselineB() const noexcept { return slots.hasBaseline (1); }
    juce::String presetA() const { return slots.getPresetReference (0); }
    juce::String presetB() const { return slots.getPresetReference (1); }
    void setPresetA (const juce::String& reference) { slots.setPresetReference (0, reference); }
    void setPresetB (const juce::String& reference) { slots.setPresetReference (1, reference); }
    bool infoPanelVisible() const noexcept { return slots.isInfoPanelVisible(); }
    void setInfoPanelVisible (bool visible) noexcept { slots.setInfoPanelVisible (visible); }
    bool uiShortcutsEnabled() const noexcept { return slots.areUiShortcutsEnabled(); }
    void setUiShortcutsEnabled (bool enabled) noexcept { slots.setUiShortcutsEnabled (enabled); }

    /** The size the window is drawn at, in percent; saved with the instance. Choosing one also
        makes it the size new instances open at. Message thread. */
    int getWindowScale() const noexcept { return slots.getWindowScale(); }
    void setWindowScale (int percent);

private:
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void cacheRawParameterValues();
    void loadInitialPreset();
    void pollAudioThreadFlags();
    void updateLatency();
    void oversamplingChanged();

    // Declared in the reverse of the order they are torn down: the engine goes first, then the
    // preset actions and the preset store, then the slots and the default snapshot, and the
    // parameter tree last.
    juce::AudioProcessorValueTreeState parameters;
    tolo::SlotState slots { parameters, [this]
                            { notifyStateChanged(); } };
    tolo::EditHistory editHistory { *this, parameters, slots };
    juce::ValueTree defaultSnapshot;
    std::unique_ptr<tolo::PresetStore> presetStore;
    std::unique_ptr<tolo::PresetActions> presetActions;
    std::unique_ptr<tolo::UserSettings> userSettings;
    tolo::DevTuning devTuning;
    tolo::OversamplingSettings oversampling;
    bool renderingOffline = false; // as the last block was processed; audio thread
    tolo::ParameterPointers rawParameters;
    tolo::CompressorEngine engine { rawParameters, devTuning };
    std::atomic<bool> notificationPending { false };
    SteppedParameterWatch steppedWrites { *this };
    tolo::MessageThreadPoll audioThreadFlagPoll { [this]
                                                  { pollAudioThreadFlags(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToloAudioProcessor)
};
