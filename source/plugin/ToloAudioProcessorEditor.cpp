/*
 * Builds the plug-in window from its parts (controls, header, panels, overlays and flashes), gives
 * each a component ID, and routes input to them. Bar-button clicks reach buttonClicked, keys
 * become command messages for handleCommandMessage, and parameter changes arrive in batches from
 * the change relay into applyParameterChanges. The window's size is the host's scale times the
 * processor's window scale, applied by applyWindowScale whenever either changes. The closing flag,
 * set first in the destructor, makes late callbacks return early. restack restores a fixed
 * stacking order after anything is shown or moved.
 */
#include "plugin/ToloAudioProcessorEditor.h"
#include "plugin/X11ErrorIsolation.h"
#include "BinaryData.h"
#include "core/ParameterIDs.h"
#include "dialogs/QorDialog.h"
#include "editor/ClickFlash.h"
#include "editor/EditorLayout.h"
#include "editor/ParameterGestures.h"
#include "state/PresetKeys.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"

namespace
{
    namespace id = tolo::ParamID;

    // Alpha the bypass dimmer is held at while bypass is on; showBypassDimmer fades up to it and
    // back down from it.
    constexpr float bypassDimmerAlpha = 0.8f;
    // Peak opacity of the flash shown over a clicked bar button.
    constexpr float clickFlashPeak = 0.4f;

    // Goes through JUCE's image cache, so a second window opened on the same embedded data reuses
    // the decoded image.
    juce::Image embeddedImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
}

