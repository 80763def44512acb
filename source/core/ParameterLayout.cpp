/*
 * Creates the nineteen host parameters in four groups and hands them to the value-tree state's
 * layout. Each default comes from `ParamDefault`. Each shown or typed text goes through
 * `ParameterText`, except the sidechain filter's, which goes through `SidechainHpfCoding`. Release
 * uses a two-part linear mapping between the normalised value and milliseconds, and ratio gets its
 * own text reader. The order of the parameters within each group, and of the groups pushed at the
 * end, is the order hosts list them.
 */
#include "core/ParameterLayout.h"
#include "core/ParameterDefaults.h"
#include "core/ParameterIDs.h"
#include "core/ParameterText.h"
#include "core/SidechainHpfCoding.h"
#include "core/SwitchParameter.h"

namespace tolo
{
    // Clamps first, then maps each half linearly. For example, 0.25 gives 1 + 0.5 × 99 = 50.5 ms,
    // 0.5 gives 100 ms, and 0.75 gives 100 + 0.5 × 1400 = 800 ms.
    float ReleaseMapping::fromNormalised (float normalised)
    {
        const auto n = juce::jlimit (0.0f, 1.0f, normalised);

        if (n <= 0.5f)
            return start + 2.0f * n * (breakpoint - start);

        return breakpoint + 2.0f * (n - 0.5f) * (end - breakpoint);
    }

    // Inverse of `fromNormalised`: 800 ms gives 0.5 + 0.5 × 700 / 1400 = 0.75. The `jmax` keeps
    // the division finite if a half ever has zero width.
    float ReleaseMapping::toNormalised (float milliseconds)
    {
        const auto v = juce::jlimit (start, end, milliseconds);
        const auto n = v <= breakpoint ? 0.5f * (v - start) / juce::jmax (breakpoint - start, 0.0001f)
                                       : 0.5f + 0.5f * (v - breakpoint) / juce::jmax (end - breakpoint, 0.0001f);
        return juce::jlimit (0.0f, 1.0f, n);
    }

    namespace
    {
        using Float = juce::AudioParameterFloat;
        using Choice = juce::AudioParameterChoice;
        using Switch = SwitchParameter;

        // The second argument is JUCE's version hint; every parameter here uses 0.
        juce::ParameterID pid (const char* id) { return { id, 0 }; }

        using ToText = juce::String (*) (float);
        using FromText = float (*) (const juce::String&);

        /** The texts hosts show for a float and read back from a typed one. */
        juce::AudioParameterFloatAttributes texts (ToText toText, FromText fromText = ParameterText::number)
        {
            // The text function ignores the maximum-length argument JUCE passes. The reader
            // defaults to `ParameterText::number`, which takes the leading number, so a typed unit
            // is accepted.
            return juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction ([toText] (float value, int)
                                              { return toText (value); })
                .withValueFromStringFunction (fromText);
        }

        /** A float on the framework's usual 0.01 step, with its unit in its texts. */
        std::unique_ptr<Float> makeFloat (const char* id, const char* name, float minimum, float maximum, float defaultValue,
                                          ToText toText, FromText fromText = ParameterText::number)
        {
            // The 0.01 interval snaps every value the host sets to hundredths of the unit.
            return std::make_unique<Float> (pid (id), name, juce::NormalisableRange<float> (minimum, maximum, 0.01f), defaultValue,
                                            texts (toText, fromText));
        }

        std::unique_ptr<Float> makeReleaseParameter()
        {
            // The lambdas ignore the range ends JUCE passes and use `ReleaseMapping`'s own
            // constants. Those constants are the same 1 and 1500 given as the range here.
            juce::NormalisableRange<float> range (
                ReleaseMapping::start, ReleaseMapping::end,
                [] (float, float, float n)
                { return ReleaseMapping::fromNormalised (n); },
                [] (float, float, float v)
                { return ReleaseMapping::toNormalised (v); });

            return std::make_unique<Float> (pid (ParamID::release), "Release", range, ParamDefault::release,
                                            texts (ParameterText::releaseMilliseconds));
        }

        /** Hosts read a typed ratio as the window's RATIO entry does ("4", "4:1", "smash");
            other text falls to JUCE's reading of a choice. */
        std::unique_ptr<Choice> makeRatioParameter()
        {
            // `ratioIndex` is tried first ("4:1", "4", "smash"). Only when it yields nothing does
            // the text need to match a choice name exactly; otherwise `indexOf` returns -1.
            const auto attributes = juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
                [] (const juce::String& t)
                { return ParameterText::ratioIndex (t).value_or (ratioChoices.indexOf (t)); });

