/*
 * Builds the compressor's face. The constructor styles each knob and fader, attaches it to its
 * parameter and binds its hover tip, then installs the converters between value and text, and
 * finally hands each fader its caption label. The destructor unlinks those labels and closes any
 * inline editor before the attachments are cleared. resized places every child from the fixed
 * EditorLayout rectangles. showRatioChange and isEditingAValueLabel let the owner show ratio
 * changes made elsewhere without disturbing a value being typed.
 */
#include "editor/MainControls.h"
#include "core/ParameterIDs.h"
#include "editor/ControlStyles.h"
#include "editor/EditorLayout.h"
#include "editor/HoverTipWatcher.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"
#include "editor/SliderValueText.h"

namespace id = tolo::ParamID;

MainControls::MainControls (juce::AudioProcessorValueTreeState& tree, tolo::MeterValues& meters,
                            LedBar::ChannelCount channelCount)
    : gainReductionMeter (meters, channelCount),
      peakMeter (meters, channelCount),
      parameters (tree)
{
    // The component itself takes no clicks, but its children still do. A click on a gap between
    // controls therefore falls through to whatever lies behind.
    setInterceptsMouseClicks (false, true);

    // If a parameter ID is missing from the tree, the slider stays unattached but still gets its
    // hover tip. Each attachment lives in attachments until the destructor clears it.
    const auto attach = [this] (InteractiveSlider& slider, const char* parameterID)
    {
        if (auto* parameter = parameters.getParameter (parameterID))
            attachments.push_back (std::make_unique<PolledSliderAttachment> (*parameter, slider));

        HoverTipWatcher::bind (slider, parameterID);
    };

    // The big knobs show their value over themselves in Jost while they are used.
    const std::tuple<InteractiveSlider*, const char*, const char*> knobs[] {
        { &inputKnob, "green", id::inputGain },
        { &outputKnob, "green", id::outputGain },
        { &attackKnob, "black", id::attack },
        { &releaseKnob, "black", id::release },
    };

    // Every knob gets the same steps: big-knob text style, added as a visible child, then
    // attached.
    for (auto [knob, knobType, parameterID] : knobs)
    {
        ControlStyles::styleKnob (*knob, knobType, ControlStyles::bigKnobText);
        addAndMakeVisible (*knob);
        attach (*knob, parameterID);
    }

    // Every control shows its value with its unit and takes a typed one with or without it.
    inputKnob.valueToText = outputKnob.valueToText = thresholdSlider.valueToText = SliderValueText::decibelText;
    // Input, output and threshold share one decibel formatter and parser. Attack and release share
    // a milliseconds parser but each has its own formatter.
    inputKnob.textToValue = outputKnob.textToValue = thresholdSlider.textToValue = SliderValueText::parseDecibels;
    attackKnob.valueToText = SliderValueText::attackText;
    releaseKnob.valueToText = SliderValueText::releaseText;
    attackKnob.textToValue = releaseKnob.textToValue = SliderValueText::parseMilliseconds;

    // The faders show their value in their label instead of over themselves.
    const std::tuple<InteractiveSlider*, juce::Label*, const char*, const char*, const char*> faders[] {
        { &thresholdSlider, &thresholdLabel, "sliderBlack", id::threshold, "THRESH" },
        { &ratioSlider, &ratioLabel, "sliderGreen", id::ratio, "RATIO" },
        { &pushSlider, &pushLabel, "sliderGreen", id::evenSaturation, "PUSH" },
        { &glowSlider, &glowLabel, "sliderGreen", id::oddSaturation, "GLOW" },
    };

    for (auto [fader, label, knobType, parameterID, caption] : faders)
    {
        // Only the threshold fader differs from the other three: its caption is Jost at 26 in the
        // dark colour, theirs bold at 18 in green.
        const auto isThreshold = fader == &thresholdSlider;
        ControlStyles::styleFader (*fader, knobType, isThreshold ? 1.0f : 0.5f);
        addAndMakeVisible (*fader);
        attach (*fader, parameterID);

        label->setText (caption, juce::dontSendNotification);
        label->setComponentID (caption); // the caption names it for the tests and the picture tool
        label->setFont (isThreshold ? QorFonts::jost (26.0f) : QorFonts::bold (18.0f));
        label->setColour (juce::Label::textColourId, isThreshold ? Palette::dark : Palette::green);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    // These converters are set after the fader loop, beside their knob counterparts in intent. The
    // link to each label is made only once every caption is in place.
    ratioSlider.valueToText = SliderValueText::ratioText;
    ratioSlider.textToValue = SliderValueText::parseRatio;
    pushSlider.valueToText = glowSlider.valueToText = SliderValueText::percentText;
    pushSlider.textToValue = glowSlider.textToValue = SliderValueText::parseSaturation;

    // Each label's caption becomes the text it returns to after showing a value.
    for (auto [fader, label, knobType, parameterID, caption] : faders)
        fader->setValueLabel (label);

    // Added last, so the meters sit in front of every knob, fader and label.
    addAndMakeVisible (gainReductionMeter);
    addAndMakeVisible (peakMeter);
}

// Members are destroyed in reverse order of declaration, so the labels go before the sliders.
// Unlinking each slider's value label first keeps no slider pointing at a destroyed label.
MainControls::~MainControls()
{
    for (auto* slider : getSliders())
    {
        slider->setValueLabel (nullptr);
        slider->closeInlineEditor();
    }

    // The attachments are the last member and would go first anyway. Clearing them here detaches
    // every slider from its parameter while the whole face is still intact.
    attachments.clear();
}

std::array<InteractiveSlider*, 8> MainControls::getSliders() noexcept
{
    // The four knobs come first, then the four faders. The count must stay 8 to match the return
    // type.
    return { &inputKnob, &outputKnob, &attackKnob, &releaseKnob, &thresholdSlider, &ratioSlider, &pushSlider, &glowSlider };
}

void MainControls::showRatioChange()
{
    // Writing the label would close an entry the user is typing into it.
    if (! ratioSlider.isMouseButtonDown() && ! ratioLabel.isBeingEdited())
        ratioSlider.flashValue();
}

// Only the four fader captions can be typed into; the knobs have no label of their own.
bool MainControls::isEditingAValueLabel() const
{
    for (const auto* label : { &thresholdLabel, &ratioLabel, &pushLabel, &glowLabel })
        if (label->isBeingEdited())
            return true;

    return false;
}

void MainControls::resized()
{
    using namespace EditorLayout;
    // Inside a member function the bare names mean the member sliders and labels, so each layout
    // rectangle needs the EditorLayout prefix despite the using-directive. The bounds are fixed
    // and do not depend on this component's size.
    inputKnob.setBounds (EditorLayout::inputKnob.toRectangle());
    outputKnob.setBounds (EditorLayout::outputKnob.toRectangle());
    attackKnob.setBounds (EditorLayout::attackKnob.toRectangle());
    releaseKnob.setBounds (EditorLayout::releaseKnob.toRectangle());
    thresholdSlider.setBounds (EditorLayout::thresholdSlider.toRectangle());
    ratioSlider.setBounds (EditorLayout::ratioSlider.toRectangle());
    pushSlider.setBounds (EditorLayout::pushSlider.toRectangle());
    glowSlider.setBounds (EditorLayout::glowSlider.toRectangle());
    thresholdLabel.setBounds (EditorLayout::thresholdLabel.toRectangle());
    ratioLabel.setBounds (EditorLayout::ratioLabel.toRectangle());
    pushLabel.setBounds (EditorLayout::pushLabel.toRectangle());
    glowLabel.setBounds (EditorLayout::glowLabel.toRectangle());
    gainReductionMeter.setBounds (EditorLayout::gainReductionMeter.toRectangle());
    peakMeter.setBounds (EditorLayout::peakMeter.toRectangle());
}
