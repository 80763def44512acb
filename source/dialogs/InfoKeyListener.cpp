/*
 * Routes key presses to editor commands. keyPressed first checks that it should act at all: the
 * editor still exists, no text field or value label has the keys, and shortcuts are on. commandFor
 * then maps the key to a command id, and the editor's handleCommandMessage runs it.
 * describeShortcuts holds the words the shortcut list shows and has to change whenever commandFor
 * does.
 */
#include "dialogs/InfoKeyListener.h"

namespace QorDialog
{
    InfoKeyListener::InfoKeyListener (juce::Component& editorToCommand, Commands editorCommands,
                                      std::function<bool()> areShortcutsEnabled, std::function<bool()> isEditingALabel)
        : editor (&editorToCommand),
          commands (editorCommands),
          shortcutsEnabled (std::move (areShortcutsEnabled)),
          isEditingValueLabel (std::move (isEditingALabel))
    {
    }

    bool InfoKeyListener::isTypingInATextField()
    {
        // Climbs from the focused component through its parents, so focus anywhere inside a text
        // editor counts.
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return true;

        return false;
    }

    int InfoKeyListener::commandFor (const juce::KeyPress& key) const
    {
        // Undo and redo by key code and exact modifiers, before the letters: a Ctrl press may
        // carry its letter as the character it types.
        using Mods = juce::ModifierKeys;

        // An exact modifier match, so Ctrl+Shift+Z is not taken as undo.
        if (key == juce::KeyPress ('z', Mods::commandModifier, 0))
            return commands.undo;

        if (key == juce::KeyPress ('z', Mods::commandModifier | Mods::shiftModifier, 0)
            || key == juce::KeyPress ('y', Mods::commandModifier, 0))
            return commands.redo;

        // Letters by the character the key types, whatever the modifiers; arrows by key code
        // with Shift held.
        switch (juce::CharacterFunctions::toUpperCase (key.getTextCharacter()))
        {
            case 'I': return commands.toggleInfoPanel;
            case 'A': return commands.switchSlot;
            case 'B': return commands.toggleBypass;
            case 'C': return commands.copyToOtherSlot;
            case 'P': return commands.openPresetBrowser;
            case 'M': return commands.toggleMode;
            case 'G': return commands.toggleDevPanel;
            default: break;
        }

        // Only Shift with an arrow is a shortcut; arrows without Shift fall through to 0.
        if (key.getModifiers().isShiftDown())
        {
            if (key.getKeyCode() == juce::KeyPress::rightKey)
                return commands.nextPreset;

            if (key.getKeyCode() == juce::KeyPress::leftKey)
                return commands.previousPreset;
        }

        return 0;
    }

    std::vector<ShortcutListContent::Row> InfoKeyListener::describeShortcuts()
    {
        return {
            { "I", "Show or hide the extra controls" },
            { "A", "Switch between slots A and B" },
            { "C", "Copy the live slot to the other" },
            { "B", "Bypass on or off" },
            { "M", "Classic or Vintage" },
            { "P", "Open the preset browser" },
            { "Shift + Left / Right", "Previous or next preset" },
            { "Ctrl + Z", "Undo" },
            { "Ctrl + Shift + Z, Ctrl + Y", "Redo" },
            { "G", "Developer panel" },
        };
    }

    bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        // Returning false leaves the key to the focused component or other listeners.
        if (editor == nullptr || isTypingInATextField())
            return false;

        if (isEditingValueLabel != nullptr && isEditingValueLabel())
            return false;

        // A missing shortcutsEnabled function counts as disabled, whereas a missing
        // isEditingValueLabel counts as not editing.
        if (shortcutsEnabled == nullptr || ! shortcutsEnabled())
            return false;

        const auto command = commandFor (key);

        if (command == 0)
            return false;

        // Returning true consumes the key.
        editor->handleCommandMessage (command);
        return true;
    }
}