            // The float default 2.0 becomes choice index 2.
            return std::make_unique<Choice> (pid (ParamID::ratio), "Ratio", ratioChoices, (int) ParamDefault::ratio, attributes);
        }

        std::unique_ptr<Float> makeSidechainHpfParameter()
        {
            const auto attributes = juce::AudioParameterFloatAttributes()
                                        .withStringFromValueFunction ([] (float v, int)
                                                                      { return SidechainHpfCoding::valueToText (v); })
                                        .withValueFromStringFunction ([] (const juce::String& t)
                                                                      { return SidechainHpfCoding::textToValue (t); });

            // A 0..`maxIndex` range with step 1 and skew 1, so the float only ever holds whole
            // indices; its texts come from `SidechainHpfCoding` in both directions.
            return std::make_unique<Float> (pid (ParamID::sidechainHpf), "Sidechain HPF",
                                            juce::NormalisableRange<float> (0.0f, (float) SidechainHpfCoding::maxIndex, 1.0f, 1.0f),
                                            ParamDefault::sidechainHpf, attributes);
        }
    }

    std::vector<std::unique_ptr<juce::AudioProcessorParameterGroup>> createParameterGroups()
    {
        // A switch takes a bool default, so each float default is read as on above 0.5.
        auto general = std::make_unique<juce::AudioProcessorParameterGroup> (
            "general", "General", "/",
            std::make_unique<Switch> (pid (ParamID::bypass), "Bypass", ParamDefault::bypass > 0.5f),
            makeFloat (ParamID::inputGain, "Input", -30.0f, 30.0f, ParamDefault::inputGain, ParameterText::decibels),
            makeFloat (ParamID::outputGain, "Output", -30.0f, 30.0f, ParamDefault::outputGain, ParameterText::decibels));

        auto compressor = std::make_unique<juce::AudioProcessorParameterGroup> (
            "compressor", "Compressor", "/",
            makeFloat (ParamID::attack, "Attack", 0.01f, 50.0f, ParamDefault::attack, ParameterText::attackMilliseconds),
            makeReleaseParameter(),
            makeRatioParameter(),
            makeFloat (ParamID::threshold, "Threshold", -50.0f, 0.0f, ParamDefault::threshold, ParameterText::decibels));

        auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> (
            "advanced", "Advanced", "/",
            std::make_unique<Choice> (pid (ParamID::safeLimiterMode), "Limiter Mode", limiterModeChoices, (int) ParamDefault::safeLimiterMode),
            std::make_unique<Choice> (pid (ParamID::kneeType), "Knee Mode", kneeTypeChoices, (int) ParamDefault::kneeType),
            std::make_unique<Switch> (pid (ParamID::dualMono), "Dual Mono", ParamDefault::dualMono > 0.5f),
            makeFloat (ParamID::releaseShape, "DC Threshold", 0.0f, 1.0f, ParamDefault::releaseShape,
                       ParameterText::fractionAsPercent, ParameterText::fractionFromPercent),
            std::make_unique<Choice> (pid (ParamID::mode), "Compressor Mode", compressorModeChoices, (int) ParamDefault::mode),
            makeSidechainHpfParameter(),
            std::make_unique<Switch> (pid (ParamID::sidechainLpf), "Sidechain LPF", ParamDefault::sidechainLpf > 0.5f),
            makeFloat (ParamID::mix, "Mix", 0.0f, 1.0f, ParamDefault::mix, ParameterText::fractionAsPercent, ParameterText::fractionFromPercent));

        auto character = std::make_unique<juce::AudioProcessorParameterGroup> (
            "character", "Character", "/",
            makeFloat (ParamID::evenSaturation, "PUSH", 0.0f, 100.0f, ParamDefault::evenSaturation, ParameterText::percent),
            makeFloat (ParamID::oddSaturation, "GLOW", 0.0f, 100.0f, ParamDefault::oddSaturation, ParameterText::percent),
            std::make_unique<Switch> (pid (ParamID::inputTransformer), "Input Transformer", ParamDefault::inputTransformer > 0.5f),
            std::make_unique<Switch> (pid (ParamID::outputTransformer), "Output Transformer", ParamDefault::outputTransformer > 0.5f));

        // The push order sets the host's group order: general, compressor, advanced, character.
        std::vector<std::unique_ptr<juce::AudioProcessorParameterGroup>> groups;
        groups.push_back (std::move (general));
        groups.push_back (std::move (compressor));
        groups.push_back (std::move (advanced));
        groups.push_back (std::move (character));
        return groups;
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        auto groups = createParameterGroups();
        // The layout is built from the groups in that same order.
        return { groups.begin(), groups.end() };
    }
}
