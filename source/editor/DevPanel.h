#pragma once

#include "core/DevTuning.h"
#include "widgets/InfoPanel.h"
#include "widgets/BarButton.h"
#include "editor/InteractiveSlider.h"

/** The developer panel: the fifty-three tuning values of the detector and the envelopes on
    three pages, fifty-one as small knobs and two as switches. It reads the values when the
    editor opens and writes every change straight into the tuning block, which the engine
    reads at its next block; nothing here is saved. */
class DevPanel : public InfoPanel
{
public:
    static constexpr int numPages = 3;
    static constexpr int numKnobs = 51;

    explicit DevPanel (tolo::DevTuning& tuningToEdit);
    ~DevPanel() override;

    /** Shows page n (held to 0..2): its knobs, captions and title, the switches on the last
        page only, and the page buttons enabled where there is a page to go to. */
    void setPage (int newPage);
    int getPage() const noexcept { return page; }

    /** The buttons whose clicks the editor acknowledges with its click flash. */
    std::array<BarButton*, 4> getButtons() noexcept { return { &previousPage, &nextPage, &shapeButton, &v3Button }; }

    void resized() override;

private:
    BarButton previousPage, nextPage, shapeButton, v3Button;

    struct Cell;
    static const std::array<Cell, numKnobs> cells;

    tolo::DevTuning& tuning;
    int page = 0;
    std::array<InteractiveSlider, numKnobs> knobs;
    std::array<juce::Label, numKnobs> captions;
    juce::Label title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevPanel)
};
