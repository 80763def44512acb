#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolo::test
{
    /** A mouse event on target as JUCE's main mouse source would deliver it: at position, from
        a press at pressedAt (a drag when the two differ), with these buttons and modifiers. */
    inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> pressedAt,
                                        juce::ModifierKeys mods = {}, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &target, &target, now, pressedAt, now, clicks, position != pressedAt };
    }

    /** The same for a press, release or click where the mouse was pressed. */
    inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        return mouseEvent (target, position, position, mods);
    }
}
