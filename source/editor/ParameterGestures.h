#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Parameter changes the interface makes on its own, each wrapped in a change gesture so a
    host records it as one step of automation or undo. Nothing happens for a null parameter. */
namespace ParameterGestures
{
    /** Switches a parameter off when it is at least half on, else fully on. */
    void flip (juce::RangedAudioParameter* parameter);

    /** Moves a choice parameter to its next choice, wrapping round after the last. Returns the
        new index (0 for a parameter that is missing or not a choice). */
    int cycleChoice (juce::RangedAudioParameter* parameter);

    /** Sets a value in the parameter's own units. */
    void set (juce::RangedAudioParameter* parameter, float value);

    /** Holds a change gesture open on each of the given parameters while it lives, so a burst
        of changes (a slot switch, a preset load) reaches the host as one step. */
    class ScopedGestures
    {
    public:
        explicit ScopedGestures (std::vector<juce::RangedAudioParameter*> parametersToHold);
        ~ScopedGestures();

    private:
        std::vector<juce::RangedAudioParameter*> parameters;

        JUCE_DECLARE_NON_COPYABLE (ScopedGestures)
    };
}
