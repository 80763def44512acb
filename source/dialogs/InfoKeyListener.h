#pragma once

#include "dialogs/ShortcutListContent.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace QorDialog
{
    /** Turns single keys pressed anywhere in the editor into editor commands: I, A, B, C, P, M
        and G (either case), Shift with the left or right arrow, and Ctrl+Z to undo with
        Ctrl+Shift+Z or Ctrl+Y to redo. It stays out of the way
        while the user types (a text field or a value label has the keys) and does nothing at
        all while shortcuts are switched off. Commands go to the editor's handleCommandMessage. */
    class InfoKeyListener : public juce::KeyListener
    {
    public:
        /** The editor's command identifier for each shortcut. */
        struct Commands
        {
            int toggleInfoPanel, switchSlot, toggleBypass, copyToOtherSlot, openPresetBrowser, toggleMode, toggleDevPanel,
                nextPreset, previousPreset, undo, redo;
        };

        InfoKeyListener (juce::Component& editorToCommand, Commands editorCommands, std::function<bool()> areShortcutsEnabled,
                         std::function<bool()> isEditingALabel);

        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

        /** The command a key stands for, or 0 when it stands for none. */
        int commandFor (const juce::KeyPress& key) const;

        /** Every shortcut in words, as the shortcut list shows them. */
        static std::vector<ShortcutListContent::Row> describeShortcuts();

    private:
        static bool isTypingInATextField();

        juce::Component::SafePointer<juce::Component> editor;
        Commands commands;
        std::function<bool()> shortcutsEnabled, isEditingValueLabel;

        JUCE_DECLARE_NON_COPYABLE (InfoKeyListener)
    };
}
