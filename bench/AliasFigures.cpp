/*
 * main picks the mode. With no arguments, printTable measures every entry of settings at every
 * factor in OversamplingSettings::factors; with arguments, measureFiles handles each named file. A
 * table cell comes from measure, which builds a stereo engine, runs the tone from
 * AliasSpectrum::makeTone through it in 512-sample blocks and hands channel 0 to strongestAlias.
 * File mode hands a file's left channel to the same analysis, and describe formats both alike, so
 * table cells and file lines compare directly.
 */
#include "core/ParameterIDs.h"
#include "engine/OversamplingSettings.h"
#include "support/AliasSpectrum.h"
#include "support/EngineFixture.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <iostream>

// Prints how far below a loud 9001 Hz sine Tolo's strongest folded-back harmonic lies, for a
// few settings at each oversampling factor, as a Markdown table. Given WAV files instead, it
// measures them alike: a peer plug-in's output of the same sine, for comparison.
//
// usage: tolo_alias_figures [FILE.wav ...]

using namespace tolo;

namespace
{
    struct Setting
    {
        const char* name;
        test::Settings parameters;
        // Both the engine and the tone use this rate; only the 96 kHz entry overrides 48000.
        double sampleRate = 48000.0;
    };

    const Setting settings[] {
        { "defaults (both transformers on)", {} },
        { "PUSH 100, GLOW 100, Vintage, threshold -30",
          { { ParamID::evenSaturation, 100.0f }, { ParamID::oddSaturation, 100.0f }, { ParamID::mode, 1.0f }, { ParamID::threshold, -30.0f } } },
        { "ratio SMASH, threshold -30", { { ParamID::ratio, 7.0f }, { ParamID::threshold, -30.0f } } },
        { "defaults at 96 kHz", {}, 96000.0 },
        { "transformers off, limiter off, threshold 0 (the clean path)",
          { { ParamID::inputTransformer, 0.0f }, { ParamID::outputTransformer, 0.0f }, { ParamID::safeLimiterMode, 0.0f }, { ParamID::threshold, 0.0f } } },
    };

    constexpr int blockSize = 512;

    juce::String describe (const test::AliasSpectrum::Figure& figure)
    {
        // Level to one decimal, frequency rounded to whole hertz: a figure of -96.43 dB at 14999.6
        // Hz prints as "-96.4 dB at 15000 Hz".
        return juce::String (figure.levelDb, 1) + " dB at " + juce::String (juce::roundToInt (figure.frequencyHz)) + " Hz";
    }

    test::AliasSpectrum::Figure measure (const Setting& setting, int factor)
    {
        // A new engine per cell keeps state from one setting or factor out of the next; tuning is
        // left empty and the engine has two channels.
        const auto engine = test::makeConfiguredEngine (setting.parameters, {}, 2, setting.sampleRate, blockSize, factor);
        auto tone = test::AliasSpectrum::makeTone (setting.sampleRate);
        engine->processInBlocks (tone, blockSize);
        return test::AliasSpectrum::strongestAlias (tone.getReadPointer (0), tone.getNumSamples(), setting.sampleRate);
    }

    int printTable()
    {
        // The header names four factor columns, so it matches the rows only while factors holds
        // four values in this order.
        std::cout << "| setting | Off | 2x | 4x | 8x |\n|---|---|---|---|---|\n";

        for (const auto& setting : settings)
        {
            std::cout << "| " << setting.name;

            for (const auto factor : OversamplingSettings::factors)
                std::cout << " | " << describe (measure (setting, factor));

            std::cout << " |" << std::endl;
        }

        return 0;
    }

    int measureFiles (const juce::StringArray& paths)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto status = 0;

        for (const auto& path : paths)
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
            // At 48000 Hz a file must hold at least 48000 + 32768 = 80768 frames, and exactly that
            // many are analysed.
            const auto needed = reader != nullptr ? juce::roundToInt (reader->sampleRate) + (1 << 15) : 0;

            // An unreadable or short file is reported and skipped, the remaining files are still
            // measured, and the exit status becomes 1.
            if (reader == nullptr || reader->lengthInSamples < needed)
            {
                std::cerr << path << ": not an audio file with " << test::AliasSpectrum::toneSeconds << " s of the tone" << std::endl;
                status = 1;
                continue;
            }

            juce::AudioBuffer<float> audio (1, needed);
            // Only the reader's left channel is read, matching measure, which analyses channel 0.
            reader->read (&audio, 0, needed, 0, true, false);
            const auto figure = test::AliasSpectrum::strongestAlias (audio.getReadPointer (0), needed, reader->sampleRate);
            std::cout << path << ": " << describe (figure) << std::endl;
        }

        return status;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray paths;

    for (int i = 1; i < argc; ++i)
        paths.add (juce::String::fromUTF8 (argv[i]));

    return paths.isEmpty() ? printTable() : measureFiles (paths);
}
