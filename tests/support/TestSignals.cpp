/*
 * Builds the signals and processors the audio tests share, and drives audio through them the way a
 * host would. A test gets a processor from makePreparedProcessor, which sets the bus layout, fixes
 * the drift seed and prepares it, or from makeUncolouredProcessor, which also sets parameters
 * through the host path. It then feeds a generated sine or noise buffer through processInBlocks,
 * which overwrites that buffer in place. Output is judged against a reference with maxDifference.
 */
#include "TestSignals.h"

namespace tolo::test
{
    juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate, float frequency, float peak)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // Phase advance per sample in radians: for 440 Hz at 48000 Hz, 2π × 440 / 48000 ≈ 0.0576.
        const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

        for (int n = 0; n < numSamples; ++n)
        {
            // Computed once per sample and written to every channel, so all channels are
            // identical.
            const auto value = peak * (float) std::sin (step * n);

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, n, value);
        }

        return buffer;
    }

    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak, juce::int64 seed)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // A seeded generator gives the same noise on every run for the same seed; channels take
        // consecutive draws from one stream, so they differ.
        juce::Random random (seed);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int n = 0; n < numSamples; ++n)
                buffer.setSample (ch, n, peak * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    void setParameter (ToloAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        jassert (parameter != nullptr);
        // convertTo0to1 turns a value in the parameter's own units into the normalised value the
        // host path takes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::unique_ptr<ToloAudioProcessor> makePreparedProcessor (int numChannels, double sampleRate, int blockSize)
    {
        auto processor = std::make_unique<ToloAudioProcessor>();
        // Any count other than 1 gets a stereo layout.
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor->setBusesLayout (layout);

        // A fixed drift seed makes every run produce the same output.
        processor->getEngine().setFixedDriftSeed (1234);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    std::unique_ptr<ToloAudioProcessor> makeUncolouredProcessor (float thresholdDb, double sampleRate, int blockSize)
    {
        auto processor = makePreparedProcessor (2, sampleRate, blockSize);
        setParameter (*processor, "threshold", thresholdDb);
        setParameter (*processor, "TRAFO1", 0.0f);
        setParameter (*processor, "TRAFO2", 0.0f);
        // Prepared a second time, now with these parameter values already set.
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    void processInBlocks (ToloAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
            // The block is a view onto the caller's channels starting at start, so processing
            // writes straight back into audio; 1000 samples in blocks of 512 are processed as 512
            // and then 488.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            processor.processBlock (block, midi);
        }
    }

    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int startSample)
    {
        float largest = 0.0f;

        // Only channels and samples present in both buffers are compared; a startSample at or past
        // either end leaves the result 0.
        for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
            for (int n = startSample; n < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++n)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));

        return largest;
    }
}
