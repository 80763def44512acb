#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A list box that knows which row the mouse is over, so its model can paint a hover
    highlight. Once it is first laid out it listens to the mouse over the component that holds
    its rows (and every row inside it); the hover row is -1 when the mouse is over no row, and
    the rows it leaves and enters are repainted. */
class HoverListBox : public juce::ListBox
{
public:
    explicit HoverListBox (const juce::String& listName = {}, juce::ListBoxModel* listModel = nullptr);
    ~HoverListBox() override;

    /** The row under the mouse, or -1. */
    int getHoverRow() const noexcept { return hoverRow; }

    void resized() override;

private:
    /** Hears the mouse over the rows. A listener of its own, so the list box's own mouse
        handling (background clicks, the wheel) does not hear the rows' events a second time. */
    struct RowMouseListener : juce::MouseListener
    {
        explicit RowMouseListener (HoverListBox& list) : owner (list) {}

        void mouseMove (const juce::MouseEvent& e) override { owner.followMouse (e); }
        void mouseDrag (const juce::MouseEvent& e) override { owner.followMouse (e); }
        void mouseExit (const juce::MouseEvent&) override { owner.setHoverRow (-1); }

        HoverListBox& owner;
    };

    void followMouse (const juce::MouseEvent& e);
    void setHoverRow (int row);

    int hoverRow = -1;
    RowMouseListener rowMouseListener { *this };
    juce::Component::SafePointer<juce::Component> rowHolder; // set once it is listened to

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
