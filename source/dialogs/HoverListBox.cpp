/*
 * Tracks the row under the mouse through a dedicated listener on the component that holds the
 * rows. followMouse turns a mouse position into a row index, and setHoverRow stores it and
 * repaints the rows that changed.
 */
#include "dialogs/HoverListBox.h"

HoverListBox::HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel)
    : juce::ListBox (listName, listModel)
{
}

HoverListBox::~HoverListBox()
{
    // The SafePointer is null once the holder is gone, so the listener is detached only from a
    // holder that still exists.
    if (rowHolder != nullptr)
        rowHolder->removeMouseListener (&rowMouseListener);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();

    // Only the first layout that finds a viewed component attaches the listener.
    if (rowHolder != nullptr)
        return;

    if (auto* rowViewport = getViewport())
    {
        if (auto* holder = rowViewport->getViewedComponent())
        {
            // The true flag makes it also hear events on every row inside the holder.
            holder->addMouseListener (&rowMouseListener, true);
            rowHolder = holder;
        }
    }
}

void HoverListBox::followMouse (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();
    auto* rowViewport = getViewport();
    const auto rowPitch = getRowHeight();
    const auto rowCount = getModel() != nullptr ? getModel()->getNumRows() : 0;

    if (rowViewport == nullptr || rowPitch <= 0 || position.x >= getWidth())
    {
        setHoverRow (-1);
        return;
    }

    // The position in list coordinates, plus the scroll offset, minus the viewport's top, gives
    // the y within all rows. For example, a mouse y of 50, scrolled by 40, with the viewport at 0
    // and a pitch of 30 gives 90 / 30, which is row 3.
    const auto yInRows = position.y + rowViewport->getViewPositionY() - rowViewport->getY();
    const auto row = yInRows / rowPitch;
    // Integer division rounds -10 / 30 to row 0, so y is checked separately; points above the rows
    // or past the last row give -1.
    setHoverRow (yInRows >= 0 && row < rowCount ? row : -1);
}

void HoverListBox::setHoverRow (int row)
{
    // The same row needs no repaint.
    if (row == hoverRow)
        return;

    const auto previous = hoverRow;
    hoverRow = row;

    if (previous >= 0)
        repaintRow (previous);

    if (row >= 0)
        repaintRow (row);
}
