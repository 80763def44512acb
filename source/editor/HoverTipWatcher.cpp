/*
 * Watches every mouse event in the editor window and finds the nearest component tagged with a
 * parameter ID. Once the mouse has rested there for restMs, it shows the tip with that parameter's
 * name and value. hover picks the target and starts the rest clock. A 50 ms timer then checks the
 * rest time, shows the tip and refreshes its value while it is visible. hide clears the target,
 * stops the timer and hides the tip; a press, drag, wheel or leaving the target calls it.
 */
#include "editor/HoverTipWatcher.h"

namespace
{
    // Rest time and value refresh are checked at this step, so with restMs 500 the tip appears
    // between 500 and about 550 ms after resting starts.
    constexpr int tickMs = 50;
}

const juce::Identifier HoverTipWatcher::parameterProperty { "parameterID" };

HoverTipWatcher::HoverTipWatcher (juce::Component& windowToWatch, HoverTip& tipToShow, juce::AudioProcessorValueTreeState& tree,
                                  Clock clockToUse)
    : window (windowToWatch),
      tip (tipToShow),
      parameters (tree),
      clock (clockToUse != nullptr ? std::move (clockToUse) : []
                 { return juce::Time::getMillisecondCounter(); })
{
    // true: events from every nested child of the window reach this listener as well.
    window.addMouseListener (this, true);
}

HoverTipWatcher::~HoverTipWatcher()
{
    window.removeMouseListener (this);
    stopTimer();
}

void HoverTipWatcher::bind (juce::Component& control, const juce::String& parameterID)
{
    control.getProperties().set (parameterProperty, parameterID);
}

juce::RangedAudioParameter* HoverTipWatcher::parameterOf (const juce::Component& c) const
{
    const auto id = c.getProperties()[parameterProperty].toString();
    // A missing or empty property, or an ID the tree does not know, gives nullptr.
    return id.isNotEmpty() ? parameters.getParameter (id) : nullptr;
}

void HoverTipWatcher::mouseEnter (const juce::MouseEvent& e) { hover (e.eventComponent); }
void HoverTipWatcher::mouseMove (const juce::MouseEvent& e) { hover (e.eventComponent); }

void HoverTipWatcher::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == control.getComponent())
        hide();
}

void HoverTipWatcher::mouseDown (const juce::MouseEvent&) { hide(); }
void HoverTipWatcher::mouseDrag (const juce::MouseEvent&) { hide(); }
void HoverTipWatcher::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { hide(); }

void HoverTipWatcher::hover (juce::Component* over)
{
    // The control itself or the one it is part of (a slider's entry field, say).
    auto* bound = over;

    // Walks up through the parents until it finds a tagged one, never searching past the window
    // itself.
    while (bound != nullptr && bound != &window && parameterOf (*bound) == nullptr)
        bound = bound->getParentComponent();

    if (bound == &window)
        bound = nullptr;

    // Moving inside the same target keeps the rest clock running rather than restarting it.
    if (bound == control.getComponent())
        return;

    hide();

    if (bound == nullptr)
        return;

    control = bound;
    // The rest is timed from the first event over a new target.
    restingSince = clock();
    startTimer (tickMs);
}

void HoverTipWatcher::hide()
{
    control = nullptr;
    stopTimer();
    tip.setVisible (false);
}

void HoverTipWatcher::timerCallback()
{
    auto* c = control.getComponent();
    auto* parameter = c != nullptr ? parameterOf (*c) : nullptr;

    // Drops the tip if the control was deleted, lost its tag, or is no longer showing.
    if (parameter == nullptr || ! c->isShowing())
    {
        hide();
        return;
    }

    const auto value = parameter->getCurrentValueAsText();

    // Once the tip is visible only its value is refreshed. The uint32 subtraction stays correct
    // across the counter's wraparound: e.g. resting since 1000, the tip shows on the first tick at
    // or after 1500.
    if (tip.isVisible())
        tip.setValue (value);
    else if (clock() - restingSince >= restMs)
        tip.showFor (parameter->getName (64), value, window.getLocalArea (c, c->getLocalBounds()), window.getLocalBounds());
}
