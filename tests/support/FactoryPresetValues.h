#pragma once

#include "support/EngineFixture.h"
#include "support/EngineForms.h"

namespace tolo::test
{
    /** The factory presets in the source tree, sorted by name. Read from there, not installed,
        so nothing touches the user's folders. */
    inline juce::Array<juce::File> factoryPresetFiles()
    {
        auto files = juce::File (TOLO_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.qor");
        files.sort();
        return files;
    }

    /** A preset file's host parameter values: the ID and value of each PARAM element the engine reads. */
    inline engineForms::Settings readPresetParameters (const juce::File& file)
    {
        engineForms::Settings values;

        if (const auto xml = juce::XmlDocument::parse (file))
            for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (const auto id = param->getStringAttribute ("id"); EngineFixture::hasParameter (id))
                    values.emplace_back (id, (float) param->getDoubleAttribute ("value"));

        return values;
    }
}
