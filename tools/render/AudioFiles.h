#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tolo::render
{
    struct LoadedAudio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        juce::String error; // empty when the file was read
    };

    /** Reads a mono or stereo WAV or AIFF file whole. */
    LoadedAudio readAudioFile (const juce::File& file);

    /** Writes WAV (or AIFF for an .aif/.aiff name) through a temporary file beside the target,
        which replaces the target only once everything is written: a failed run leaves no
        partial file and any previous file untouched. 32 bits means floating point in WAV.
        Returns an error message or empty. */
    juce::String writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples,
                                 double sampleRate, int bitsPerSample);

    /** Why a file could not be written there (a folder in its place, no parent folder), or empty. */
    juce::String checkWritableTarget (const juce::File& file);

    /** Writes bytes the same all-or-nothing way. */
    juce::String writeFileAtomically (const juce::File& file, const juce::MemoryBlock& data);
}
