#pragma once

#include "support/EngineFixture.h"

namespace tolo::test
{
    /** Every colour stage on, the setting bench/compare-peers.sh calls everything on: Vintage mode,
        PUSH and GLOW at 100, ratio SMASH, dual mono, sidechain high-pass at 100 Hz and low-pass,
        limiter Aggro; here also with the developer-only wet drift on, which that script's LV2
        host cannot switch. */
    inline const Settings everythingOnParameters { { "MOD", 1.0f },
                                                   { "EvenSaturation", 100.0f },
                                                   { "OddSaturation", 100.0f },
                                                   { "ratio", 7.0f },
                                                   { "DualMono", 1.0f },
                                                   { "HPF_SC", 91.0f },
                                                   { "LPF_SC", 1.0f },
                                                   { "SafeLimiterMode", 2.0f } };
    inline const Settings everythingOnTuning { { "DevV3", 1.0f } };

    /** The factory presets in the source tree, sorted by name. Read from there, not installed,
        so nothing touches the user's folders. */
    inline juce::Array<juce::File> factoryPresetFiles()
    {
        auto files = juce::File (TOLO_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.qor");
        files.sort();
        return files;
    }

    /** A preset file's host parameter values: the ID and value of each PARAM element the engine reads. */
    inline Settings readPresetParameters (const juce::File& file)
    {
        Settings values;

        if (const auto xml = juce::XmlDocument::parse (file))
            for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (const auto id = param->getStringAttribute ("id"); EngineFixture::hasParameter (id))
                    values.emplace_back (id, (float) param->getDoubleAttribute ("value"));

        return values;
    }

    /** A setting the sound is checked with, named for test names (letters only). */
    struct NamedSetting
    {
        std::string name;
        Settings parameters, tuning;
        int oversamplingFactor = 1;
    };

    inline void PrintTo (const NamedSetting& s, std::ostream* os) { *os << s.name; }

    /** Everything switched on, without and with oversampling (so the oversampled path's
        per-sample code is checked too), then every factory preset by name. */
    inline std::vector<NamedSetting> referenceSettings()
    {
        std::vector<NamedSetting> settings { { "everythingOn", everythingOnParameters, everythingOnTuning },
                                             { "everythingOnOversampled", everythingOnParameters, everythingOnTuning, 4 } };

        for (const auto& file : factoryPresetFiles())
            settings.push_back ({ file.getFileNameWithoutExtension().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString(),
                                  readPresetParameters (file),
                                  {} });

        return settings;
    }
}
