#include "state/SlotSnapshot.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "state/XmlGate.h"
#include <cmath>

namespace tolo
{
    namespace
    {
        const juce::Identifier paramType { "PARAM" };
        const juce::Identifier idProperty { "id" };
        const juce::Identifier isStateAProperty { "isStateA" };
        const juce::Identifier valueProperty { "value" };

        constexpr int maxExponentDigits = 5;

        /** A number written out in full: an optional sign, digits with at most one point and an
            optional exponent of at most five digits, and nothing else. */
        bool isPlainNumber (const juce::String& text)
        {
            const auto trimmed = text.trim(); // the pointer below walks this string
            auto p = trimmed.getCharPointer();
            const auto digits = [&p]
            {
                int count = 0;

                while (p.isDigit())
                {
                    ++p;
                    ++count;
                }

                return count;
            };

            if (*p == '+' || *p == '-')
                ++p;

            auto mantissaDigits = digits();

            if (*p == '.')
            {
                ++p;
                mantissaDigits += digits();
            }

            if (mantissaDigits == 0)
                return false;

            if (*p == 'e' || *p == 'E')
            {
                ++p;

                if (*p == '+' || *p == '-')
                    ++p;

                // A finite double's exponent has at most three digits; JUCE's reader counts a
                // longer one in an int that overflows.
                if (const auto exponentDigits = digits(); exponentDigits == 0 || exponentDigits > maxExponentDigits)
                    return false;
            }

            return p.isEmpty();
        }
    }

    std::optional<double> SlotSnapshot::readNumber (const juce::var& value)
    {
        if (value.isString())
        {
            const auto text = value.toString();

            if (! isPlainNumber (text))
                return {};

            const auto number = text.getDoubleValue();
            return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
        }

        if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
            if (const auto number = (double) value; std::isfinite (number))
                return number;

        return {};
    }

    void SlotSnapshot::sanitiseValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        // JUCE gives a parameter the value of any child carrying its id, whatever the child's
        // type, so every such child is checked, not only "PARAM" ones.
        for (auto child : tree)
        {
            auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());

            if (parameter != nullptr && ! readNumber (child.getProperty (valueProperty)))
                child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }
    }

    void SlotSnapshot::strip (juce::ValueTree& tree)
    {
        tree.removeProperty (isStateAProperty, nullptr);

        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);

            if (child.hasType (paramType) && child.getProperty (idProperty).toString() == ParamID::bypass)
                tree.removeChild (i, nullptr);
        }
    }

    juce::MemoryBlock SlotSnapshot::wrap (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;

        if (const auto xml = tree.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, block);

        return block;
    }

    std::unique_ptr<juce::XmlElement> SlotSnapshot::unwrap (const juce::MemoryBlock& block)
    {
        if (block.isEmpty())
            return {};

        return XmlGate::parseBinary (block.getData(), block.getSize());
    }

    bool SlotSnapshot::isUsable (const juce::MemoryBlock& block)
    {
        const auto xml = unwrap (block);
        return xml != nullptr && juce::ValueTree::fromXml (*xml).hasType (parameterTreeType);
    }

    juce::MemoryBlock SlotSnapshot::captureLive (juce::AudioProcessorValueTreeState& parameters)
    {
        auto tree = parameters.copyState(); // flushes and copies under the tree's own lock

        if (! tree.isValid())
            return {};

        strip (tree);
        return wrap (tree);
    }

    juce::ValueTree SlotSnapshot::findParam (const juce::ValueTree& tree, const juce::String& parameterID)
    {
        for (const auto& child : tree)
            if (child.hasType (paramType) && child.getProperty (idProperty).toString() == parameterID)
                return child;

        return {};
    }

    bool SlotSnapshot::loadIntoParameters (juce::AudioProcessorValueTreeState& parameters, const juce::MemoryBlock& block)
    {
        const auto xml = unwrap (block);

        if (xml == nullptr)
            return false;

        auto incoming = juce::ValueTree::fromXml (*xml);

        // A block of another type would make the parameter tree itself that type, and every
        // later snapshot, preset and host document would carry it.
        if (! incoming.hasType (parameterTreeType))
            return false;

        strip (incoming);
        sanitiseValues (incoming, parameters);

        const auto live = parameters.copyState();

        if (const auto liveBypass = findParam (live, ParamID::bypass); liveBypass.isValid())
            incoming.appendChild (liveBypass.createCopy(), nullptr);

        parameters.replaceState (incoming);
        return true;
    }
}