// The about panel gets only callbacks into the processor and this window, so it keeps no reference
// to either.
ToloAudioProcessorEditor::ToloAudioProcessorEditor (ToloAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      toloProcessor (p),
      backgroundImage (embeddedImage (BinaryData::TOLO_BG_png, BinaryData::TOLO_BG_pngSize)),
      mainControls (p.getValueTreeState(), p.getMeterValues(), [this]
                    { return isStereo() ? 2 : 1; }),
      aboutPanel ({ [&p]
                    { return p.uiShortcutsEnabled(); },
                    [&p] (bool on)
                    { p.setUiShortcutsEnabled (on); },
                    [&p]
                    { return p.getOversampling().getLive(); },
                    [&p]
                    { return p.getOversampling().getOffline(); },
                    [&p] (int factor)
                    { p.setLiveOversampling (factor); },
                    [&p] (int factor)
                    { p.setOfflineOversampling (factor); },
                    [this]
                    { QorDialog::showShortcutList (this); },
                    [&p]
                    { return p.getWindowScale(); },
                    [this] (int percent)
                    {
                        // Stored first, so applyWindowScale reads the new percentage back from the
                        // processor.
                        toloProcessor.setWindowScale (percent);
                        applyWindowScale();
                    } }),
      infoPanel (p.getValueTreeState(), [this]
                 { return isStereo(); }),
      devPanel (p.getDevTuning()),
      header (p.getValueTreeState()),
      changeRelay (p.getValueTreeState(), tolo::SlotState::getTrackedParameterIds(),
                   [this] (const ParameterChangeRelay::Changes& changes)
                   { applyParameterChanges (changes); })
{
    tolo::X11ErrorIsolation::install();

    // Every part goes by a name, so the tests and the picture tool find it as it is on screen.
    const std::pair<juce::Component*, const char*> parts[] {
        { &backgroundLayer, "vintageLayer" },
        { &mainControls, "mainControls" },
        { &bypassOverlay, "bypassDimmer" },
        { &aboutPanel, "aboutPanel" },
        { &infoPanel, "infoPanel" },
        { &devPanel, "devPanel" },
        { &header, "header" },
        { &panelToggleHitbox, "logoHitbox" },
        { &presetFlash, "presetFlash" },
        { &clickFlash, "clickFlash" },
        { &slotFlash, "slotFlash" },
    };

    for (auto [part, partID] : parts)
        part->setComponentID (partID);

    // Set on the editor, so every child without a look of its own draws with the knob look.
    setLookAndFeel (&knobLookAndFeel);
    knobLookAndFeel.setThumbScale (0.5f);
    knobLookAndFeel.setThumbHeight (70.0f);

    // The vintage picture lies over the normal background and fades with the mode.
    backgroundLayer.setImage (embeddedImage (BinaryData::TOLO_BG_VINTAGE_png, BinaryData::TOLO_BG_VINTAGE_pngSize));
    // Neither the picture nor anything in it takes clicks, so they fall through to the editor
    // behind it.
    backgroundLayer.setInterceptsMouseClicks (false, false);
    // Added hidden; it is made visible further down, once its alpha has been set from the mode.
    addChildComponent (backgroundLayer);
    backgroundLayer.toBack();

    addChildComponent (aboutPanel);
    addChildComponent (hoverTip);

    // The logo hitbox is an invisible button: no text, every colour transparent and no keyboard
    // focus, lying over the logo drawn in the background.
    panelToggleHitbox.setButtonText ({});
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        panelToggleHitbox.setColour (colourId, juce::Colours::transparentBlack);
    panelToggleHitbox.setWantsKeyboardFocus (false);
    panelToggleHitbox.setLookAndFeel (&hitboxLookAndFeel);
    panelToggleHitbox.onClick = [this]
    { toggleAboutPanel(); };
    addAndMakeVisible (panelToggleHitbox);

    addAndMakeVisible (mainControls);

    // The slots' preset names, as the processor keeps them.
    for (int slot = 0; slot < 2; ++slot)
    {
        // A blank reference is shown as the factory default key.
        const auto key = toloProcessor.getSlots().getPresetReference (slot).trim();
        presetBar.setPresetKey (slot, key.isEmpty() ? juce::String (tolo::PresetKeys::factoryDefaultKey) : key);
    }

    addAndMakeVisible (header);
    // Exactly one slot button shows as active, the one for the processor's live slot.
    header.slotA.setActive (toloProcessor.isStateA());
    header.slotB.setActive (! toloProcessor.isStateA());
    header.slotA.onRightClick = [this] (const juce::MouseEvent&)
    { abCompare.openStateMenu (0, header.slotA); };
    header.slotB.onRightClick = [this] (const juce::MouseEvent&)
    { abCompare.openStateMenu (1, header.slotB); };

    presetFlash.setOverlayColour (juce::Colours::white);
    presetFlash.setCornerRadius (0.0f);
    slotFlash.setOverlayColour (Palette::slotFlash);
    slotFlash.setCornerRadius (EditorMetrics::cornerRadius);

    for (auto* flash : { &presetFlash, &clickFlash, &slotFlash })
        addChildComponent (*flash);

    addChildComponent (infoPanel);
    addChildComponent (devPanel);

    // The processor keeps whether the info panel was open, so a window reopened on the same
    // instance shows it as it was left.
    if (toloProcessor.infoPanelVisible())
    {
        infoPanel.setVisible (true);
        infoPanel.toFront (false);
    }

    // Each bar button reports to buttonClicked; the destructor walks the same list to remove this
    // listener.
    for (auto* button : allBarButtons())
        button->addListener (this);

    presetBar.updatePresetDisplay();

    for (int slot = 0; slot < 2; ++slot)
    {
        // Each slot gets a baseline before its dirty state is cached, so dirtyCache starts from
        // the value applyParameterChanges later compares against.
        toloProcessor.ensureBaseline (slot);
        dirtyCache[(size_t) slot] = toloProcessor.getSlots().isDirty (slot);
    }

    // The dimmer shows at once when the window opens on a bypassed plug-in.
    bypassOverlay.setOverlayColour (juce::Colours::black);
    bypassOverlay.setCornerRadius (0.0f);
    addChildComponent (bypassOverlay);

    // Bypass reads as on above 0.5; a missing parameter leaves the dimmer hidden.
    if (const auto* bypass = toloProcessor.getValueTreeState().getRawParameterValue (id::bypass); bypass != nullptr && bypass->load() > 0.5f)
    {
        bypassOverlay.setAlpha (bypassDimmerAlpha);
        bypassOverlay.setVisible (true);
    }

    // Set at the layout's unscaled size; applyWindowScale then scales the whole window, e.g. 150
    // percent under a host scale of 1.0 gives a factor of 1.5.
    setSize (EditorLayout::width, EditorLayout::height);
    applyWindowScale();

    // Mode above 0.5 means the vintage look: the picture starts fully shown or fully transparent,
    // with no fade as the window opens.
    const auto* mode = toloProcessor.getValueTreeState().getRawParameterValue (id::mode);
    backgroundLayer.setVisible (true);
    backgroundLayer.setAlphaNow (mode != nullptr && mode->load() > 0.5f ? 1.0f : 0.0f);
    backgroundLayer.toBack();

    refreshPanelToggleButton();
    setWantsKeyboardFocus (true);

    // Keys pressed anywhere in the window that nothing else takes become commands.
    keyListener = std::make_unique<QorDialog::InfoKeyListener> (
        *this,
        QorDialog::InfoKeyListener::Commands { toggleInfoPanelCommand, switchSlotCommand, toggleBypassCommand,
                                               copyToOtherSlotCommand, openPresetBrowserCommand, toggleModeCommand,
                                               toggleDevPanelCommand, nextPresetCommand, previousPresetCommand,
                                               undoCommand, redoCommand },
        [this]
        { return toloProcessor.uiShortcutsEnabled(); },
        [this]
        { return mainControls.isEditingAValueLabel(); });
    // Added to the editor, so it hears keys from children that pass them on; it is removed in the
    // destructor before it is reset.
    addKeyListener (keyListener.get());

    // Only the Standalone gets a focus keeper; in a host the keys stay with the host until the
    // user clicks in.
    if (takesKeyboardFocusWhenShown (toloProcessor.wrapperType))
        focusKeeper = std::make_unique<KeyboardFocusKeeper> (*this);

    // Listening with nested children included, mouseDown hears clicks on every part, which is how
    // a click anywhere can close the about panel.
    addMouseListener (this, true);
    restack();
}

// Runs as the window gains, loses or changes a parent; the closing check keeps a window being torn
// down from taking focus.
void ToloAudioProcessorEditor::parentHierarchyChanged()
{
    // Keys reach the window's listener from the moment it shows; only in the Standalone (see
    // takesKeyboardFocusWhenShown).
    if (isShowing() && ! closing && takesKeyboardFocusWhenShown (toloProcessor.wrapperType))
        grabKeyboardFocus();
}

bool ToloAudioProcessorEditor::takesKeyboardFocusWhenShown (juce::AudioProcessor::WrapperType wrapper)
{
    // A plug-in's window lives inside the host's window, and the keys belong to the host until
    // the user clicks into the plug-in: taken as the window opens, they would leave the host's
    // own keys (its transport's space bar, say) dead. The Standalone's window is Tolo's own.
    return wrapper == juce::AudioProcessor::wrapperType_Standalone;
}

ToloAudioProcessorEditor::~ToloAudioProcessorEditor()
{
    // Set first, so commands, clicks and relayed changes that still arrive during teardown return
    // at once.
    closing = true;
    // Stopped before any part is taken apart, so no batch of changes reaches the parts after this.
    changeRelay.stop();
    presetBar.closePresetBrowser();
    abCompare.closeStateMenu();

    for (auto* button : allBarButtons())
        button->removeListener (this);

    // These callbacks capture this, so they are cleared before the members they reach are
    // destroyed.
    panelToggleHitbox.onClick = nullptr;
    header.slotA.onRightClick = nullptr;
    header.slotB.onRightClick = nullptr;
    removeMouseListener (this);

    // Cancelled without jumping to their end state, so no fade touches a panel after the window
    // goes.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&infoPanel, false);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&devPanel, false);
    animator.cancelAllAnimations (false);

    // Dialogs still open belong to this window: they go with it, without answering.
    for (auto& host : dialogHosts)
        delete host.getComponent();

    // Each overlay is hidden at once, so no running fade outlives the window.
    for (auto* overlay : { &bypassOverlay, &presetFlash, &clickFlash, &slotFlash })
        overlay->hideNow();

    // The looks are detached before the look-and-feel members they point at are destroyed.
    panelToggleHitbox.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    focusKeeper.reset();
    // Removed before it is reset, so the editor never points at a deleted listener.
    removeKeyListener (keyListener.get());
    keyListener.reset();
}

//==============================================================================
void ToloAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (g.isClipEmpty())
        return;

    // The embedded background covers the whole window; the drawn colour below is used only when
    // the image failed to load.
    if (backgroundImage.isValid())
    {
        backgroundImage.draw (g);
        return;
    }

    // Without the picture, a darker shade of the look's window colour.
    const auto base = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // Scales each channel by 0.5555556, so 180 becomes 100; alpha is kept as it is.
    const auto darker = [] (juce::uint8 c)
    { return (juce::uint8) ((float) c * 0.5555556f); };
    g.fillAll (juce::Colour (darker (base.getRed()), darker (base.getGreen()), darker (base.getBlue()), base.getAlpha()));
}

