#pragma once

#include "widgets/BarButton.h"
#include <array>
#include <functional>

/** The menu of an A/B slot, shown in a call-out: copy the slot onto the other one, copy it to
    the clipboard shared by every instance, paste the clipboard into it, or reset it. A click
    runs its entry's action and then dismisses the menu (unless the action already deleted it).
    "Paste state" is greyed out when there is nothing to paste. The entries go by the component
    IDs "copyToOther", "copyState", "pasteState" and "resetToDefault". 160 × 128. */
class QorStateMenu : public juce::Component
{
public:
    /** copyToOtherLabel is "Copy A to B" or "Copy B to A", for the slot the menu belongs to. */
    QorStateMenu (const juce::String& copyToOtherLabel, bool canPaste,
                  std::function<void()> copyToOther, std::function<void()> copyState,
                  std::function<void()> pasteState, std::function<void()> resetToDefault,
                  std::function<void()> dismiss);
    ~QorStateMenu() override;

    static constexpr int standardWidth = 160;
    static constexpr int standardHeight = 128;

    void resized() override;

private:
    BarButton copyToOtherButton, copyStateButton, pasteStateButton, resetButton;
    std::function<void()> onDismiss;
    const std::array<BarButton*, 4> buttons { &copyToOtherButton, &copyStateButton, &pasteStateButton, &resetButton };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorStateMenu)
};
