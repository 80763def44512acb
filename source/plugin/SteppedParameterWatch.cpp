/*
 * Keeps one flag for each switch and choice parameter, raised by the listener when the number a
 * host wrote differs from the step the parameter holds, plus one shared flag so that, with nothing
 * pending, a check costs one atomic read. announceSnappedValues clears the flags and sends each
 * flagged parameter's own value back through setValueNotifyingHost. announceBeforeTheHostReads
 * does that directly on the message thread, or posts it there and waits up to 200 ms. A posted
 * call reaches the watch only through the shared self pointer, so it can find the watch gone.
 */
#include "plugin/SteppedParameterWatch.h"
#include "core/SwitchParameter.h"

SteppedParameterWatch::SteppedParameterWatch (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    // Indexed by getParameterIndex, so the listener finds its entry without searching; parameters
    // that are not watched keep a null entry.
    byParameterIndex.resize ((size_t) parameters.size(), nullptr);

    for (auto* parameter : parameters)
    {
        if (dynamic_cast<tolo::SwitchParameter*> (parameter) == nullptr && dynamic_cast<juce::AudioParameterChoice*> (parameter) == nullptr)
            continue;

        auto entry = std::make_unique<Watched>();
        entry->parameter = parameter;
        byParameterIndex[(size_t) parameter->getParameterIndex()] = entry.get();
        parameter->addListener (this);
        watched.push_back (std::move (entry));
    }
}

SteppedParameterWatch::~SteppedParameterWatch()
{
    // Emptied first, so an announcement already posted finds no watch and only signals its waiter.
    self->store (nullptr);

    for (auto& entry : watched)
        entry->parameter->removeListener (this);
}

void SteppedParameterWatch::parameterValueChanged (int parameterIndex, float newValue)
{
    // Listeners hear the number the host wrote; the parameter already holds its step.
    if (! juce::isPositiveAndBelow (parameterIndex, (int) byParameterIndex.size()))
        return;

    if (auto* entry = byParameterIndex[(size_t) parameterIndex]; entry != nullptr && newValue != entry->parameter->getValue())
    {
        entry->writtenOffStep = true;
        anyWrittenOffStep = true;
    }
}

void SteppedParameterWatch::announceSnappedValues()
{
    // The shared flag is cleared before the entries, so a write landing during the loop raises it
    // again and is not lost.
    if (! anyWrittenOffStep.exchange (false))
        return;

    for (auto& entry : watched)
        if (entry->writtenOffStep.exchange (false))
            entry->parameter->setValueNotifyingHost (entry->parameter->getValue());
}

void SteppedParameterWatch::announceBeforeTheHostReads()
{
    if (! anyWrittenOffStep.load())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        announceSnappedValues();
        return;
    }

    constexpr int longestWaitMs = 200;
    auto announced = std::make_shared<juce::WaitableEvent>();

    juce::MessageManager::callAsync ([target = self, announced]
                                     {
                                         if (auto* watch = target->load())
                                             watch->announceSnappedValues();

                                         announced->signal(); });
    announced->wait (longestWaitMs);
}
