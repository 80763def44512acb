/*
 * Inline helpers shared by the state tests. They read parameter values, either one raw value or a
 * map of every ranged parameter in its own units. They count the change messages that are
 * delivered, and they save a processor's state as a binary block or as parsed XML. They also
 * restore from XML by wrapping it in the same binary form the host passes in.
 */
#pragma once

#include "support/TestSignals.h"
#include <gtest/gtest.h>

namespace tolo::test
{
    inline float valueOf (ToloAudioProcessor& processor, const char* id)
    {
        /* getRawParameterValue returns JUCE's atomic value in the parameter's own units; an
           unknown ID gives a null pointer, so the ID must exist. */
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }

    /** Every parameter's value in its own units, by ID. */
    inline std::map<juce::String, float> allValues (ToloAudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        /* Parameters that are not ranged are skipped, and convertFrom0to1 turns each normalised
           value into the parameter's own units. */
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

        return values;
    }

    struct ChangeCounter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    };

    /** Delivers what the processor queued for the message thread and says how many change
        messages went out. */
    inline int deliverChangeMessages (ToloAudioProcessor& processor, ChangeCounter& counter)
    {
        const auto before = counter.count;
        /* Any pending asynchronous update runs first, then queued change messages are dispatched,
           so the count includes messages that the update queued. */
        processor.handleUpdateNowIfNeeded();
        processor.dispatchPendingMessages();
        return counter.count - before;
    }

    inline juce::MemoryBlock stateOf (ToloAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    inline std::unique_ptr<juce::XmlElement> documentOf (ToloAudioProcessor& processor)
    {
        const auto block = stateOf (processor);
        /* The result is null when the block is not valid binary XML. */
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    inline void restore (ToloAudioProcessor& processor, const juce::XmlElement& document)
    {
        juce::MemoryBlock block;
        /* copyXmlToBinary gives the same binary form that getXmlFromBinary reads back inside
           setStateInformation. */
        juce::AudioProcessor::copyXmlToBinary (document, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
}