// Every part is placed at the unscaled layout coordinates; scaling applies to the editor as a
// whole.
void ToloAudioProcessorEditor::resized()
{
    const auto whole = getLocalBounds();
    backgroundLayer.setBounds (whole);
    mainControls.setBounds (whole);
    header.setBounds (whole.withHeight (EditorLayout::headerHeight));
    panelToggleHitbox.setBounds (EditorLayout::logoHitbox.toRectangle());
    bypassOverlay.setBounds (EditorLayout::bypassDimmer.toRectangle());
    aboutPanel.setBounds (EditorLayout::aboutPanel.toRectangle());
    infoPanel.setBounds (EditorLayout::infoPanel.toRectangle());
    devPanel.setBounds (EditorLayout::devPanel.toRectangle());
    presetFlash.setBounds (EditorLayout::presetDisplay.toRectangle());

    backgroundLayer.toBack();
    devPanel.setPage (devPanel.getPage());
    restack();
}

// Puts the background at the back, then brings each part forward in list order, so the last ends
// on top: hover tip over flashes over header over panels over dimmer over controls. Showing
// call-outs and then the active dialog go above all of these, and only the dialog takes focus.
void ToloAudioProcessorEditor::restack()
{
    backgroundLayer.toBack();

    for (juce::Component* c : std::initializer_list<juce::Component*> { &mainControls, &bypassOverlay, &aboutPanel,
                                                                        &infoPanel, &devPanel, &header,
                                                                        &presetFlash, &clickFlash, &slotFlash, &hoverTip })
        c->toFront (false);

    for (auto* callOut : { presetBar.getPresetBrowser(), abCompare.getStateMenu() })
        if (callOut != nullptr && callOut->isShowing())
            callOut->toFront (false);

    if (openDialogCount.load() > 0 && activeDialog != nullptr)
        activeDialog->toFront (true);
}

