/*
 * Applies the values the host writes to control ports to the processor's parameters on the audio
 * thread, remembering each port's last value so that only ports that moved take effect. A mode
 * requested by applyAllPortsNextBlock or adoptPortValuesAsSeen is consumed by the next call.
 */
#include "lv2/ParameterPortInput.h"
#include <cmath>
#include <limits>

namespace tolo::lv2
{
    ParameterPortInput::ParameterPortInput (juce::AudioProcessor& processor)
    {
        const auto& all = processor.getParameters();
        jassert ((size_t) all.size() == parameters.size());

        // A parameter that is not ranged stays null, and applyChanges then skips its port.
        for (size_t i = 0; i < parameters.size() && (int) i < all.size(); ++i)
            parameters[i] = dynamic_cast<juce::RangedAudioParameter*> (all[(int) i]);

        lastSeen.fill (std::numeric_limits<float>::quiet_NaN());
    }

    void ParameterPortInput::connect (int parameterIndex, const float* port) noexcept
    {
        if (juce::isPositiveAndBelow (parameterIndex, (int) ports.size()))
            ports[(size_t) parameterIndex] = port;
    }

    void ParameterPortInput::applyChanges (const ParameterEditsForHost& edits) noexcept
    {
        // exchange consumes the requested mode, so it governs a single block and later blocks go
        // back to applying only ports that moved.
        const auto mode = nextBlock.exchange (NextBlock::applyMoved);
        const ParameterEditsForHost::ScopedOrigin hostWrites (ParameterEditsForHost::Origin::host);

        for (size_t i = 0; i < ports.size(); ++i)
        {
            auto* parameter = parameters[i];

            if (ports[i] == nullptr || parameter == nullptr)
                continue;

            const auto value = *ports[i];

            // Never equal for NaN: a port's first value always counts.
            if (value == lastSeen[i] && mode != NextBlock::applyAll)
                continue;

            lastSeen[i] = value;

            // lastSeen is already updated at this point, so an adopted, non-finite or in-gesture
            // value counts as seen and stays unapplied until the port moves again.
            if (mode == NextBlock::adoptAll || ! std::isfinite (value) || edits.isInGesture ((int) i))
                continue;

            const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value));

            if (normalised != parameter->getValue())
                parameter->setValueNotifyingHost (normalised);
        }
    }
}
