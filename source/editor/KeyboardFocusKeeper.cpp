/*
 * Listens to every desktop focus change and pulls the keys back to the keeper whenever they land
 * on another component in the keeper's own window.
 */
#include "editor/KeyboardFocusKeeper.h"

KeyboardFocusKeeper::KeyboardFocusKeeper (juce::Component& componentToKeepTheKeys)
    : keeper (componentToKeepTheKeys)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeyboardFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    // Focus cleared, already with the keeper or a child, or a hidden keeper: leave it.
    if (focused == nullptr || focused == &keeper || keeper.isParentOf (focused) || ! keeper.isShowing())
        return;

    // Focus in a different top-level window is left where it is.
    if (focused->getTopLevelComponent() == keeper.getTopLevelComponent())
        keeper.grabKeyboardFocus();
}
