#pragma once

#include "widgets/HoverTip.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

/** Shows the hover tip over a control once the mouse has rested on it for half a second: the
    name of the parameter the control sets and its value as hosts show it, kept current while
    the tip shows. A press, drag or wheel hides it until the mouse rests again, so a drag shows
    only the control's own read-out. A control names its parameter in the component property
    parameterProperty; the watcher listens to the mouse over the whole window. */
class HoverTipWatcher : public juce::MouseListener,
                        private juce::Timer
{
public:
    /** Milliseconds since some fixed point; JUCE's millisecond counter unless a test gives another. */
    using Clock = std::function<juce::uint32()>;

    static const juce::Identifier parameterProperty;
    static constexpr juce::uint32 restMs = 500;

    HoverTipWatcher (juce::Component& windowToWatch, HoverTip& tipToShow, juce::AudioProcessorValueTreeState& tree, Clock clockToUse = {});
    ~HoverTipWatcher() override;

    /** Names the parameter a control sets, so hovering it shows the tip. */
    static void bind (juce::Component& control, const juce::String& parameterID);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void timerCallback() override;
    void hover (juce::Component* over);
    void hide();
    juce::RangedAudioParameter* parameterOf (const juce::Component& c) const;

    juce::Component& window;
    HoverTip& tip;
    juce::AudioProcessorValueTreeState& parameters;
    Clock clock;
    juce::Component::SafePointer<juce::Component> control;
    juce::uint32 restingSince = 0;

    JUCE_DECLARE_NON_COPYABLE (HoverTipWatcher)
};
