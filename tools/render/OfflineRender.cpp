#include "OfflineRender.h"

namespace tolo::render
{
    float peakDecibels (const juce::AudioBuffer<float>& audio)
    {
        return juce::Decibels::gainToDecibels (audio.getMagnitude (0, audio.getNumSamples()), -100.0f);
    }

    bool setChannelLayout (juce::AudioProcessor& processor, int numChannels)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return processor.setBusesLayout (layout);
    }

    RenderSummary renderOffline (ToloAudioProcessor& processor, juce::AudioBuffer<float>& audio, double sampleRate,
                                 int blockSize, const std::function<void (double)>& progress)
    {
        RenderSummary summary;
        summary.inputPeakDb = peakDecibels (audio);
        summary.secondsOfAudio = audio.getNumSamples() / sampleRate;

        const auto numSamples = audio.getNumSamples();
        const auto& meters = processor.getMeterValues();

        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;
        const auto started = juce::Time::getMillisecondCounterHiRes();

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const auto length = juce::jmin (blockSize, numSamples - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            processor.processBlock (block, midi);

            summary.deepestGainReductionDb = juce::jmin (summary.deepestGainReductionDb,
                                                         meters.getGainReductionDb (0),
                                                         meters.getGainReductionDb (1));
            if (progress)
                progress ((double) (start + length) / numSamples);
        }

        summary.secondsTaken = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        processor.releaseResources();

        summary.outputPeakDb = peakDecibels (audio);
        return summary;
    }
}
