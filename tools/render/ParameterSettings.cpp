#include "ParameterSettings.h"
#include "RenderOptions.h"

namespace tolo::render
{
    namespace
    {
        juce::String formatNumber (double value)
        {
            auto text = juce::String (value, 4);

            while (text.containsChar ('.') && (text.endsWithChar ('0') || text.endsWithChar ('.')))
                text = text.dropLastCharacters (1);

            return text;
        }

        std::optional<bool> parseSwitch (const juce::String& text)
        {
            const auto t = text.trim().toLowerCase();

            if (t == "on" || t == "true" || t == "1")
                return true;
            if (t == "off" || t == "false" || t == "0")
                return false;
            return std::nullopt;
        }
    }

    juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& parameters,
                                        const juce::String& parameterID, const juce::String& valueText)
    {
        auto* parameter = parameters.getParameter (parameterID);

        if (parameter == nullptr)
            return "unknown parameter ID '" + parameterID + "' (see --list-params)";

        const auto range = parameters.getParameterRange (parameterID);
        float value = 0.0f;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            const auto byText = choice->choices.indexOf (valueText.trim(), true);
            const auto number = parseNumber (valueText);

            if (byText >= 0)
                value = (float) byText;
            else if (number && *number == std::floor (*number) && *number >= 0 && *number < choice->choices.size())
                value = (float) *number;
            else
                return "'" + valueText + "' is not a choice of " + parameterID + " ("
                       + choice->choices.joinIntoString (", ") + ", or their index)";
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            const auto on = parseSwitch (valueText);

            if (! on)
                return "'" + valueText + "' is not a switch value for " + parameterID + " (on/off/true/false/1/0)";

            value = *on ? 1.0f : 0.0f;
        }
        else
        {
            const auto number = parseNumber (valueText);

            if (! number)
                return "'" + valueText + "' is not a number (" + parameterID + ")";

            if (*number < range.start || *number > range.end)
                return parameterID + " = " + valueText + " is out of range (" + formatNumber (range.start)
                       + " to " + formatNumber (range.end) + ")";

            value = (float) *number;
        }

        parameter->setValueNotifyingHost (range.convertTo0to1 (value));
        return {};
    }

    juce::String applyTuningSetting (DevTuning& tuning, const juce::String& name, const juce::String& valueText)
    {
        const auto index = DevTuning::indexOf (name);

        if (index < 0)
            return "unknown tuning name '" + name + "'";

        const auto& entry = DevTuning::entries[(size_t) index];
        const auto number = entry.isToggle ? std::optional<double> {} : parseNumber (valueText);

        if (entry.isToggle)
        {
            const auto on = parseSwitch (valueText);

            if (! on)
                return "'" + valueText + "' is not a switch value for " + name + " (on/off/true/false/1/0)";

            tuning.setDevFlag (name, *on);
            return {};
        }

        if (! number)
            return "'" + valueText + "' is not a number (" + name + ")";

        if (*number < entry.panelMin || *number > entry.panelMax)
            return name + " = " + valueText + " is out of range (" + formatNumber (entry.panelMin)
                   + " to " + formatNumber (entry.panelMax) + ")";

        tuning.setDevValue (name, (float) *number);
        return {};
    }

    juce::StringArray describeParameters (juce::AudioProcessor& processor)
    {
        juce::StringArray lines;

        for (auto* parameter : processor.getParameters())
        {
            auto* withID = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (withID == nullptr)
                continue;

            const auto& range = withID->getNormalisableRange();
            const auto defaultNormalised = withID->getDefaultValue();
            const auto kind = dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr ? "choice"
                              : dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr ? "switch"
                                                                                               : "float";

            lines.add (withID->getParameterID().paddedRight (' ', 16)
                       + ("\"" + withID->getName (64) + "\"").paddedRight (' ', 22)
                       + juce::String (kind).paddedRight (' ', 8)
                       + (formatNumber (range.start) + " to " + formatNumber (range.end)).paddedRight (' ', 14)
                       + ("default " + formatNumber (range.convertFrom0to1 (defaultNormalised))).paddedRight (' ', 14)
                       + "\"" + withID->getText (defaultNormalised, 64) + "\"");
        }

        return lines;
    }

    juce::String applyPreset (ToloAudioProcessor& processor, const juce::String& key)
    {
        auto& store = processor.getPresetStore();
        const auto asPath = juce::File::getCurrentWorkingDirectory().getChildFile (key);
        const auto isFilePath = key.endsWithIgnoreCase (PresetStore::extension) && asPath.existsAsFile();
        const auto file = isFilePath ? asPath : store.getPresetFile (key);

        if (! file.existsAsFile())
            return "no preset '" + key + "' (see --list-presets)";

        if (juce::XmlDocument::parse (file) == nullptr)
            return file.getFullPathName() + " is not a Tolo preset";

        const auto reference = file.isAChildOf (store.getPresetsRoot())
                                   ? file.getRelativePathFrom (store.getPresetsRoot()).upToLastOccurrenceOf (PresetStore::extension, false, false)
                                   : file.getFileNameWithoutExtension();

        processor.getPresetActions().loadPresetFile (file, reference);
        return {};
    }

    juce::String saveUserPreset (ToloAudioProcessor& processor, const juce::String& name, ExistingPreset whenItExists,
                                 juce::String& savedReference)
    {
        const auto result = processor.getPresetActions().saveUserPreset (name, whenItExists);

        switch (result.outcome)
        {
            case UserPresetSaveResult::Outcome::saved:
                savedReference = result.reference;
                return {};
            case UserPresetSaveResult::Outcome::invalidName:
                return "'" + name + "' cannot be used as a preset name";
            case UserPresetSaveResult::Outcome::alreadyExists:
                return "preset " + result.reference + " already exists (add --replace to overwrite it)";
            case UserPresetSaveResult::Outcome::storeFailed:
                break;
        }

        return "cannot save preset " + result.reference + ": " + result.storeResult.message;
    }
}
