/*
 * Collects every ranged parameter of the processor except one ID and holds a change gesture on
 * each, while the relay's compare refresh is suppressed. Suppression starts in the constructor and
 * ends in the destructor, so nested bursts keep the relay's count balanced.
 */
#include "editor/ParameterBurst.h"

namespace
{
    std::vector<juce::RangedAudioParameter*> parametersBut (juce::AudioProcessor& processor, const juce::String& parameterLeftOut)
    {
        std::vector<juce::RangedAudioParameter*> held;

        // Parameters that are not RangedAudioParameter are skipped, so every pointer kept is
        // non-null.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() != parameterLeftOut)
                held.push_back (ranged);

        return held;
    }
}

ParameterBurst::ParameterBurst (ParameterChangeRelay& relayToHold, juce::AudioProcessor& processor, const juce::String& parameterLeftOut)
    : relay (relayToHold), gestures (parametersBut (processor, parameterLeftOut))
{
    relay.beginSuppressingCompareRefresh();
}

// The gestures member is destroyed after this body runs. Compare refreshes are therefore allowed
// again before the host sees the gestures end.
ParameterBurst::~ParameterBurst()
{
    relay.endSuppressingCompareRefresh();
}