//==============================================================================
void ToloAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (closing)
        return;

    switch (commandId)
    {
        case toggleInfoPanelCommand: toggleInfoPanel(); break;
        case switchSlotCommand: abCompare.toggleSlot(); break;
        case toggleBypassCommand: flipParameter (id::bypass); break;
        case copyToOtherSlotCommand: abCompare.copyActiveSlot(); break;
        case toggleModeCommand: flipParameter (id::mode); break;
        case toggleDevPanelCommand: toggleDevPanel(); break;
        case openPresetBrowserCommand: presetBar.togglePresetBrowser(); break;
        // Next and previous go through triggerClick, so a key gets the same click flash and preset
        // step as a mouse click.
        case nextPresetCommand: header.nextPreset.triggerClick(); break;
        case previousPresetCommand: header.previousPreset.triggerClick(); break;
        case undoCommand: stepThroughHistory (false); break;
        case redoCommand: stepThroughHistory (true); break;
        default: break;
    }
}

// The host's scale is kept apart from the window scale so that either can change alone; e.g. host
// 2.0 with window 125 percent gives 2.5.
void ToloAudioProcessorEditor::setScaleFactor (float newHostScale)
{
    hostScale = newHostScale;
    applyWindowScale();
}

void ToloAudioProcessorEditor::applyWindowScale()
{
    // Remembered so takePendingChanges can tell when the processor's scale was changed from
    // elsewhere.
    appliedWindowScale = toloProcessor.getWindowScale();
    juce::AudioProcessorEditor::setScaleFactor (hostScale * (float) appliedWindowScale / 100.0f);
}

