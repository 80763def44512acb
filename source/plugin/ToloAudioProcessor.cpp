#include "plugin/ToloAudioProcessor.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "core/PluginIdentity.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "plugin/Vst3FactoryPresets.h"
#include "state/PresetKeys.h"
#include "state/StateDocument.h"

#include <mutex>

ToloAudioProcessor::ToloAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, tolo::parameterTreeType, tolo::createParameterLayout())
{
    // Every parameter still holds its default here; kept for when no factory default exists.
    defaultSnapshot = parameters.copyState();

    presetStore = std::make_unique<tolo::PresetStore> (parameters, "Tolo");
    presetActions = std::make_unique<tolo::PresetActions> (*presetStore, slots, parameters);
    userSettings = std::make_unique<tolo::UserSettings> (presetStore->getPresetsRoot().getParentDirectory());
    slots.setWindowScale (userSettings->getDefaultWindowScale());

    if (wrapperType == wrapperType_VST3)
        Vst3FactoryPresets::installOncePerProcess();
    loadInitialPreset();
    slots.fillBothSlotsFromLive();
    cacheRawParameterValues();

    slots.lookUpTrackedParameters();

    for (const auto& parameterID : tolo::SlotState::getTrackedParameterIds())
        if (parameters.getParameter (parameterID) != nullptr)
            parameters.addParameterListener (parameterID, this);

    for (int slot = 0; slot < 2; ++slot)
        slots.captureBaselineFromParameters (slot);

    audioThreadFlagPoll.start();
}

ToloAudioProcessor::~ToloAudioProcessor()
{
    audioThreadFlagPoll.stop();
    cancelPendingUpdate();
    notificationPending = false;

    for (const auto& parameterID : tolo::SlotState::getTrackedParameterIds())
        if (parameterID.isNotEmpty())
            parameters.removeParameterListener (parameterID, this);
}

void ToloAudioProcessor::setWindowScale (int percent)
{
    if (! tolo::WindowScale::isChoice (percent))
        return;

    // Chosen again, the instance's own size still becomes the one new instances open at.
    userSettings->setDefaultWindowScale (percent);

    if (percent == slots.getWindowScale())
        return;

    slots.setWindowScale (percent);
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

bool ToloAudioProcessor::loadPresetChosenByHost (const juce::String& reference)
{
    constexpr int hostRestoreWaitMs = 5000;

    if (! reference.startsWith (tolo::PresetKeys::factoryPrefix) || reference.contains (".."))
        return false;

    const auto load = [this, reference]
    {
        const auto loaded = presetActions->loadPublishedFactoryPreset (reference).loaded;

        if (loaded)
        {
            // The window's earlier steps were taken before the host moved everything.
            editHistory.clear();
            updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
        }

        return loaded;
    };

    if (juce::MessageManager::existsAndIsCurrentThread())
        return load();

    // A host restores a state on a thread of its own and takes it as restored when the call
    // returns, so the call waits for the message thread, though never for ever. A load that
    // has not started when the wait ends never does: the processor may be gone by then.
    struct Handover
    {
        std::mutex lock;
        bool abandoned = false, loaded = false;
        juce::WaitableEvent done;
    };

    auto handover = std::make_shared<Handover>();
    juce::MessageManager::callAsync ([handover, load]
                                     {
                                         const std::lock_guard<std::mutex> guard (handover->lock);

                                         if (! handover->abandoned)
                                             handover->loaded = load();

                                         handover->done.signal(); });

    handover->done.wait (hostRestoreWaitMs);
    const std::lock_guard<std::mutex> guard (handover->lock);
    handover->abandoned = true;
    return handover->loaded;
}

void ToloAudioProcessor::loadInitialPreset()
{
    const auto factoryDefault = presetStore->getPresetFile (tolo::PresetKeys::factoryDefaultKey);

    if (factoryDefault.existsAsFile())
    {
        presetStore->loadPresetFile (factoryDefault);
        setPresetA (tolo::PresetKeys::factoryDefaultKey);
        setPresetB (tolo::PresetKeys::factoryDefaultKey);
    }
    else
    {
        parameters.replaceState (defaultSnapshot.createCopy());
        setPresetA (tolo::PresetKeys::defaultKey);
        setPresetB (tolo::PresetKeys::defaultKey);
    }
}

void ToloAudioProcessor::cacheRawParameterValues()
{
    namespace id = tolo::ParamID;
    auto& p = rawParameters;

    // Looked up once, in this order, so the audio thread never searches the tree.
    for (auto [slot, parameterID] : {
             std::pair { &p.bypass, id::bypass },
             std::pair { &p.inputGain, id::inputGain },
             std::pair { &p.outputGain, id::outputGain },
             std::pair { &p.attack, id::attack },
             std::pair { &p.release, id::release },
             std::pair { &p.releaseShape, id::releaseShape },
             std::pair { &p.mix, id::mix },
             std::pair { &p.threshold, id::threshold },
             std::pair { &p.ratio, id::ratio },
             std::pair { &p.kneeType, id::kneeType },
             std::pair { &p.dualMono, id::dualMono },
             std::pair { &p.sidechainHpf, id::sidechainHpf },
             std::pair { &p.sidechainLpf, id::sidechainLpf },
             std::pair { &p.inputTransformer, id::inputTransformer },
             std::pair { &p.outputTransformer, id::outputTransformer },
             std::pair { &p.mode, id::mode },
             std::pair { &p.safeLimiterMode, id::safeLimiterMode },
             std::pair { &p.evenSaturation, id::evenSaturation },
             std::pair { &p.oddSaturation, id::oddSaturation } })
        *slot = parameters.getRawParameterValue (parameterID);
}

//==============================================================================
const juce::String ToloAudioProcessor::getName() const { return tolo::identity::name; }
double ToloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ToloAudioProcessor::acceptsMidi() const { return false; }
bool ToloAudioProcessor::producesMidi() const { return false; }
bool ToloAudioProcessor::isMidiEffect() const { return false; }

int ToloAudioProcessor::getNumPrograms() { return 1; }
int ToloAudioProcessor::getCurrentProgram() { return 0; }
void ToloAudioProcessor::setCurrentProgram (int) {}
const juce::String ToloAudioProcessor::getProgramName (int) { return {}; }
void ToloAudioProcessor::changeProgramName (int, const juce::String&) {}

bool ToloAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* ToloAudioProcessor::createEditor()
{
    return new ToloAudioProcessorEditor (*this);
}

//==============================================================================
void ToloAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The factor in force when processing starts is taken at once, without a fade.
    renderingOffline = isNonRealtime();
    engine.setOversampling (oversampling.factorFor (renderingOffline));
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
    updateLatency();
}

void ToloAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    notificationPending = false;
}

void ToloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A host that starts or ends an offline render without preparing again (an LV2 host's
    // free-wheeling) starts a new stream: its factor is taken at once, not faded in.
    if (const auto offline = isNonRealtime(); offline != renderingOffline)
    {
        renderingOffline = offline;
        engine.restartOversampling (oversampling.factorFor (offline));
    }
    else
    {
        engine.setOversampling (oversampling.factorFor (offline));
    }

    engine.process (buffer);
}

void ToloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    engine.processBypassed (buffer);
}

void ToloAudioProcessor::updateLatency()
{
    // JUCE tells the host only when the value changes.
    setLatencySamples (engine.getLatency (oversampling.factorFor (isNonRealtime())));
}

void ToloAudioProcessor::setLiveOversampling (int factor)
{
    oversampling.setLive (factor);
    oversamplingChanged();
}

void ToloAudioProcessor::setOfflineOversampling (int factorOrSameAsLive)
{
    oversampling.setOffline (factorOrSameAsLive);
    oversamplingChanged();
}

void ToloAudioProcessor::oversamplingChanged()
{
    updateLatency();
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

bool ToloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void ToloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A host reads its own copies of the parameters beside the document; a switch or choice it
    // wrote between its steps must read as the step the document holds.
    steppedWrites.announceBeforeTheHostReads();

    copyXmlToBinary (*tolo::StateDocument::create (slots, parameters, oversampling), destData);
}

void ToloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host cannot be told what was wrong with a document; restoreState says it to others.
    restoreState (data, sizeInBytes);
}

//==============================================================================
void ToloAudioProcessor::notifyStateChanged()
{
    if (! notificationPending.exchange (true))
        triggerAsyncUpdate();
}

void ToloAudioProcessor::handleAsyncUpdate()
{
    if (notificationPending.exchange (false))
        sendChangeMessage();
}

void ToloAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    slots.parameterChanged (parameterID);
}

void ToloAudioProcessor::pollAudioThreadFlags()
{
    steppedWrites.announceSnappedValues();
    slots.runPendingDirtyCheck();
    updateLatency();
}

tolo::StateDocument::RestoreReport ToloAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // A VST3 host's preset menu hands over the preset file's state: a factory preset's name.
    if (const auto reference = tolo::StateDocument::readPresetChoice (data, sizeInBytes))
    {
        tolo::StateDocument::RestoreReport report;
        report.used = loadPresetChosenByHost (*reference);

        if (! report.used)
            report.refusal = "it names " + reference->quoted() + ", which is no factory preset";

        return report;
    }

    const auto report = tolo::StateDocument::restore (data, sizeInBytes, slots, parameters, oversampling, presetStore.get());
    updateLatency();

    if (report.used)
        editHistory.clear();

    return report;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ToloAudioProcessor();
}
