/*
 * Turns command-line text into settings on the processor and its preset store: host parameters,
 * developer tuning values, preset loads and user preset saves. Each entry point returns an error
 * message, empty on success. The parameter and tuning setters reject bad text before anything is
 * set. Numbers pass through parseNumber and, for ranged values, withinRange, which compares
 * through formatNumber so that a bound printed by describeParameters can be typed back and lands
 * exactly on that bound. The preset functions go through the processor's preset store and preset
 * actions, and referenceOf turns the file really involved into the reference that is reported.
 */
#include "ParameterSettings.h"
#include "core/ParameterIDs.h"
#include "core/SidechainHpfCoding.h"
#include "RenderOptions.h"
#include "state/PresetKeys.h"

namespace tolo::render
{
    namespace
    {
        // Prints with four decimals and then trims, so 2.5 gives "2.5000" and then "2.5", and 3.0
        // gives "3.0000" and then "3".
        juce::String formatNumber (double value)
        {
            auto text = juce::String (value, 4);

            // Zeros are stripped only while a decimal point remains. Without that check, a whole
            // number such as "100" would lose its own zeros.
            while (text.containsChar ('.') && (text.endsWithChar ('0') || text.endsWithChar ('.')))
                text = text.dropLastCharacters (1);

            return text;
        }

        /** on/off/true/false, or a number in the switch's range 0 to 1 (the upper half is on,
            as for the host's normalised value). */
        std::optional<bool> parseSwitch (const juce::String& text)
        {
            // Words are matched after trimming and lowering the case, so " ON " and "True" both
            // count.
            const auto t = text.trim().toLowerCase();

            if (t == "on" || t == "true")
                return true;
            if (t == "off" || t == "false")
                return false;

            // 0.5 and above is on, and below that is off. A number outside 0 to 1, such as 2, is
            // neither and is rejected.
            if (const auto number = parseNumber (t); number && *number >= 0.0 && *number <= 1.0)
                return *number >= 0.5;

            return std::nullopt;
        }

        /** The number as the value it sets, or nullopt when it lies outside the range. The range is
            compared in the precision it is stored in (float), and a number that prints like one of
            its ends as --list-params shows them is that end, so every printed bound can be typed
            back. */
        std::optional<float> withinRange (double number, float low, float high)
        {
            // The ends are matched on the printed text first. With a high end of 20, the value
            // 20.00004 prints as "20" and becomes exactly 20. A low end stored as the float
            // nearest 0.1 is hit by typing "0.1".
            const auto printed = formatNumber (number);

            if (printed == formatNumber (low))
                return low;
            if (printed == formatNumber (high))
                return high;

            // The value is narrowed to float before the range test, so it is compared in the
            // precision the bounds have.
            const auto value = (float) number;

            if (value < low || value > high)
                return std::nullopt;

            return value;
        }

        /** The reference a preset file inside the presets root has ("User/My Take"), taken from
            where the file really lies; the file's name alone for one outside. */
        juce::String referenceOf (const PresetStore& store, const juce::File& file)
        {
            const auto& root = store.getPresetsRoot();
            const auto folder = file.getParentDirectory();
            const auto stem = file.getFileNameWithoutExtension();

            // A file outside the root, or lying directly in it, is known by its stem alone.
            if (! file.isAChildOf (root) || folder == root)
                return stem;

            // A file at root/User/My Take.qor gives "User/My Take". Deeper folders stay in the
            // path, so root/User/Sub/X.qor gives "User/Sub/X".
            return folder.getRelativePathFrom (root) + "/" + stem;
        }
    }

    juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& parameters,
                                        const juce::String& parameterID, const juce::String& valueText)
    {
        auto* parameter = parameters.getParameter (parameterID);

        if (parameter == nullptr)
            return "unknown parameter ID '" + parameterID + "' (see --list-params)";

        // The range is in the parameter's own units. It is used both to check the value and to map
        // it back to 0 to 1 at the end.
        const auto range = parameters.getParameterRange (parameterID);
        float value = 0.0f;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            // Text is tried first and matched case-insensitively, so "smash" finds "SMASH". Only
            // if no text matches is the input read as an index.
            const auto byText = choice->choices.indexOf (valueText.trim(), true);
            const auto number = parseNumber (valueText);

            // An index must be whole and below the number of choices. With three choices, "2" is
            // taken, while "2.5" and "3" are rejected.
            if (byText >= 0)
                value = (float) byText;
            else if (number && *number == std::floor (*number) && *number >= 0 && *number < choice->choices.size())
                value = (float) *number;
            else
                return "'" + valueText + "' is not a choice of " + parameterID + " ("
                       + choice->choices.joinIntoString (", ") + ", or their index)";
        }
        else if (parameterID == ParamID::sidechainHpf)
        {
            // The filter takes what its own text says - "off", or hertz with or without the
            // unit - never the index it happens to be stored as.
            const auto text = valueText.trim();
            // A trailing unit is cut before the number is read, so "120Hz" and "120 hz" both read
            // as 120.
            const auto hz = parseNumber (text.endsWithIgnoreCase ("hz") ? text.dropLastCharacters (2).trim() : text);

            // The check allows values up to half a hertz above maxHz.
            if (! text.equalsIgnoreCase ("off") && ! (hz && *hz >= 0.0 && *hz < SidechainHpfCoding::maxHz + 0.5))
                return "'" + valueText + "' is not a setting of " + parameterID + " (" + SidechainHpfCoding::rangeText + ")";

            // The trimmed text, unit included, goes to textToValue, which turns it into the stored
            // value.
            value = SidechainHpfCoding::textToValue (text);
        }
        else if (parameter->isBoolean())
        {
            const auto on = parseSwitch (valueText);

            if (! on)
                return "'" + valueText + "' is not a switch value for " + parameterID + " (on/off/true/false or 0 to 1)";

            value = *on ? 1.0f : 0.0f;
        }
        else
        {
            const auto number = parseNumber (valueText);

            if (! number)
                return "'" + valueText + "' is not a number (" + parameterID + ")";

            const auto inRange = withinRange (*number, range.start, range.end);

            if (! inRange)
                return parameterID + " = " + valueText + " is out of range (" + formatNumber (range.start)
                       + " to " + formatNumber (range.end) + ")";

            value = *inRange;
        }

        // Every branch ends with a value in its own units. The value is normalised here and is the
        // only step that changes the parameter.
        parameter->setValueNotifyingHost (range.convertTo0to1 (value));
        return {};
    }

    juce::String applyTuningSetting (DevTuning& tuning, const juce::String& name, const juce::String& valueText)
    {
        const auto index = DevTuning::indexOf (name);

        if (index < 0)
            return "unknown tuning name '" + name + "'";

        const auto& entry = DevTuning::entries[(size_t) index];
        // A number is parsed only for non-toggle entries; a toggle reads its text as a switch
        // below.
        const auto number = entry.isToggle ? std::optional<double> {} : parseNumber (valueText);

        if (entry.isToggle)
        {
            const auto on = parseSwitch (valueText);

            if (! on)
                return "'" + valueText + "' is not a switch value for " + name + " (on/off/true/false or 0 to 1)";

            tuning.setDevFlag (name, *on);
            return {};
        }

        if (! number)
            return "'" + valueText + "' is not a number (" + name + ")";

        // The tuning is bounded by its panel range, with the same end matching as host parameters.
        const auto inRange = withinRange (*number, entry.panelMin, entry.panelMax);

        if (! inRange)
            return name + " = " + valueText + " is out of range (" + formatNumber (entry.panelMin)
                   + " to " + formatNumber (entry.panelMax) + ")";

        tuning.setDevValue (name, *inRange);
        return {};
    }

    juce::StringArray describeParameters (juce::AudioProcessor& processor)
    {
        juce::StringArray lines;

        for (auto* parameter : processor.getParameters())
        {
            // Parameters without a ranged type have no ID to list and are skipped.
            auto* withID = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (withID == nullptr)
                continue;

            const auto& range = withID->getNormalisableRange();
            const auto defaultNormalised = withID->getDefaultValue();
            const auto kind = dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr ? "choice"
                              : parameter->isBoolean()                                         ? "switch"
                                                                                               : "float";

            // The sidechain filter is set in hertz, not by its stored index.
            const auto inHertz = withID->getParameterID() == ParamID::sidechainHpf;
            const auto rangeText = inHertz ? juce::String (SidechainHpfCoding::rangeText)
                                           : formatNumber (range.start) + " to " + formatNumber (range.end);
            // The sidechain filter's default is shown through its own text in lower case. Every
            // other default is converted from normalised back to its units.
            const auto defaultText = inHertz ? withID->getText (defaultNormalised, 64).toLowerCase()
                                             : formatNumber (range.convertFrom0to1 (defaultNormalised));

            // The columns have fixed widths. paddedRight only adds spaces, so a longer field
            // pushes the later columns along rather than being cut.
            lines.add (withID->getParameterID().paddedRight (' ', 16)
                       + ("\"" + withID->getName (64) + "\"").paddedRight (' ', 22)
                       + juce::String (kind).paddedRight (' ', 8)
                       + rangeText.paddedRight (' ', 22)
                       + ("default " + defaultText).paddedRight (' ', 14)
                       + "\"" + withID->getText (defaultNormalised, 64) + "\"");
        }

        return lines;
    }

    juce::String applyPreset (ToloAudioProcessor& processor, const juce::String& key)
    {
        auto& store = processor.getPresetStore();
        const auto asPath = juce::File::getCurrentWorkingDirectory().getChildFile (key);
        // The key is taken as a path relative to the working directory only when it ends in the
        // preset extension and that file exists. Otherwise it is looked up as a store reference,
        // so a missing "Take.qor" is tried in the store.
        const auto isFilePath = key.endsWithIgnoreCase (PresetStore::extension) && asPath.exists();
        const auto file = isFilePath ? asPath : store.getPresetFile (key);

        // Folders are checked before existence, since a folder also exists.
        if (file.isDirectory())
            return file.getFullPathName() + " is a folder, not a preset";

        if (! file.exists())
            return "no preset '" + key + "' (see --list-presets)";

        // The store reads only a regular file of a preset's size, through the XML gate, and
        // refuses any root other than a parameter state; the reason names the file.
        const auto load = processor.getPresetActions().loadPresetFile (file, referenceOf (store, file));

        if (! load.loaded)
            return load.problem.isNotEmpty() ? load.problem : file.getFullPathName() + " is not a Tolo preset";

        return {};
    }

    juce::String checkUserPresetName (ToloAudioProcessor& processor, const juce::String& name, ExistingPreset whenItExists)
    {
        auto& store = processor.getPresetStore();
        const auto cleaned = PresetStore::sanitisePresetName (name);
        // A name that cleans to nothing yields a default File. The same test below also catches a
        // key the store turns into no file.
        const auto file = cleaned.isEmpty() ? juce::File() : store.getPresetFile (tolo::PresetKeys::userPrefix + cleaned);

        if (file == juce::File())
            return "'" + name + "' cannot be used as a preset name";

        // An existing file is an error only when it must be kept; with replace, the name passes.
        if (whenItExists == ExistingPreset::keep && file.exists())
            return "preset " + referenceOf (store, file) + " already exists (add --replace to overwrite it)";

        return {};
    }

    juce::String saveUserPreset (ToloAudioProcessor& processor, const juce::String& name, ExistingPreset whenItExists,
                                 juce::String& savedReference)
    {
        auto& store = processor.getPresetStore();
        const auto result = processor.getPresetActions().saveUserPreset (name, whenItExists);

        // The typed name is cleaned, and the store drops a preset extension once more when it
        // makes the file ("Take.QOR.qor" becomes Take.qor): the file says what was written.
        const auto reference = result.reference.isEmpty() ? juce::String()
                                                          : referenceOf (store, store.getPresetFile (result.reference));

        // savedReference is written only when the outcome is saved. storeFailed leaves the switch
        // and returns the store's own message.
        switch (result.outcome)
        {
            case UserPresetSaveResult::Outcome::saved:
                savedReference = reference;
                return {};
            case UserPresetSaveResult::Outcome::invalidName:
                return "'" + name + "' cannot be used as a preset name";
            case UserPresetSaveResult::Outcome::alreadyExists:
                return "preset " + reference + " already exists (add --replace to overwrite it)";
            case UserPresetSaveResult::Outcome::storeFailed:
                break;
        }

        return "cannot save preset " + reference + ": " + result.storeResult.message;
    }
}