// Starts from the slots as they are when the window opens, so the first check reports no change.
ToloAudioProcessorEditor::OutsideChangeFollower::OutsideChangeFollower (ToloAudioProcessorEditor& e)
    : editor (e),
      liveSlot (e.toloProcessor.getSlots().getActiveSlot()),
      presets { e.toloProcessor.getSlots().getPresetReference (0), e.toloProcessor.getSlots().getPresetReference (1) }
{
}

void ToloAudioProcessorEditor::OutsideChangeFollower::takePendingChanges()
{
    if (editor.closing)
        return;

    // A scale changed from outside, such as by a restored state, is applied here.
    if (editor.toloProcessor.getWindowScale() != editor.appliedWindowScale)
        editor.applyWindowScale();

    // The window's own loads and switches show themselves; showing them again changes nothing.
    const auto& slots = editor.toloProcessor.getSlots();
    const auto live = slots.getActiveSlot();
    std::array<juce::String, 2> now { slots.getPresetReference (0), slots.getPresetReference (1) };

    // Either a different live slot or a different reference in either slot counts; e.g. a host
    // loading a factory preset into slot A changes the first reference and redraws the slot view.
    const auto changed = live != liveSlot || now != presets;
    liveSlot = live;
    presets = now;

    if (changed)
        editor.abCompare.showSlotsAsTheyAre();
}

void ToloAudioProcessorEditor::stepThroughHistory (bool forward)
{
    const auto* mode = toloProcessor.getValueTreeState().getRawParameterValue (id::mode);
    // Mode is read before and after, so the background fades only when the step changed the mode,
    // and otherwise snaps.
    const auto modeBefore = mode != nullptr ? mode->load() : 0.0f;
    auto& history = toloProcessor.getEditHistory();

    // With nothing to undo or redo, the window is left as it is.
    if (! (forward ? history.redo() : history.undo()))
        return;

    abCompare.showSlotsAsTheyAre();
    refreshControlsAfterLoad (mode != nullptr && mode->load() != modeBefore);
}

void ToloAudioProcessorEditor::flipParameter (const char* parameterID)
{
    ParameterGestures::flip (toloProcessor.getValueTreeState().getParameter (parameterID));
}

void ToloAudioProcessorEditor::refreshPanelToggleButton()
{
    // The header's panel button shows open while either panel is visible.
    header.showPanelOpen (infoPanel.isVisible() || devPanel.isVisible());
}

void ToloAudioProcessorEditor::toggleInfoPanel()
{
    showInfoPanel (! infoPanel.isVisible());
}

void ToloAudioProcessorEditor::showInfoPanel (bool show)
{
    // The two panels share the space: the developer panel goes at once.
    showDevPanel (false, false);

    auto& fader = juce::Desktop::getInstance().getAnimator();

    if (show)
    {
        infoPanel.toFront (false);
        fader.fadeIn (&infoPanel, EditorMetrics::fadeMs);
    }
    else
    {
        fader.fadeOut (&infoPanel, EditorMetrics::fadeMs);
    }

    // The processor records the target state at once, before the fade ends.
    toloProcessor.setInfoPanelVisible (show);
    refreshPanelToggleButton();
    restack();
}

void ToloAudioProcessorEditor::toggleDevPanel()
{
    // Only opening closes the info panel; closing the developer panel leaves it as it is.
    if (! devPanel.isVisible())
    {
        // The two panels share the space: opening this one closes the other at once.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&infoPanel, false);
        infoPanel.setVisible (false);
        toloProcessor.setInfoPanelVisible (false);
    }

    showDevPanel (! devPanel.isVisible(), true);
    refreshPanelToggleButton();
    restack();
}

void ToloAudioProcessorEditor::showDevPanel (bool show, bool animate)
{
    auto& fader = juce::Desktop::getInstance().getAnimator();
    // A running fade is cancelled first, so a fade-out half done cannot hide the panel after it is
    // shown again.
    fader.cancelAnimation (&devPanel, false);

    if (show)
    {
        devPanel.toFront (false);
        devPanel.setVisible (true);

        // Without animation the alpha is forced to 1, in case a cancelled fade left it partway.
        if (animate)
            fader.fadeIn (&devPanel, EditorMetrics::fadeMs);
        else
            devPanel.setAlpha (1.0f);
    }
    else if (animate && devPanel.isVisible())
    {
        // A fade-out starts only for a visible panel; a hidden one takes the immediate branch
        // below.
        fader.fadeOut (&devPanel, EditorMetrics::fadeMs);
    }
    else
    {
        devPanel.setVisible (false);

        // Alpha is reset so the next show without a fade is not left partly transparent.
        if (devPanel.getAlpha() != 1.0f)
            devPanel.setAlpha (1.0f);
    }
}

