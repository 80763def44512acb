/*
 * Builds and drives the preset browser's list. The constructor records each section header in the
 * section state (the owner's shared map or the content's own), copies only the rows of unfolded
 * sections into visibleItems, and leaves scrolling to the current preset until resized gives the
 * list a height. A click on a header flips that section's state and calls rebuild, which
 * refilters, refreshes the list and calls resizeToFit; that resizes the content and any enclosing
 * CallOutBox and puts the box back in place. paintListBoxItem draws each row as a plate, then text
 * and icons by kind. Clicks on presets and actions run a callback, then dismiss the browser
 * through a SafePointer, because a callback may destroy the content.
 */
#include "dialogs/PresetCalloutContent.h"
#include "widgets/RaisedPanel.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

namespace
{
    using Kind = PresetBrowserItem::Kind;

    // Every row index is turned into pixels with this value: getPreferredHeight multiplies it by
    // the row count, and rebuild and resized multiply it by the row to scroll to, so row 5 starts
    // at y 140.
    constexpr int rowHeight = 28;
    // With rowHeight 28 and listInset 4, the tallest browser is 28 * 14 + 8 = 400 pixels. Any
    // further rows are reached by scrolling.
    constexpr int maxRowsShown = 14; // more rows scroll
    constexpr int listInset = 4; // margin between the panel's edge and the list
    constexpr float rowPlateCornerRadius = 12.0f;
    constexpr float headerTextHeight = 18.0f;
    constexpr float rowTextHeight = 17.0f;

    // The grey the browser's panel is tinted from.
    const juce::Colour browserBase { 0xff4c4c4c };

    const juce::Colour scrollThumb { 0x80ffffff };
    const juce::Colour scrollTrack { 0xff383838 };

    // The current preset and a selected action sit on a dark plate; the row under the mouse
    // on a light translucent one.
    const juce::Colour selectedRowFill = Palette::darkText;
    const juce::Colour hoverRowFill { 0xd98e8e8e };

    // "Delete Current Preset" is drawn in the dark ink when there is nothing it may delete.
    const juce::Colour unavailableActionText = Palette::darkText;

    // Open sections get a nearly opaque folder icon and folded ones a faint one. paintListBoxItem
    // picks between them with isExpanded.
    const juce::Colour expandedFolder = juce::Colours::white.withAlpha ((juce::uint8) 0xe6);
    const juce::Colour collapsedFolder = juce::Colours::white.withAlpha ((juce::uint8) 0x73);

    // Presets other than the current one are indented by spaces, so their names line up with
    // the name beside the current preset's tick.
    constexpr const char* presetIndent = "       ";
    constexpr const char* currentPresetIndent = "  ";

