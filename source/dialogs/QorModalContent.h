#pragma once

#include "dialogs/QorDialogLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;

namespace QorDialog
{
    /** The panel a dialog shows in the middle of its host: a raised dark panel with the
        "qorDSP  |" header, its own controls and one or two buttons at the bottom. It owns the
        look-and-feel its host borrows while it is on screen. */
    class QorModalContent : public juce::Component
    {
    public:
        QorModalContent();
        ~QorModalContent() override;

        /** Whether a plain Return pressed anywhere in the dialog confirms it. */
        virtual bool confirmsOnReturn() const { return true; }

        QorDialogLookAndFeel& getDialogLookAndFeel() noexcept { return dialogLookAndFeel; }

        void paint (juce::Graphics& g) override;

        /** The text in front of every dialog title. */
        static juce::String getPrefixText() { return "qorDSP  |"; }

    protected:
        static constexpr float textHeight = 16.0f;

        /** The prefix in bold and the title beside it in medium, both light and left-aligned,
            with the component IDs "prefix" and "title". */
        static void setUpHeader (juce::Label& prefix, juce::Label& title, const juce::String& titleText);

        /** A label in medium, white, centred: the message or prompt of a dialog. */
        static void setUpBodyLabel (juce::Label& label, const juce::String& text);

        /** Every dialog button: filled, light text, rounded, hovering pink. */
        static void setUpButton (BarButton& button);

        /** The header row: the prefix just wide enough for its text, the title in the rest of
            the width, both 6 px from the top and headerHeight tall. */
        void layOutHeader (juce::Label& prefix, juce::Label& title, int headerHeight) const;

        /** The buttons side by side, centred, 44 px above the bottom; a lone confirm button in
            the middle when the cancel button is hidden. */
        void layOutButtons (BarButton& confirm, BarButton& cancel) const;

    private:
        QorDialogLookAndFeel dialogLookAndFeel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorModalContent)
    };
}