void ToloAudioProcessorEditor::toggleAboutPanel()
{
    if (closing)
        return;

    // Uses the editor's own animator, so the destructor's cancelAllAnimations covers this panel's
    // fades.
    if (! aboutPanel.isVisible())
    {
        aboutPanel.toFront (false);
        animator.fadeIn (&aboutPanel, EditorMetrics::fadeMs);
    }
    else
    {
        animator.fadeOut (&aboutPanel, EditorMetrics::fadeMs);
    }

    restack();
}

void ToloAudioProcessorEditor::hideAboutPanel()
{
    animator.fadeOut (&aboutPanel, EditorMetrics::fadeMs);
    restack();
}

//==============================================================================
void ToloAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (closing)
        return;

    // Every click is acknowledged with a flash over the button, but a press on the preset
    // display opens the browser, which is acknowledgement enough.
    if (button != &header.presetDisplay)
        showClickFlash (clickFlash, *button, clickFlashPeak, *this);

    // The click has already flipped "+": its state is what the user asked for.
    if (button == &header.panelButton)
        showInfoPanel (header.panelButton.getToggleState());
    else if (button == &header.presetDisplay)
        presetBar.togglePresetBrowser();
    else if (button == &header.previousPreset)
        presetBar.stepPreset (-1);
    else if (button == &header.nextPreset)
        presetBar.stepPreset (1);
    else if (button == &header.slotA)
        abCompare.switchToSlot (0);
    else if (button == &header.slotB)
        abCompare.switchToSlot (1);
}

// While a dialog is open or the about panel is hidden, clicks are left alone.
void ToloAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // A click anywhere but on the about panel or the logo closes the about panel.
    if (closing || openDialogCount.load() > 0 || ! aboutPanel.isVisible())
        return;

    // Converted to the editor's coordinates because clicks come from any child; e.g. 10,10 inside
    // a child placed at 100,50 becomes 110,60.
    const auto position = e.getEventRelativeTo (this).getPosition();

    if (! panelToggleHitbox.getBounds().contains (position) && ! aboutPanel.getBounds().contains (position))
        hideAboutPanel();
}

//==============================================================================
void ToloAudioProcessorEditor::applyParameterChanges (const ParameterChangeRelay::Changes& changes)
{
    using Change = ParameterChangeRelay::Change;

    if (closing)
        return;

    // Each kind of change is checked on its own, so one batch can carry several.
    if (changes.has (Change::bypassChanged))
    {
        showBypassDimmer (changes.bypassOn);
        restack();
    }

    if (changes.has (Change::modeChanged))
    {
        infoPanel.updateModeButton();
        backgroundLayer.toBack();
        backgroundLayer.setVisible (true);
        // Fades toward the vintage picture when mode turned on, and away from it when it turned
        // off.
        backgroundLayer.fadeTo (changes.modeOn);
        restack();
    }

    if (changes.has (Change::limiterModeChanged))
        infoPanel.updateLimiterModeButton();

    if (changes.has (Change::dualMonoChanged))
        infoPanel.updateDualMonoButton();

    if (changes.has (Change::kneeChanged))
        infoPanel.updateKneeButton();

    if (changes.has (Change::ratioChanged))
        mainControls.showRatioChange();

    if (changes.has (Change::compareChanged))
    {
        // Only the live slot's dirty state is compared, and a refresh is requested only when it
        // flips; e.g. the first edit after a load turns false to true, later edits change nothing.
        const auto slot = toloProcessor.isStateA() ? 0 : 1;
        const auto dirty = toloProcessor.getSlots().isDirty (slot);

        if (std::exchange (dirtyCache[(size_t) slot], dirty) != dirty)
            requestPresetDisplayRefresh();
    }

    if (changes.has (Change::presetDisplayChanged))
        presetBar.updatePresetDisplay();
}

