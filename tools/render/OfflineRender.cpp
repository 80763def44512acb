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
        auto& trace = summary.trace;
        trace.secondsPerPoint = blockSize / sampleRate;
        double secondsTaken = 0.0;
        double reductionSum = 0.0;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const auto length = juce::jmin (blockSize, numSamples - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            const auto inputDb = peakDecibels (block);

            const auto started = juce::Time::getMillisecondCounterHiRes();
            processor.processBlock (block, midi);
            secondsTaken += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

            const auto reductionDb = juce::jmin (meters.getGainReductionDb (0), meters.getGainReductionDb (1));
            summary.deepestGainReductionDb = juce::jmin (summary.deepestGainReductionDb, reductionDb);
            reductionSum += reductionDb * length;
            trace.add (inputDb, peakDecibels (block), reductionDb);

            if (progress)
                progress ((double) (start + length) / numSamples);
        }

        summary.secondsTaken = secondsTaken;
        summary.averageGainReductionDb = numSamples > 0 ? (float) (reductionSum / numSamples) : 0.0f;
        processor.releaseResources();

        summary.outputPeakDb = peakDecibels (audio);
        return summary;
    }
}
