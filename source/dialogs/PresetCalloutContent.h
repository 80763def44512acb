#pragma once

#include "dialogs/HoverListBox.h"
#include "dialogs/PresetBrowserItem.h"
#include <functional>
#include <map>
#include <vector>

/** The preset browser shown in a call-out under the preset bar: a raised panel with a list of
    section headers, presets, a separator and the "Save Preset" and "Delete Current Preset"
    actions. A click on a header folds its section in or out; the content then resizes itself
    to its rows (at most 14 before it scrolls) and, inside a call-out box, resizes the box and
    keeps it where it was put. Choosing a preset or an action dismisses the browser. */
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    /** Whether each section (by its header's key) is unfolded; a section not in it is. */
    using SectionState = std::map<juce::String, bool>;

    /** sectionState, when given, is the owner's and must outlive the content, so the folded
        sections are remembered when the browser is opened again; without it the content keeps
        its own. */
    PresetCalloutContent (std::vector<PresetBrowserItem> items, SectionState* sharedSectionState, bool canDeleteCurrent,
                          std::function<void (const juce::String&)> presetChosen, std::function<void()> savePreset,
                          std::function<void()> deleteCurrent, std::function<void()> dismiss);
    ~PresetCalloutContent() override;

    /** The width a pinned browser always has. */
    static constexpr int standardWidth = 398;

    /** A pinned browser keeps fixedWidth and puts the top-left of its call-out box at
        pinnedTopLeft whenever it resizes, because the box would otherwise place itself anew. */
    void setPinned (bool shouldBePinned) noexcept { pinned = shouldBePinned; }
    void setFixedWidth (int width) noexcept { fixedWidth = width; }
    void setPinnedTopLeft (juce::Point<int> topLeft) noexcept { pinnedTopLeft = topLeft; }

    /** The height that shows every visible row, up to 14, within the panel's margin. */
    int getPreferredHeight() const noexcept;

    const std::vector<PresetBrowserItem>& getVisibleItems() const noexcept { return visibleItems; }

    /** The font of preset and action texts: Montserrat medium, or a system face when the text
        holds characters Montserrat has no glyph for (names are typed by users). */
    static juce::Font rowTextFont (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

private:
    SectionState& sections() noexcept { return sectionState != nullptr ? *sectionState : ownSections; }
    bool isExpanded (const juce::String& section) const;
    void buildVisibleItems();
    int firstCurrentRow() const;

    /** Rebuilds the visible rows and resizes to them. With a section name, that section's
        header becomes the top row; otherwise the list keeps its scroll position. */
    void rebuild (const juce::String& sectionToShowOnTop);
    void resizeToFit();

    std::vector<PresetBrowserItem> visibleItems;
    std::vector<PresetBrowserItem> allItems;
    SectionState* sectionState = nullptr;
    SectionState ownSections;
    std::function<void()> onDismiss;
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSavePreset;
    std::function<void()> onDeleteCurrent;
    bool canDelete = false;
    bool pinned = false;
    int fixedWidth = standardWidth;
    juce::Point<int> pinnedTopLeft;
    bool scrollToCurrentPending = false;
    HoverListBox listBox { "PresetList" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
