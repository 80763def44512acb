/*
 * Builds the header's seven buttons and shapes them into two segmented bars with rounded outer
 * corners. Each button gets a component ID and never takes keyboard focus, and BYP is bound to the
 * bypass parameter through a polled attachment. resized places every button from fixed
 * EditorLayout rectangles, then raises them in one fixed order so overlapping edges always stack
 * the same way. showPanelOpen lets the editor mirror its panel state on the "+" button without
 * firing the button's click handling.
 */
#include "editor/HeaderBar.h"
#include "core/ParameterIDs.h"
#include "editor/EditorLayout.h"
#include "editor/HoverTipWatcher.h"
#include "widgets/QorFonts.h"

HeaderBar::HeaderBar (juce::AudioProcessorValueTreeState& parameters)
    : previousPreset ("<", QorFonts::medium (18.0f)),
      presetDisplay ("Default", QorFonts::medium (17.0f)),
      nextPreset (">", QorFonts::medium (18.0f)),
      slotA ("A", QorFonts::medium (18.0f)),
      slotB ("B", QorFonts::medium (18.0f)),
      panelButton ("+", QorFonts::medium (23.0f)),
      bypass ("BYP", QorFonts::medium (18.0f))
{
    // The strip itself ignores clicks (false) while its child buttons still receive them (true).
    setInterceptsMouseClicks (false, true);

    // "<", the display and ">" form one segmented bar, "A" and "B" a second one.
    previousPreset.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    // The display sits between the two arrows, so all its corners are square.
    presetDisplay.setCornerRadius (0.0f);
    nextPreset.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);
    slotA.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    slotB.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);

    // A marker stored on the button for whatever draws it; nothing in the header reads it.
    presetDisplay.getProperties().set ("isPresetDisplay", true);
    presetDisplay.setForceLightText (true);
    presetDisplay.setTextJustification (juce::Justification::centred);
    // The display reacts on press rather than on release.
    presetDisplay.setTriggeredOnMouseDown (true);

    // Only these two keep a toggle state; the arrows, the display and the slots stay plain push
    // buttons.
    panelButton.setClickingTogglesState (true);
    bypass.setClickingTogglesState (true);

    const std::pair<BarButton*, const char*> named[] {
        { &previousPreset, "previousPreset" },
        { &presetDisplay, "presetDisplay" },
        { &nextPreset, "nextPreset" },
        { &slotA, "slotA" },
        { &slotB, "slotB" },
        { &panelButton, "panelButton" },
        { &bypass, "bypass" },
    };

    // Each button gets its ID, stays out of keyboard focus and becomes a visible child.
    for (auto [button, partID] : named)
    {
        button->setComponentID (partID);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    // If the tree has no bypass parameter, BYP stays unattached and only toggles its own state.
    if (auto* parameter = parameters.getParameter (tolo::ParamID::bypass))
        bypassAttachment = std::make_unique<PolledButtonAttachment> (*parameter, bypass);

    // Tags BYP with the bypass ID so the hover tip shows that parameter's name and value over it.
    HoverTipWatcher::bind (bypass, tolo::ParamID::bypass);
}

HeaderBar::~HeaderBar()
{
    // The attachment refers to bypass, so it is released before any member button is destroyed.
    bypassAttachment.reset();
}

std::array<BarButton*, 7> HeaderBar::buttonsInStackingOrder() noexcept
{
    // The display follows both arrows, so it ends up stacked above them.
    return { &previousPreset, &nextPreset, &presetDisplay, &slotA, &slotB, &panelButton, &bypass };
}

void HeaderBar::showPanelOpen (bool open)
{
    panelButton.setButtonText (open ? "-" : "+");
    panelButton.setToggleState (open, juce::dontSendNotification);
}

void HeaderBar::resized()
{
    using namespace EditorLayout;
    previousPreset.setBounds (previousPresetButton.toRectangle());
    presetDisplay.setBounds (EditorLayout::presetDisplay.toRectangle());
    nextPreset.setBounds (nextPresetButton.toRectangle());
    slotA.setBounds (slotAButton.toRectangle());
    slotB.setBounds (slotBButton.toRectangle());
    panelButton.setBounds (EditorLayout::panelButton.toRectangle());
    bypass.setBounds (bypassButton.toRectangle());

    // toFront(false) raises a button without giving it focus; after the loop, bypass is topmost.
    for (auto* button : buttonsInStackingOrder())
        button->toFront (false);
}
