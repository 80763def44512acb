/*
 * Builds the info panel's six switches, the sidechain high-pass control, two small knobs and three
 * labels, and ties each control to its parameter. Four switches toggle through polled attachments.
 * MOD and the limiter switch act on click through ParameterGestures instead, and their texts are
 * written by the update methods, which read raw parameter values and pick a caption. Every
 * parameter control is tagged for the hover tip, and each update method runs once at the end of
 * construction. The destructor releases the attachments before the controls they refer to.
 */
#include "editor/InfoPanelControls.h"
#include "core/ParameterIDs.h"
#include "core/PluginIdentity.h"
#include "editor/ControlStyles.h"
#include "editor/EditorLayout.h"
#include "editor/HoverTipWatcher.h"
#include "widgets/Palette.h"
#include "editor/ParameterGestures.h"
#include "widgets/QorFonts.h"
#include "editor/SliderValueText.h"

namespace id = tolo::ParamID;

InfoPanelControls::InfoPanelControls (juce::AudioProcessorValueTreeState& tree, std::function<bool()> stereo)
    : parameters (tree),
      isStereo (std::move (stereo)),
      modeButton ("MOD", QorFonts::medium (15.0f)),
      dualMonoButton ("DUAL MONO", QorFonts::medium (15.0f)),
      limiterModeButton ("SAFE", QorFonts::medium (15.0f)),
      kneeButton ("SOFT KNEE", QorFonts::medium (15.0f)),
      inputTransformerButton ("TRAFO IN", QorFonts::medium (15.0f)),
      outputTransformerButton ("TRAFO OUT", QorFonts::medium (15.0f))
{
    // All six buttons share the filled look and never take keyboard focus.
    for (auto* button : getButtons())
    {
        button->setFilledStyle (true);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    // The limiter switch keeps dark text on its white AGGRO look; the others are always light.
    for (auto* button : { &modeButton, &dualMonoButton, &kneeButton, &inputTransformerButton, &outputTransformerButton })
        button->setForceLightText (true);

    // Role tags for whatever draws the buttons; nothing in this panel reads them back.
    limiterModeButton.getProperties().set ("role", "clip");
    kneeButton.getProperties().set ("role", "knee");

    const std::pair<BarButton*, const char*> switches[] { { &dualMonoButton, id::dualMono },
                                                          { &kneeButton, id::kneeType },
                                                          { &inputTransformerButton, id::inputTransformer },
                                                          { &outputTransformerButton, id::outputTransformer } };

    // A parameter missing from the tree leaves its button an unattached toggle; the hover tag then
    // finds no parameter, so no tip shows.
    for (auto [button, parameterID] : switches)
    {
        button->setClickingTogglesState (true);

        if (auto* parameter = parameters.getParameter (parameterID))
            buttonAttachments.push_back (std::make_unique<PolledButtonAttachment> (*parameter, *button));

        HoverTipWatcher::bind (*button, parameterID);
    }

    HoverTipWatcher::bind (modeButton, id::mode);
    HoverTipWatcher::bind (limiterModeButton, id::safeLimiterMode);
    HoverTipWatcher::bind (sidechainHpf, id::sidechainHpf);

    // MOD has no attachment: a click flips the parameter, and its text changes only when
    // updateModeButton runs.
    modeButton.onClick = [this]
    { ParameterGestures::flip (parameters.getParameter (id::mode)); };
    // The limiter switch has no attachment either, so its text is refreshed right after each
    // cycle.
    limiterModeButton.onClick = [this]
    {
        ParameterGestures::cycleChoice (parameters.getParameter (id::safeLimiterMode));
        updateLimiterModeButton();
    };

    addAndMakeVisible (sidechainHpf);

    // Without the parameter, all four of the control's callbacks are emptied, so it acts on
    // nothing.
    if (auto* hpf = parameters.getParameter (id::sidechainHpf))
        sidechainHpfAttachment = std::make_unique<ScHpfAttachment> (sidechainHpf, *hpf);
    else
        sidechainHpf.setCallbacks ({}, {}, {}, {});

    // Both knobs share one style and convert between fraction values and percent text in both
    // directions.
    const std::pair<InteractiveSlider*, const char*> knobs[] { { &releaseShapeKnob, id::releaseShape }, { &mixKnob, id::mix } };

    for (auto [knob, parameterID] : knobs)
    {
        ControlStyles::styleKnob (*knob, "smallBlack", ControlStyles::smallKnobText);
        knob->valueToText = SliderValueText::fractionAsPercentText;
        knob->textToValue = SliderValueText::parseFraction;
        addAndMakeVisible (*knob);

        if (auto* parameter = parameters.getParameter (parameterID))
            sliderAttachments.push_back (std::make_unique<PolledSliderAttachment> (*parameter, *knob));

        HoverTipWatcher::bind (*knob, parameterID);
    }

    const std::pair<juce::Label*, const char*> captions[] { { &releaseShapeCaption, "dc" }, { &mixCaption, "mix" } };

    for (auto [caption, text] : captions)
    {
        caption->setText (text, juce::dontSendNotification);
        caption->setFont (QorFonts::medium (15.0f));
        caption->setJustificationType (juce::Justification::centred);
        // Captions and the version label let clicks through, so they never block the knobs under
        // them.
        caption->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*caption);
    }

    versionLabel.setText (juce::String (tolo::identity::name) + " v" + tolo::identity::versionString, juce::dontSendNotification);
    versionLabel.setFont (QorFonts::bold (16.0f));
    versionLabel.setColour (juce::Label::textColourId, Palette::green);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    // Without these calls, the buttons would show their constructor texts until the editor first
    // refreshes them.
    updateDualMonoButton();
    updateModeButton();
    updateLimiterModeButton();
    updateKneeButton();
}