    // Draws an open three-point stroke scaled to the area. For area (12, 6, 12, 16) it runs from
    // (13.8, 14.8) down to (16.8, 18.8) and up to (22.2, 9.2).
    juce::Path tickIconPath (juce::Rectangle<float> area)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        juce::Path path;
        path.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
        path.lineTo (x + 0.4f * w, y + 0.8f * h);
        path.lineTo (x + 0.85f * w, y + 0.2f * h);
        return path;
    }

    // The folder is drawn in a square of side s, the shorter side of the area, centred in it. Its
    // corners are rounded by r = min(0.18 s, 3). For a 20 × 16 area, s is 16, r is 2.88 and the
    // square starts 2 px in from the left. The tab rises from tabBottom at 0.33 s to 0.18 s, and
    // the last curve ends where the path started.
    juce::Path folderIconPath (juce::Rectangle<float> area)
    {
        const auto s = juce::jmin (area.getWidth(), area.getHeight());
        const auto r = juce::jmin (0.18f * s, 3.0f);
        const auto x = area.getX() + (area.getWidth() - s) / 2.0f;
        const auto y = area.getY() + (area.getHeight() - s) / 2.0f;
        const auto tabBottom = y + 0.33f * s;

        juce::Path path;
        path.startNewSubPath (x + r, tabBottom);
        path.lineTo (x + 0.1f * s, tabBottom);
        path.lineTo (x + 0.2f * s, y + 0.18f * s);
        path.lineTo (x + 0.65f * s, y + 0.18f * s);
        path.lineTo (x + 0.75f * s, tabBottom);
        path.lineTo (x + s - r, tabBottom);
        path.quadraticTo (x + s, tabBottom, x + s, tabBottom + r);
        path.lineTo (x + s, y + s - r);
        path.quadraticTo (x + s, y + s, x + s - r, y + s);
        path.lineTo (x + r, y + s);
        path.quadraticTo (x, y + s, x, y + s - r);
        path.lineTo (x, tabBottom + r);
        path.quadraticTo (x, tabBottom, x + r, tabBottom);
        return path;
    }

    /** True unless the face would draw some character of text with its "missing glyph" shape.
        A code point that is never assigned shows what that shape and its advance are. */
    bool faceDrawsEveryCharacter (juce::Typeface& face, const juce::String& text)
    {
        constexpr juce::juce_wchar neverAssigned = 0xffff;
        juce::Path missingShape;
        face.getOutlineForGlyph ((int) neverAssigned, missingShape);
        const auto missingAdvance = face.getStringWidth (juce::String::charToString (neverAssigned));

        for (const auto character : text)
        {
            juce::Path shape;
            face.getOutlineForGlyph ((int) character, shape);

            // A character counts as missing only when both its outline and its advance match the
            // missing shape. A real glyph that shares just one of them still passes. An empty text
            // returns true.
            if (shape == missingShape && face.getStringWidth (juce::String::charToString (character)) == missingAdvance)
                return false;
        }

        return true;
    }

    juce::Font systemFont (float height)
    {
        // Made once: the system's sans-serif face, asked for directly so that no look-and-feel
        // maps it back onto the compiled-in faces.
        static const auto face = juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain));
        // The face is looked up once, with the height of the first call, and withHeight applies
        // each caller's height. If no face is found, a plain font of that height is used.
        return face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
    }

    /** Places a call-out box, then places it again a moment later and after a frame, because
        the box moves itself to its own preferred spot whenever its content changes size. */
    void pinCallOutBox (juce::CallOutBox& box, juce::Point<int> topLeft)
    {
        // The box is placed at once, and the two delayed calls place it again after it has moved
        // itself. The SafePointer lets them do nothing if the box is gone by then.
        box.setTopLeftPosition (topLeft);
        const juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);

        const auto placeAgain = [safeBox, topLeft]
        {
            if (safeBox != nullptr)
                safeBox->setTopLeftPosition (topLeft);
        };

        juce::Timer::callAfterDelay (1, placeAgain);
        juce::Timer::callAfterDelay (EditorMetrics::frameIntervalMs, placeAgain);
    }
}

PresetCalloutContent::PresetCalloutContent (std::vector<PresetBrowserItem> items, SectionState* sharedSectionState, bool canDeleteCurrent,
                                            std::function<void (const juce::String&)> presetChosen, std::function<void()> savePreset,
                                            std::function<void()> deleteCurrent, std::function<void()> dismiss)
    : allItems (std::move (items)),
      sectionState (sharedSectionState),
      onDismiss (std::move (dismiss)),
      onPresetChosen (std::move (presetChosen)),
      onSavePreset (std::move (savePreset)),
      onDeleteCurrent (std::move (deleteCurrent)),
      canDelete (canDeleteCurrent)
{
    setWantsKeyboardFocus (true);

    // The content is its own model, so getNumRows, paintListBoxItem and listBoxItemClicked supply
    // the list's rows, drawing and clicks.
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    // The list is transparent so the raised panel drawn in paint shows behind the rows.
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, scrollThumb);
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, scrollTrack);
    addAndMakeVisible (listBox);

    // Sections seen for the first time open unfolded; those seen before keep their state.
    for (const auto& item : allItems)
        if (item.kind == Kind::header)
            sections().emplace (item.key, true);

    // visibleItems must be filled before updateContent, which asks getNumRows for the row count.
    buildVisibleItems();
    listBox.updateContent();

    // The list has no size yet; it scrolls to the current preset on its first layout.
    if (const auto row = firstCurrentRow(); row >= 0)
    {
        listBox.selectRow (row, true);
        scrollToCurrentPending = true;
    }
}

PresetCalloutContent::~PresetCalloutContent() = default;

int PresetCalloutContent::getPreferredHeight() const noexcept
{
    // For example, 5 visible rows give 28 * 5 + 8 = 148. Twenty rows are capped at 14 and give
    // 400.
    return rowHeight * juce::jmin ((int) visibleItems.size(), maxRowsShown) + 2 * listInset;
}

juce::Font PresetCalloutContent::rowTextFont (const juce::String& text)
{
    // The check runs on every call, once for each text row painted, so a name with a glyph the
    // medium face lacks switches only that row to the system face.
    const auto montserrat = QorFonts::medium (rowTextHeight);
    const auto face = montserrat.getTypefacePtr();

    if (face == nullptr || faceDrawsEveryCharacter (*face, text))
        return montserrat;

    return systemFont (rowTextHeight);
}

