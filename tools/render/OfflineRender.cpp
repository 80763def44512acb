/*
 * Runs the processor offline over a known number of frames, one block at a time, and gathers its
 * levels into a RenderSummary. Each block reads input through RenderStreams into one shared
 * buffer, pads it with silence past the input's end, and processes it in place. The first latency
 * frames of output are dropped, the rest are written, and the gain reduction meters are read. The
 * loop stops at the first stream error or when keepGoing returns false. The processor is released
 * on every path.
 */
#include "OfflineRender.h"

namespace tolo::render
{
    // Peak over all channels and samples. Silence, or an empty buffer, gives the -100 dB floor.
    float peakDecibels (const juce::AudioBuffer<float>& audio)
    {
        return juce::Decibels::gainToDecibels (audio.getMagnitude (0, audio.getNumSamples()), -100.0f);
    }

    // One input and one output bus with the same set: mono for one channel, stereo for any other
    // count. Returns whether the processor accepted it.
    bool setChannelLayout (juce::AudioProcessor& processor, int numChannels)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return processor.setBusesLayout (layout);
    }

    RenderSummary renderOffline (ToloAudioProcessor& processor, int numChannels, juce::int64 numFrames, double sampleRate,
                                 int blockSize, const RenderStreams& streams)
    {
        RenderSummary summary;
        summary.secondsOfAudio = (double) numFrames / sampleRate;

        const auto& meters = processor.getMeterValues();

        // The latency is read only after prepareToPlay has been called with the render's rate and
        // block size.
        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // The output is aligned with the input, as a host compensates a plug-in's delay: the
        // first latency samples out are dropped, and as many frames of silence after the input
        // bring out its end.
        summary.latencySamples = processor.getLatencySamples();
        const auto latency = (juce::int64) summary.latencySamples;
        // Example: 1000 frames with 64 frames of latency means 1064 frames are processed, giving
        // 1000 frames of output.
        const auto framesToProcess = numFrames + latency;

        juce::AudioBuffer<float> storage (numChannels, blockSize);
        juce::MidiBuffer midi;
        LevelTraceRecorder trace (sampleRate, blockSize);
        double secondsTaken = 0.0;
        double reductionSum = 0.0;
        juce::int64 framesDone = 0;

        while (framesDone < framesToProcess)
        {
            const auto length = (int) juce::jmin ((juce::int64) blockSize, framesToProcess - framesDone);
            // Frames of this block still taken from the input. Example with 512-frame blocks and
            // the numbers above: the blocks are 512, 512 (488 input, 24 silence) and 40 (all
            // silence).
            const auto inputLength = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, numFrames - framesDone);
            // Both views alias the same storage, so input read into the first inputLength frames
            // is already in block. Clearing the tail turns the frames after the input into
            // silence.
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, 0, length);
            juce::AudioBuffer<float> input (storage.getArrayOfWritePointers(), numChannels, 0, inputLength);
            block.clear (inputLength, length - inputLength);

            if (inputLength > 0)
            {
                if (summary.error = streams.readInput (input); summary.error.isNotEmpty())
                    break;

                if (streams.writeDry)
                    if (summary.error = streams.writeDry (input); summary.error.isNotEmpty())
                        break;
            }

            // Measured before processBlock overwrites the buffer in place.
            const auto inputDb = peakDecibels (block);

            const auto started = juce::Time::getMillisecondCounterHiRes();
            processor.processBlock (block, midi);
            secondsTaken += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

            // What of the block lies past the delay the output drops.
            const auto skipped = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, latency - framesDone);
            // Only the first blocks skip anything. With latency 64, the first block writes 448
            // frames and later blocks write all of theirs.
            juce::AudioBuffer<float> output (storage.getArrayOfWritePointers(), numChannels, skipped, length - skipped);
            const auto outputDb = peakDecibels (output);

            if (output.getNumSamples() > 0)
                if (summary.error = streams.writeOutput (output); summary.error.isNotEmpty())
                    break;

            // Takes the deeper of the two meter channels.
            const auto reductionDb = juce::jmin (meters.getGainReductionDb (0), meters.getGainReductionDb (1));
            summary.inputPeakDb = juce::jmax (summary.inputPeakDb, inputDb);
            summary.outputPeakDb = juce::jmax (summary.outputPeakDb, outputDb);
            summary.deepestGainReductionDb = juce::jmin (summary.deepestGainReductionDb, reductionDb);
            // Weighted by block length, so the average is per frame, including the silent frames
            // past the input's end.
            reductionSum += reductionDb * length;
            trace.add (inputDb, outputDb, reductionDb, length);
            framesDone += length;

            // keepGoing gets the fraction done, from 0 to 1. A stop request after the last block
            // is not counted as an interruption.
            if (streams.keepGoing && ! streams.keepGoing ((double) framesDone / (double) framesToProcess))
            {
                summary.interrupted = framesDone < framesToProcess;

                if (summary.interrupted)
                    summary.error = "interrupted";

                break;
            }
        }

        summary.secondsTaken = secondsTaken;
        summary.averageGainReductionDb = framesDone > 0 ? (float) (reductionSum / (double) framesDone) : 0.0f;
        summary.trace = trace.getTrace();
        processor.releaseResources();
        return summary;
    }
}
