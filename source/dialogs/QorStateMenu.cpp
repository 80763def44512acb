/*
 * A call-out menu of four stacked entry buttons, each built in the constructor from a label, an
 * action and the shared dismiss callback. A click first runs its action and then closes the menu
 * through onDismiss. The paste entry is enabled only when the caller says there is something to
 * paste.
 */
#include "dialogs/QorStateMenu.h"
#include "widgets/EditorMetrics.h"
#include "widgets/QorFonts.h"

namespace
{
    constexpr float entryTextHeight = 18.0f;
    constexpr int entryTextIndent = 16;
    constexpr int entryHeight = 32;
}

QorStateMenu::QorStateMenu (const juce::String& copyToOtherLabel, bool canPaste,
                            std::function<void()> copyToOther, std::function<void()> copyState,
                            std::function<void()> pasteState, std::function<void()> resetToDefault,
                            std::function<void()> dismiss)
    : copyToOtherButton (copyToOtherLabel, QorFonts::medium (entryTextHeight)),
      copyStateButton ("Copy state", QorFonts::medium (entryTextHeight)),
      pasteStateButton ("Paste state", QorFonts::medium (entryTextHeight)),
      resetButton ("Reset to default", QorFonts::medium (entryTextHeight)),
      onDismiss (std::move (dismiss))
{
    // Actions and IDs are matched to buttons by index, so both arrays follow the order of the
    // buttons member.
    const std::array<std::function<void()>, 4> actions { std::move (copyToOther), std::move (copyState),
                                                         std::move (pasteState), std::move (resetToDefault) };
    const std::array<const char*, 4> entryIDs { "copyToOther", "copyState", "pasteState", "resetToDefault" };
    const auto r = EditorMetrics::cornerRadius;

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& button = *buttons[i];
        button.setComponentID (entryIDs[i]);
        button.setTextJustification (juce::Justification::centredLeft);
        button.setTextIndent (entryTextIndent);
        button.setForceLightText (true);
        button.getProperties().set ("qorStateMenuButton", true);

        // The entries form one block: rounded on top of the first, at the bottom of the last.
        const auto isFirst = i == 0;
        const auto isLast = i == buttons.size() - 1;
        button.setCornerRadii (isFirst ? r : 0.0f, isFirst ? r : 0.0f, isLast ? r : 0.0f, isLast ? r : 0.0f);

        // The action is captured by value for each entry; an empty action is skipped and the menu
        // still dismisses.
        button.onClick = [this, action = actions[i]]
        {
            // The action may close the editor's menu, and with it delete this menu and this
            // very function: what runs is called from copies.
            const SafePointer<QorStateMenu> alive (this);

            if (const auto run = action)
                run();

            if (alive == nullptr)
                return;

            // onDismiss is also copied before it runs, for the same reason as the action.
            if (const auto closeMenu = alive->onDismiss)
                closeMenu();
        };

        addAndMakeVisible (button);
    }

    pasteStateButton.setEnabled (canPaste);
    setSize (standardWidth, standardHeight);
}

QorStateMenu::~QorStateMenu() = default;

void QorStateMenu::resized()
{
    auto y = 0;

    for (auto* button : buttons)
    {
        // Each entry takes 32 px from the top, clipped to what remains: the four entries fill 128
        // px exactly, while at height 100 they get 32, 32, 32 and 4.
        const auto h = juce::jmax (juce::jmin (getHeight() - y, entryHeight), 0);
        button->setBounds (0, y, getWidth(), h);
        y += h;
    }
}
