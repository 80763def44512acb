/*
 * Builds the developer panel from the cells table: entry i of cells, knobs and captions belong
 * together, and each cell names its tuning id, caption, read-out format, page and grid place. Each
 * knob takes its range, name and first value from the tuning table and writes every change back
 * through tuning.set; the two switches do the same with 1 or 0. setPage shows one page at a time,
 * and resized places everything from EditorLayout::Dev and then restates the page.
 */
#include "editor/DevPanel.h"
#include "editor/ControlStyles.h"
#include "editor/EditorLayout.h"
#include "widgets/QorFonts.h"

using tolo::DevTuning;

namespace
{
    /** How a knob shows its value (n is the value). */
    enum class Format
    {
        decimals2, // n with two decimals
        times, // two decimals and "x"
        milliseconds1, // one decimal and "ms"
        decibels1, // one decimal and "dB"
        millisecondsInt, // whole milliseconds
        percent, // n x 100, whole, and "%"
        perMille // n x 1000, whole, and "%": the small amounts read in tenths of a percent
    };

    // Examples: percent turns 0.35 into 35%, perMille turns 0.012 into 12%, and millisecondsInt
    // turns 12.6 into 13ms. The last return is reached only for a value outside the enum.
    juce::String format (Format f, double n)
    {
        switch (f)
        {
            case Format::decimals2: return juce::String (n, 2);
            case Format::times: return juce::String (n, 2) + "x";
            case Format::milliseconds1: return juce::String (n, 1) + "ms";
            case Format::decibels1: return juce::String (n, 1) + "dB";
            case Format::millisecondsInt: return juce::String (juce::roundToInt (n)) + "ms";
            case Format::percent: return juce::String (juce::roundToInt (n * 100.0)) + "%";
            case Format::perMille: return juce::String (juce::roundToInt (n * 1000.0)) + "%";
        }

        return juce::String (n, 2);
    }

    // Indexed by page, one title per page.
    const char* const pageTitles[DevPanel::numPages] { "DEV I  ATTACK / DETECTOR / LAW",
                                                       "DEV II  RELEASE / COUPLING",
                                                       "DEV III  TAIL / LATE RECOVERY" };
}

/** Where a knob sits and what it shows. */
struct DevPanel::Cell
{
    // Indexes DevTuning::entries, which supplies the knob's name and range.
    DevTuning::Id id;
    const char* caption;
    Format format;
    // page picks the page that shows the cell; column 0..5 and row 0..2 pick its place in the
    // EditorLayout::Dev grid.
    int page, column, row;
};