bool PresetCalloutContent::isExpanded (const juce::String& section) const
{
    // This makes the same choice as sections(). A section missing from the map counts as unfolded.
    const auto& state = sectionState != nullptr ? *sectionState : ownSections;
    const auto found = state.find (section);
    return found == state.end() || found->second;
}

void PresetCalloutContent::buildVisibleItems()
{
    visibleItems.clear();
    auto sectionExpanded = true; // rows before the first header belong to no folded section

    for (const auto& item : allItems)
    {
        if (item.kind == Kind::header)
            sectionExpanded = isExpanded (item.key);

        // Headers, the separator and the actions always stay, so a folded section can still be
        // unfolded. Only preset rows are hidden under a folded header.
        if (item.kind != Kind::preset || sectionExpanded)
            visibleItems.push_back (item);
    }
}

int PresetCalloutContent::firstCurrentRow() const
{
    // The search is over visible rows only. A current preset inside a folded section gives -1, and
    // then nothing is selected or scrolled to.
    for (size_t i = 0; i < visibleItems.size(); ++i)
        if (visibleItems[i].kind == Kind::preset && visibleItems[i].isCurrent)
            return (int) i;

    return -1;
}

void PresetCalloutContent::rebuild (const juce::String& sectionToShowOnTop)
{
    auto* viewport = listBox.getViewport();
    // The scroll position is read before the rows change, so the same place is shown after the
    // rebuild unless a section is asked for.
    auto viewY = viewport != nullptr ? viewport->getViewPositionY() : 0;

    buildVisibleItems();
    listBox.updateContent();
    resizeToFit();

    if (sectionToShowOnTop.isNotEmpty())
        for (size_t i = 0; i < visibleItems.size(); ++i)
            if (visibleItems[i].kind == Kind::header && visibleItems[i].key == sectionToShowOnTop)
                viewY = (int) i * rowHeight;

    if (viewport != nullptr)
        viewport->setViewPosition (0, viewY);
}

void PresetCalloutContent::resizeToFit()
{
    // Unpinned content keeps its current width, and only its height follows the rows.
    const auto newWidth = pinned ? fixedWidth : getWidth();
    const auto newHeight = getPreferredHeight();
    // This is null when the content is not inside a call-out box. In that case only the content
    // itself is resized.
    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    if (newWidth != getWidth() || newHeight != getHeight())
    {
        // The position is taken before setSize, because the box moves itself when its content
        // changes size.
        const auto oldTopLeft = box != nullptr ? box->getPosition() : juce::Point<int>();
        setSize (newWidth, newHeight);

        if (box != nullptr)
        {
            // The box is as large as its content plus its border, which the browser's look
            // makes 0.
            const auto border = box->getBorderSize();
            box->setSize (newWidth + 2 * border, newHeight + 2 * border);
            pinCallOutBox (*box, pinned ? pinnedTopLeft : oldTopLeft);
        }
    }
    else if (pinned && box != nullptr)
    {
        // Even with no size change, a pinned box is put back at pinnedTopLeft.
        pinCallOutBox (*box, pinnedTopLeft);
    }

    repaint();
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = tintedPanelStyle (browserBase);
    style.cornerRadius = EditorMetrics::cornerRadius;
    drawRaisedPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    // Four pixels on every side, matching the 2 * listInset that getPreferredHeight adds.
    listBox.setBounds (getLocalBounds().reduced (listInset));

    if (! scrollToCurrentPending)
        return;

    // Now that the list knows its height, show the current preset with one row above it.
    scrollToCurrentPending = false;
    const auto row = firstCurrentRow();

    if (row < 0)
        return;

    listBox.selectRow (row, true);

    if (auto* viewport = listBox.getViewport())
        viewport->setViewPosition (0, juce::jmax (row - 1, 0) * rowHeight);
}