void ToloAudioProcessorEditor::refreshControlsAfterLoad (bool modeChanged)
{
    const auto* mode = toloProcessor.getValueTreeState().getRawParameterValue (id::mode);
    const auto vintage = mode != nullptr && mode->load() > 0.5f;
    backgroundLayer.setVisible (true);

    // A load that changed the mode fades the background; otherwise it is set at once to the mode's
    // look.
    if (modeChanged)
        backgroundLayer.fadeTo (vintage);
    else
        backgroundLayer.setAlphaNow (vintage ? 1.0f : 0.0f);

    infoPanel.updateModeButton();
    infoPanel.updateDualMonoButton();
    infoPanel.updateKneeButton();
    infoPanel.updateLimiterModeButton();
}

void ToloAudioProcessorEditor::flashPresetDisplay()
{
    // Placed over the display's current bounds each time it flashes.
    presetFlash.setBounds (header.presetDisplay.getBounds());
    presetFlash.toFront (false);
    presetFlash.flash (50, 300, 0.4f);
}

ParameterBurst ToloAudioProcessorEditor::startParameterBurst()
{
    return ParameterBurst (changeRelay, toloProcessor, id::bypass);
}

void ToloAudioProcessorEditor::showBypassDimmer (bool on)
{
    bypassOverlay.toFront (false);

    // On fades from the dimmer's current alpha, so an interrupted fade turns back from where it
    // stands; off with an already invisible dimmer hides it at once instead of fading down from
    // 0.8.
    if (on)
        bypassOverlay.fadeToAndHold (bypassOverlay.getAlpha(), bypassDimmerAlpha, EditorMetrics::fadeMs);
    else if (! bypassOverlay.isVisible() || bypassOverlay.getAlpha() <= 0.001f)
        bypassOverlay.hideNow();
    else
        bypassOverlay.fadeOutFrom (bypassDimmerAlpha, EditorMetrics::fadeMs);
}

//==============================================================================
void ToloAudioProcessorEditor::registerDialog (juce::Component& host)
{
    // The preset browser closes first, so it does not stay over the dialog.
    presetBar.closePresetBrowser();
    activeDialog = &host;
    dialogHosts.add (&host);
    ++openDialogCount;

    // The dialog's host covers the whole window.
    host.setBounds (getLocalBounds());
    host.toFront (true);
    restack();
}

void ToloAudioProcessorEditor::unregisterDialog (juce::Component& host)
{
    // Cleared only if this was the active dialog; one opened later stays active.
    if (activeDialog == &host)
        activeDialog = nullptr;

    // Entries whose dialog is already gone are dropped as well.
    dialogHosts.removeIf ([&host] (const auto& p)
                          { return p == nullptr || p.getComponent() == &host; });

    // Clamped at zero, so an extra unregister cannot leave the count negative: from 1 or 0 it
    // lands on 0.
    if (openDialogCount.fetch_sub (1) <= 1)
        openDialogCount = 0;

    restack();
}

//==============================================================================
std::array<BarButton*, 27> ToloAudioProcessorEditor::allBarButtons() noexcept
{
    // Six info, ten about and four developer buttons, plus seven header buttons, make the 27 the
    // array holds.
    const auto info = infoPanel.getButtons();
    const auto about = aboutPanel.getButtons();
    const auto dev = devPanel.getButtons();

    return { &header.previousPreset, &header.presetDisplay, &header.nextPreset, &header.slotA, &header.slotB,
             &header.panelButton, &header.bypass,
             info[0], info[1], info[2], info[3], info[4], info[5],
             about[0], about[1], about[2], about[3], about[4], about[5], about[6], about[7], about[8], about[9],
             dev[0], dev[1], dev[2], dev[3] };
}

bool ToloAudioProcessorEditor::isStereo() const
{
    // Stereo only when both main buses have two channels; anything else counts as one channel for
    // the meters.
    return toloProcessor.getMainBusNumInputChannels() == 2 && toloProcessor.getMainBusNumOutputChannels() == 2;
}