// clang-format off
const std::array<DevPanel::Cell, DevPanel::numKnobs> DevPanel::cells { {
    { DevTuning::DevAttackCurve,           "atk curve",  Format::decimals2,       0, 0, 0 },
    { DevTuning::DevAttackHoldMs,          "atk hold",   Format::milliseconds1,   0, 1, 0 },
    { DevTuning::DevAttackOvershoot,       "overshoot",  Format::decimals2,       0, 2, 0 },
    { DevTuning::DevAttackBlend,           "atk blend",  Format::percent,         0, 3, 0 },
    { DevTuning::DevAttackRippleDamp,      "atk damp",   Format::percent,         0, 4, 0 },
    { DevTuning::DevAttackAsym,            "atk asym",   Format::percent,         0, 5, 0 },
    { DevTuning::DevPeakRmsBlend,          "peak/rms",   Format::percent,         0, 0, 1 },
    { DevTuning::DevDetectorSpeed,         "det speed",  Format::decimals2,       0, 1, 1 },
    { DevTuning::DevDetectorShape,         "det shape",  Format::decimals2,       0, 2, 1 },
    { DevTuning::DevDetectorSaturation,    "det sat",    Format::decimals2,       0, 3, 1 },
    { DevTuning::DevDetectorAsym,          "det asym",   Format::percent,         0, 4, 1 },
    { DevTuning::DevDetectorMemory,        "det mem",    Format::percent,         0, 5, 1 },
    { DevTuning::DevThresholdSplit1,       "split 1",    Format::decibels1,       0, 0, 2 },
    { DevTuning::DevThresholdSplit2,       "split 2",    Format::decibels1,       0, 1, 2 },
    { DevTuning::DevCompressionEven,       "comp even",  Format::decimals2,       0, 2, 2 },
    { DevTuning::DevCompressionOdd,        "comp odd",   Format::decimals2,       0, 3, 2 },
    { DevTuning::DevKneeCurvature,         "knee curve", Format::decimals2,       0, 4, 2 },
    { DevTuning::DevKneeWidth,             "knee width", Format::decibels1,       0, 5, 2 },

    { DevTuning::DevConcavity,             "curve",      Format::decimals2,       1, 0, 0 },
    { DevTuning::DevStageSplit,            "split",      Format::percent,         1, 1, 0 },
    { DevTuning::DevStageWidth,            "width",      Format::decimals2,       1, 2, 0 },
    { DevTuning::DevTailWeight,            "tail",       Format::times,           1, 3, 0 },
    { DevTuning::DevReleaseHangMs,         "hang",       Format::milliseconds1,   1, 4, 0 },
    { DevTuning::DevReleaseFloorDrag,      "floor",      Format::decimals2,       1, 5, 0 },
    { DevTuning::DevReleaseBounce,         "bounce",     Format::decimals2,       1, 0, 1 },
    { DevTuning::DevRipple,                "ripple",     Format::percent,         1, 1, 1 },
    { DevTuning::DevMassAmount,            "mass",       Format::perMille,        1, 2, 1 },
    { DevTuning::DevMassTauMs,             "tau",        Format::millisecondsInt, 1, 3, 1 },
    { DevTuning::DevMassDepth,             "depth",      Format::decimals2,       1, 4, 1 },
    { DevTuning::DevAsymSkew,              "skew",       Format::perMille,        1, 5, 1 },
    { DevTuning::DevReleaseActivation,     "act",        Format::decimals2,       1, 0, 2 },
    { DevTuning::DevDetectorBlend,         "blend",      Format::times,           1, 1, 2 },
    { DevTuning::DevAttackReleaseCoupling, "a->r",       Format::percent,         1, 2, 2 },
    { DevTuning::DevGrDepthCoupling,       "gr depth",   Format::decimals2,       1, 3, 2 },
    { DevTuning::DevHitDensityMemory,      "hit mem",    Format::percent,         1, 4, 2 },
    { DevTuning::DevStereoLinkBehavior,    "link drag",  Format::percent,         1, 5, 2 },

    { DevTuning::DevTailStart,             "tail start", Format::percent,         2, 0, 0 },
    { DevTuning::DevTailStretch,           "stretch",    Format::times,           2, 1, 0 },
    { DevTuning::DevTailCurvature,         "curve",      Format::decimals2,       2, 2, 0 },
    { DevTuning::DevTailFloor,             "tail floor", Format::percent,         2, 3, 0 },
    { DevTuning::DevTailBloom,             "bloom",      Format::percent,         2, 4, 0 },
    { DevTuning::DevTailMemory,            "tail mem",   Format::decimals2,       2, 5, 0 },
    { DevTuning::DevTailAsym,              "tail asym",  Format::percent,         2, 0, 1 },
    { DevTuning::DevTailDrag,              "tail drag",  Format::percent,         2, 1, 1 },
    { DevTuning::DevTailReset,             "reset",      Format::percent,         2, 2, 1 },
    { DevTuning::DevAttackShoulder,        "atk shldr",  Format::decimals2,       2, 3, 1 },
    { DevTuning::DevReleaseShoulder,       "rel shldr",  Format::decimals2,       2, 4, 1 },
    { DevTuning::DevLateTailRoundness,     "tail round", Format::decimals2,       2, 5, 1 },
    { DevTuning::DevAttackShoulderLength,  "atk len",    Format::percent,         2, 2, 2 },
    { DevTuning::DevReleaseShoulderLength, "rel len",    Format::percent,         2, 3, 2 },
    { DevTuning::DevLateTailStart,         "late start", Format::percent,         2, 4, 2 },
} };
// clang-format on

