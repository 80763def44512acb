#pragma once

#include "dialogs/ConfirmContent.h"

namespace QorDialog
{
    /** The keyboard shortcuts, listed: a line on when they work, then each key beside what it
        does, and an OK button. */
    class ShortcutListContent : public ConfirmContent
    {
    public:
        struct Row
        {
            juce::String keys, action;
        };

        explicit ShortcutListContent (std::vector<Row> shortcutRows);

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Rectangle<int> getListArea() const;

        const std::vector<Row> rows;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutListContent)
    };
}
