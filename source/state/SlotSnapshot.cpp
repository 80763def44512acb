#include "state/SlotSnapshot.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"

namespace tolo
{
    namespace
    {
        const juce::Identifier paramType { "PARAM" };
        const juce::Identifier idProperty { "id" };
        const juce::Identifier isStateAProperty { "isStateA" };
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

        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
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

        const auto live = parameters.copyState();

        if (const auto liveBypass = findParam (live, ParamID::bypass); liveBypass.isValid())
            incoming.appendChild (liveBypass.createCopy(), nullptr);

        parameters.replaceState (incoming);
        return true;
    }
}