DevPanel::DevPanel (DevTuning& tuningToEdit)
    : previousPage ("<", QorFonts::medium (16.0f)),
      nextPage (">", QorFonts::medium (16.0f)),
      shapeButton ("SHAPE", QorFonts::medium (15.0f)),
      v3Button ("v3", QorFonts::medium (15.0f)),
      tuning (tuningToEdit)
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto& cell = cells[i];
        const auto& entry = DevTuning::entries[(size_t) cell.id];
        auto& knob = knobs[i];
        // The knob takes the entry's name as its component ID and the caption takes that name plus
        // Caption, so each can be found by the tuning value it shows.
        knob.setComponentID (entry.name);

        ControlStyles::styleKnob (knob, "black", ControlStyles::smallKnobText);
        // An interval of 0 leaves the knob continuous between the entry's panelMin and panelMax.
        knob.setRange (entry.panelMin, entry.panelMax, 0.0);
        // The first value is set without notification, so setting it does not write back into the
        // tuning.
        knob.setValue (tuning.get (cell.id), juce::dontSendNotification);
        knob.valueToText = [f = cell.format] (double n)
        { return format (f, n); };
        // The knob is captured by reference; it lives in the panel's knobs array, so it lasts as
        // long as this callback can be called. Each change goes straight into the tuning as a
        // float.
        knob.onValueChange = [this, &knob, id = cell.id]
        { tuning.set (id, (float) knob.getValue()); };
        addAndMakeVisible (knob);

        auto& caption = captions[i];
        caption.setText (cell.caption, juce::dontSendNotification);
        caption.setComponentID (juce::String (entry.name) + "Caption");
        caption.setFont (QorFonts::medium (15.0f));
        caption.setColour (juce::Label::textColourId, juce::Colours::white);
        caption.setJustificationType (juce::Justification::centred);
        // The caption ignores the mouse, so clicks on it pass through to the panel.
        caption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }

    title.setComponentID ("devPageTitle");
    title.setFont (QorFonts::bold (15.0f));
    title.setJustificationType (juce::Justification::centredLeft);
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    previousPage.setComponentID ("previousDevPage");
    nextPage.setComponentID ("nextDevPage");

    // All four buttons, both page buttons and both switches, share the filled style, radius 12,
    // light text and no keyboard focus.
    for (auto* button : getButtons())
    {
        button->setCornerRadius (12.0f);
        button->setFilledStyle (true);
        button->setForceLightText (true);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    // Each page button steps one page and relies on setPage to clamp; at the ends they are
    // disabled anyway.
    previousPage.onClick = [this]
    { setPage (page - 1); };
    nextPage.onClick = [this]
    { setPage (page + 1); };

    // The switches sit in the row-2 corners of the last page, which its table leaves empty: v3 at
    // column 0 and SHAPE at column 5.
    const std::pair<BarButton*, DevTuning::Id> switches[] { { &shapeButton, DevTuning::DevShapeMatchMod },
                                                            { &v3Button, DevTuning::DevV3 } };

    for (auto [button, id] : switches)
    {
        button->setComponentID (DevTuning::entries[(size_t) id].name);
        button->setClickingTogglesState (true);
        // Their starting state comes from tuning.isOn without notification, so opening the panel
        // writes nothing.
        button->setToggleState (tuning.isOn (id), juce::dontSendNotification);
        // The click has already toggled the state, so the new state is written as 1 for on and 0
        // for off.
        button->onClick = [this, button = button, id = id]
        { tuning.set (id, button->getToggleState() ? 1.0f : 0.0f); };
    }

    // Starting on page 0 hides the knobs of the other two pages and the switches, and sets the
    // first title.
    setPage (0);
}

DevPanel::~DevPanel()
{
    // Any inline value editor still open on a knob is closed before the knobs are destroyed.
    for (auto& knob : knobs)
        knob.closeInlineEditor();
}

void DevPanel::setPage (int newPage)
{
    // Out-of-range pages are clamped: setPage (3) shows page 2 and setPage (-1) shows page 0.
    page = juce::jlimit (0, numPages - 1, newPage);

    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto shown = cells[i].page == page;
        knobs[i].setVisible (shown);
        captions[i].setVisible (shown);
    }

    const auto lastPage = page == numPages - 1;
    shapeButton.setVisible (lastPage);
    v3Button.setVisible (lastPage);

    title.setText (pageTitles[page], juce::dontSendNotification);
    // On page 0 only > is enabled; on page 2 only < is enabled.
    previousPage.setEnabled (page > 0);
    nextPage.setEnabled (page < numPages - 1);

    // With a parent, the whole parent is repainted, which covers the panel; without one, only the
    // panel itself is repainted.
    if (auto* parent = getParentComponent())
        parent->repaint();
    else
        repaint();
}

void DevPanel::resized()
{
    namespace layout = EditorLayout::Dev;

    // Each cell's column and row give its place: column 5, row 2 puts the knob at 456, 220 with a
    // size of 64, and its 88-wide caption at 444, 292.
    for (size_t i = 0; i < cells.size(); ++i)
    {
        knobs[i].setBounds (layout::knob (cells[i].column, cells[i].row).toRectangle());
        captions[i].setBounds (layout::caption (cells[i].column, cells[i].row).toRectangle());
    }

    title.setBounds (layout::title.toRectangle());
    previousPage.setBounds (layout::previousPageButton.toRectangle());
    nextPage.setBounds (layout::nextPageButton.toRectangle());
    shapeButton.setBounds (layout::shapeButton.toRectangle());
    v3Button.setBounds (layout::v3Button.toRectangle());
    // setPage runs again with the current page, restating visibility, title and page buttons and
    // repainting after the new layout.
    setPage (page);
}
