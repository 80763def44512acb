#pragma once

#include "MessageLoop.h"
#include "dialogs/PresetCalloutContent.h"
#include "editor/HoverTipWatcher.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <stdexcept>

/** Finds the parts of a window as the tests and the picture tool name them: by component ID, or
    for a control, by the ID of the parameter it sets; and uses them as a user does. The window
    keeps its parts to itself; this walks its children as they are on screen. A part that is
    missing, or of another type, throws with the name looked for, so a test reports it instead
    of crashing. */
namespace tolo::WindowParts
{
    template<typename Predicate>
    juce::Component* findFirst (juce::Component& root, const Predicate& matches)
    {
        for (auto* child : root.getChildren())
        {
            if (matches (*child))
                return child;

            if (auto* inside = findFirst (*child, matches))
                return inside;
        }

        return nullptr;
    }

    template<typename PartType>
    PartType& as (juce::Component* found, const juce::String& what)
    {
        if (auto* part = dynamic_cast<PartType*> (found))
            return *part;

        throw std::runtime_error (((found == nullptr ? "no part " : "another type of part for ") + what).toStdString());
    }

    /** The part with this component ID, or nullptr. */
    inline juce::Component* findById (juce::Component& root, const juce::String& componentID)
    {
        return findFirst (root, [&] (juce::Component& c)
                          { return c.getComponentID() == componentID; });
    }

    /** The part with this component ID. */
    template<typename PartType = juce::Component>
    PartType& byId (juce::Component& root, const juce::String& componentID)
    {
        return as<PartType> (findById (root, componentID), "\"" + componentID + "\"");
    }

    /** The control that sets this parameter. */
    template<typename PartType = juce::Component>
    PartType& forParameter (juce::Component& root, const juce::String& parameterID)
    {
        return as<PartType> (findFirst (root, [&] (juce::Component& c)
                                        { return c.getProperties()[HoverTipWatcher::parameterProperty].toString() == parameterID; }),
                             "for parameter " + parameterID);
    }

    /** The first part of this type. */
    template<typename PartType>
    PartType* firstOfType (juce::Component& root)
    {
        return dynamic_cast<PartType*> (findFirst (root, [] (juce::Component& c)
                                                   { return dynamic_cast<PartType*> (&c) != nullptr; }));
    }

    /** Opens the preset browser with a press on the preset display, unless it is open, and
        clicks its first row of this kind (with this key, when one is given), as a user picks
        a preset, "Save Preset" or "Delete Current Preset". False when there is no such row. */
    inline bool chooseInPresetBrowser (juce::Component& window, PresetBrowserItem::Kind kind, const juce::String& key = {})
    {
        if (firstOfType<PresetCalloutContent> (window) == nullptr)
            byId<juce::Button> (window, "presetDisplay").triggerClick();

        PresetCalloutContent* browser = nullptr;

        if (! runMessageLoopUntil ([&]
                                   { return (browser = firstOfType<PresetCalloutContent> (window)) != nullptr; }))
            return false;

        const auto& rows = browser->getVisibleItems();

        for (size_t row = 0; row < rows.size(); ++row)
        {
            if (rows[row].kind == kind && (key.isEmpty() || rows[row].key == key))
            {
                const auto now = juce::Time::getCurrentTime();
                browser->listBoxItemClicked ((int) row, { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, browser, browser, now, {}, now, 1, false });
                return true;
            }
        }

        return false;
    }
}