int PresetCalloutContent::getNumRows()
{
    return (int) visibleItems.size();
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // Rows outside visibleItems are ignored rather than indexed.
    if (! juce::isPositiveAndBelow (rowNumber, (int) visibleItems.size()))
        return;

    const auto& item = visibleItems[(size_t) rowNumber];
    const auto isAction = item.kind == Kind::save || item.kind == Kind::deleteCurrent;
    const auto isCurrentPreset = item.kind == Kind::preset && item.isCurrent;
    // "Delete Current Preset" gets the dark selected plate only when canDelete allows deletion.
    const auto isSelectedAction = isAction && rowIsSelected && (item.kind != Kind::deleteCurrent || canDelete);
    // The hover plate is drawn only on rows that act on a click: presets and actions, not headers
    // or the separator.
    const auto isHovered = rowNumber == listBox.getHoverRow() && (item.kind == Kind::preset || isAction);
    // The plate is inset 4 px at the sides and 2 px at the top and bottom. jmax keeps its size
    // from going negative in very small rows.
    const juce::Rectangle<float> plate (4.0f, 2.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 4, 0));

    if (isCurrentPreset || isSelectedAction || isHovered)
    {
        g.setColour (isCurrentPreset || isSelectedAction ? selectedRowFill : hoverRowFill);
        g.fillRoundedRectangle (plate, rowPlateCornerRadius);
    }

    // 20 px is left for the 10 px left margin and a matching right margin.
    const auto textWidth = juce::jmax (width - 20, 0);

    const auto drawRowText = [&] (const juce::String& text, int x, int w, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (rowTextFont (text));
        g.drawText (text, x, 0, w, height, juce::Justification::centredLeft, true);
    };

    switch (item.kind)
    {
        case Kind::header:
        {
            g.setColour (juce::Colours::white);
            g.setFont (QorFonts::bold (headerTextHeight));
            // The label stops 26 px short so it cannot run under the folder icon. At width 390,
            // textWidth is 370, the label is 344 wide and the icon spans x 360 to 380.
            g.drawText (item.label, 10, 0, juce::jmax (textWidth - 26, 0), height, juce::Justification::centredLeft, true);

            const juce::Rectangle<float> iconArea ((float) (textWidth - 10), 6.0f, 20.0f, (float) juce::jmax (height - 12, 0));
            g.setColour (isExpanded (item.key) ? expandedFolder : collapsedFolder);
            g.strokePath (folderIconPath (iconArea), juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            break;
        }

        case Kind::preset:
        {
            if (! item.isCurrent)
            {
                drawRowText (presetIndent + item.label, 10, textWidth, juce::Colours::white);
                break;
            }

            // The tick gets at most 16 px, and its area is 4 px narrower than that, or 0 below 5.
            // At textWidth 370 the tick is 12 px wide from x 12, and the name starts at x 26.
            const auto tickSpace = juce::jmin (textWidth, 16);
            const juce::Rectangle<float> tickArea (12.0f, 6.0f, tickSpace < 5 ? 0.0f : (float) (tickSpace - 4), (float) juce::jmax (height - 12, 0));
            g.setColour (juce::Colours::white);
            g.strokePath (tickIconPath (tickArea), juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            drawRowText (currentPresetIndent + item.label, tickSpace + 10, textWidth - tickSpace, juce::Colours::white);
            break;
        }

        case Kind::separator:
        {
            const auto y = (float) (height / 2);
            g.setColour (juce::Colours::black);
            g.drawLine (8.0f, y, (float) (width - 8), y, 1.0f);
            break;
        }

        case Kind::save:
            drawRowText (item.label, 10, textWidth, juce::Colours::white);
            break;

        case Kind::deleteCurrent:
            drawRowText (item.label, 10, textWidth, canDelete ? juce::Colours::white : unavailableActionText);
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (! juce::isPositiveAndBelow (row, (int) visibleItems.size()))
        return;

    // Copies: folding a section rebuilds the rows, and a callback may delete this content
    // together with its callbacks while one of them runs.
    const auto item = visibleItems[(size_t) row];
    // Shows whether a callback has deleted this content. dismissIfStillShown checks it before
    // touching onDismiss.
    const juce::Component::SafePointer<PresetCalloutContent> alive (this);

    const auto dismissIfStillShown = [&alive]
    {
        if (alive == nullptr)
            return;

        // onDismiss is copied before the call, so the call can finish even if it destroys the
        // member.
        if (const auto dismiss = alive->onDismiss)
            dismiss();
    };

    switch (item.kind)
    {
        case Kind::header:
            // Flips the section. Passing the key to rebuild makes its header the top row, and the
            // selection is cleared so the header is not left highlighted.
            sections()[item.key] = ! isExpanded (item.key);
            rebuild (item.key);
            listBox.deselectAllRows();
            break;

        case Kind::preset:
            listBox.selectRow (row);

            // The callback is copied for the same reason as onDismiss, since choosing a preset may
            // delete this content.
            if (const auto choose = onPresetChosen)
                choose (item.key);

            dismissIfStillShown();
            break;

        case Kind::separator:
            listBox.deselectAllRows();
            break;

        case Kind::save:
            if (const auto save = onSavePreset)
                save();

            dismissIfStillShown();
            break;

        case Kind::deleteCurrent:
            // The delete callback runs only when canDelete is set, but the browser is dismissed
            // either way.
            if (const auto deleteCurrent = onDeleteCurrent; canDelete && deleteCurrent)
                deleteCurrent();

            dismissIfStillShown();
            break;
    }
}