InfoPanelControls::~InfoPanelControls()
{
    // Attachments go first, while every control they bind still exists.
    sidechainHpfAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

std::array<BarButton*, 6> InfoPanelControls::getButtons() noexcept
{
    return { &modeButton, &dualMonoButton, &limiterModeButton, &kneeButton, &inputTransformerButton, &outputTransformerButton };
}

float InfoPanelControls::rawValue (const char* parameterID, float fallback) const
{
    // getRawParameterValue gives null for an unknown ID, which is why a fallback is passed in.
    const auto* value = parameters.getRawParameterValue (parameterID);
    return value != nullptr ? value->load() : fallback;
}

void InfoPanelControls::updateModeButton()
{
    if (parameters.getParameter (id::mode) == nullptr)
        return;

    // A raw value above 0.5 counts as VINTAGE: e.g. 1.0 gives VINTAGE and 0.0 gives CLASSIC.
    const auto vintage = rawValue (id::mode, 0.0f) > 0.5f;
    modeButton.setButtonText (vintage ? "VINTAGE" : "CLASSIC");
    modeButton.setToggleState (vintage, juce::dontSendNotification);
    modeButton.repaint();
}

void InfoPanelControls::updateDualMonoButton()
{
    if (parameters.getParameter (id::dualMono) == nullptr)
        return;

    // Dual mono needs two channels on both sides; a mono layout has nothing to un-link.
    const auto stereo = isStereo != nullptr && isStereo();
    // With no isStereo function the layout counts as mono, so the button is disabled and reads
    // MONO.
    dualMonoButton.setEnabled (stereo);
    // In a mono layout MONO replaces the parameter's state entirely; otherwise a raw value above
    // 0.5 reads DUAL MONO.
    dualMonoButton.setButtonText (! stereo ? "MONO" : rawValue (id::dualMono, 0.0f) > 0.5f ? "DUAL MONO"
                                                                                           : "STEREO");
    dualMonoButton.repaint();
}

void InfoPanelControls::updateKneeButton()
{
    if (parameters.getParameter (id::kneeType) == nullptr)
        return;

    // If the value can't be read, the 1.0 fallback reads SOFT KNEE.
    kneeButton.setButtonText (rawValue (id::kneeType, 1.0f) > 0.5f ? "SOFT KNEE" : "HARD KNEE");
    kneeButton.repaint();
}

void InfoPanelControls::updateLimiterModeButton()
{
    if (parameters.getParameter (id::safeLimiterMode) == nullptr)
        return;

    // The raw index is truncated and negatives are clamped to 0: e.g. 2.0 gives 2 and reads AGGRO,
    // as does any index above 2.
    const auto index = juce::jmax (0, (int) rawValue (id::safeLimiterMode, 1.0f));
    // The index is stored beside the clip role, for whatever draws the button.
    limiterModeButton.getProperties().set ("modeIndex", index);
    limiterModeButton.setButtonText (index == 0 ? "OFF" : index == 1 ? "SAFE"
                                                                     : "AGGRO");
    limiterModeButton.repaint();
}

void InfoPanelControls::resized()
{
    namespace layout = EditorLayout::Info;
    // Every bound comes from a fixed EditorLayout::Info rectangle; the panel's own size is not
    // consulted.
    modeButton.setBounds (layout::modeButton.toRectangle());
    dualMonoButton.setBounds (layout::dualMonoButton.toRectangle());
    limiterModeButton.setBounds (layout::limiterModeButton.toRectangle());
    kneeButton.setBounds (layout::kneeButton.toRectangle());
    sidechainHpf.setBounds (layout::sidechainHpf.toRectangle());
    inputTransformerButton.setBounds (layout::inputTransformerButton.toRectangle());
    outputTransformerButton.setBounds (layout::outputTransformerButton.toRectangle());
    releaseShapeKnob.setBounds (layout::releaseShapeKnob.toRectangle());
    releaseShapeCaption.setBounds (layout::releaseShapeCaption.toRectangle());
    mixKnob.setBounds (layout::mixKnob.toRectangle());
    mixCaption.setBounds (layout::mixCaption.toRectangle());
    versionLabel.setBounds (layout::versionLabel.toRectangle());
}
