/*
 * Drives the header's A/B slot controls (switching, toggling, copying, and a per-slot call-out
 * menu) through the processor's slot state and the window interface. Each action that changes
 * parameters first opens a parameter burst, so the host gets the changes as one step. It then
 * brings the lit button, the preset bar's keys, the window's dirty cache and the preset display in
 * line with what the slots now hold. A slot changed by a copy, paste or reset blinks twice through
 * the window's shared flash overlay, which is moved onto that slot's button. The state menu is a
 * call-out box held by a SafePointer and watched as a component listener, so closing it, its
 * deletion and the window's closing all leave stateMenu null.
 */
#include "plugin/AbCompare.h"
#include "dialogs/QorStateMenu.h"
#include "dialogs/TransparentCalloutLaf.h"
#include "editor/HeaderBar.h"
#include "plugin/PresetAndSlotWindow.h"
#include "plugin/PresetBar.h"
#include "plugin/ToloAudioProcessor.h"
#include "state/StateClipboard.h"
#include "widgets/EditorMetrics.h"
#include "widgets/EphemeralOverlay.h"

namespace
{
    // Flash timing: 60 ms in, 260 ms out, peak 0.4. The first blink is over after 320 ms, so the
    // second, started at 340 ms, follows after a 20 ms gap.
    constexpr int blinkInMs = 60;
    constexpr int blinkOutMs = 260;
    constexpr float blinkPeak = 0.4f;
    constexpr int secondBlinkAfterMs = 340;
    // Size of the state menu's content, and how many pixels the call-out's target rectangle is
    // raised above the anchor button.
    constexpr int menuWidth = 160;
    constexpr int menuHeight = 128;
    constexpr int menuLift = 12;
}

// Keeps references only, so the window, processor and preset bar must outlive this object.
AbCompare::AbCompare (PresetAndSlotWindow& windowToServe, ToloAudioProcessor& p, PresetBar& presets)
    : window (windowToServe), processor (p), presetBar (presets)
{
}

// Closing the menu here also removes this listener from the box, so a box that lives on for its
// fade never calls back into a destroyed object.
AbCompare::~AbCompare()
{
    closeStateMenu();
}

// Slot 0 is A; any other value means B.
BarButton& AbCompare::buttonFor (int slot)
{
    return slot == 0 ? window.getHeader().slotA : window.getHeader().slotB;
}

// Lights exactly one of the two buttons and drops the hover glow on both.
void AbCompare::showSlotActive (int slot)
{
    auto& header = window.getHeader();
    header.slotA.setActive (slot == 0);
    header.slotB.setActive (slot != 0);
    header.slotA.animateHoverTo (0.0f);
    header.slotB.animateHoverTo (0.0f);
}

void AbCompare::switchToSlot (int slot)
{
    // The burst lives until the function returns, so the switch and any baseline capture reach the
    // host as one step.
    const auto burst = window.startParameterBurst();

    // Asked even when the slot is already live: the switch then changes nothing, and the
    // buttons and the display are brought up to date all the same.
    if (slot == 0)
        processor.switchToStateA();
    else
        processor.switchToStateB();

    showSlotActive (slot);
    // Both keys are copied, not just the live one, so the bar matches the processor even if the
    // other slot changed meanwhile.
    presetBar.setPresetKey (0, processor.presetA());
    presetBar.setPresetKey (1, processor.presetB());

    // A slot seen for the first time takes its current parameters as baseline; an existing
    // baseline, and so its dirty flag, is kept.
    if (! processor.getSlots().hasBaseline (slot))
        processor.captureBaselineFromParameters (slot);

    window.setDirtyCache (slot, processor.getSlots().isDirty (slot));
    window.requestPresetDisplayRefresh();
}

void AbCompare::toggleSlot()
{
    const auto burst = window.startParameterBurst();
    // The slot that is not live: with A live the target is 1 (B), with B live it is 0.
    const auto target = processor.isStateA() ? 1 : 0;

    if (target == 1)
        processor.switchToStateB();
    else
        processor.switchToStateA();

    showSlotActive (target);
    processor.ensureBaseline (target);
    window.setDirtyCache (target, processor.getSlots().isDirty (target));
    window.requestPresetDisplayRefresh();
}

void AbCompare::copyActiveSlot()
{
    const auto burst = window.startParameterBurst();
    // The copy always goes from the live slot to the other one; with B live, from is 1 and to is
    // 0.
    const auto from = processor.isStateA() ? 0 : 1;
    const auto to = 1 - from;

    // Only a copy the processor reports as done refreshes and blinks the target.
    if (processor.copySlot (from, to))
    {
        refreshSlot (to);
        flashSlot (to);
    }
}

void AbCompare::showSlotsAsTheyAre()
{
    // Everything is read from the slots, not from what the bar or header showed before, since the
    // slots changed underneath.
    const auto& slots = processor.getSlots();
    showSlotActive (slots.getActiveSlot());

    for (int slot = 0; slot < 2; ++slot)
    {
        presetBar.setPresetKey (slot, slots.getPresetReference (slot));
        window.setDirtyCache (slot, slots.isDirty (slot));
    }

    window.requestPresetDisplayRefresh();
}

void AbCompare::refreshSlot (int slot)
{
    // The bar takes the slot's stored preset reference, which a copy or paste may have replaced.
    presetBar.setPresetKey (slot, processor.getSlots().getPresetReference (slot));

    // A copied or pasted slot arrives with its own baseline and dirty flag, which stay; only
    // a slot left without one (a reset of the stored slot) takes its settings as baseline.
    if (! processor.getSlots().hasBaseline (slot))
        processor.captureBaselineFromSlot (slot);

    window.setDirtyCache (slot, processor.getSlots().isDirty (slot));
    window.requestPresetDisplayRefresh();
}

void AbCompare::blink (int slot)
{
    auto& overlay = window.getSlotFlash();
    auto& button = buttonFor (slot);
    // The overlay must share the button's parent so that button.getBounds() means the same place
    // for it; a button with no parent falls back to the window.
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : &window.getWindowComponent();

    // Reparented only when the parent differs, so repeated blinks on the same slot leave the
    // hierarchy alone.
    if (overlay.getParentComponent() != parent)
    {
        if (auto* current = overlay.getParentComponent())
            current->removeChildComponent (&overlay);

        parent->addChildComponent (overlay);
    }

    const auto& radii = button.getCornerRadii();
    // The overlay copies the button's four corner radii so the flash has the button's shape.
    overlay.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);
    overlay.setBounds (button.getBounds());
    overlay.flash (blinkInMs, blinkOutMs, blinkPeak);
}

void AbCompare::flashSlot (int slot)
{
    blink (slot);

    // The second blink of the pair, unless the window has closed meanwhile.
    juce::Timer::callAfterDelay (secondBlinkAfterMs, [safeWindow = juce::Component::SafePointer<juce::Component> (&window.getWindowComponent()), this, slot]
                                 {
        if (safeWindow != nullptr && ! window.isClosing())
            blink (slot); });
}

//==============================================================================
bool AbCompare::copyStateToClipboard (int slot)
{
    // Copies through the one StateClipboard returned by shared(), and passes on whether it
    // succeeded.
    return tolo::StateClipboard::shared().copyFrom (processor.getSlots(), slot);
}

bool AbCompare::clipboardCanPaste()
{
    return tolo::StateClipboard::shared().canPaste();
}

bool AbCompare::pasteStateFromClipboard (int slot)
{
    // The burst opens before the paste, so the pasted values reach the host as one step.
    const auto burst = window.startParameterBurst();

    // A failed paste changes nothing on screen and returns false, so the caller skips the blink.
    if (! tolo::StateClipboard::shared().pasteInto (processor.getSlots(), slot))
        return false;

    refreshSlot (slot);
    return true;
}

void AbCompare::openStateMenu (int slot, BarButton& anchor)
{
    // Nothing new opens once the window is closing.
    if (window.isClosing())
        return;

    // Any earlier menu and the preset browser close first, so at most one of these pop-ups is
    // open.
    closeStateMenu();
    presetBar.closePresetBrowser();

    using Safe = juce::Component::SafePointer<juce::Component>;
    const auto other = 1 - slot;

    // The five callbacks are, in order: copy to the other slot, copy to the clipboard, paste,
    // reset, and close. Each checks a SafePointer to the window component, so it does nothing once
    // the window has gone.
    auto menu = std::make_unique<QorStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A", clipboardCanPaste(),
        [this, safe = Safe (&window.getWindowComponent()), slot, other]
        {
            if (safe == nullptr)
                return;

            const auto burst = window.startParameterBurst();

            if (processor.copySlot (slot, other))
            {
                refreshSlot (other);
                flashSlot (other);
            }
        },
        [this, safe = Safe (&window.getWindowComponent()), slot]
        {
            if (safe != nullptr && copyStateToClipboard (slot))
                flashSlot (slot);
        },
        [this, safe = Safe (&window.getWindowComponent()), slot]
        {
            if (safe != nullptr && pasteStateFromClipboard (slot))
                flashSlot (slot);
        },
        [this, safe = Safe (&window.getWindowComponent()), slot]
        {
            if (safe == nullptr)
                return;

            const auto burst = window.startParameterBurst();

            if (processor.resetSlotToDefault (slot))
            {
                refreshSlot (slot);
                flashSlot (slot);
            }
        },
        [this, safe = Safe (&window.getWindowComponent())]
        {
            if (safe != nullptr)
                closeStateMenu();
        });

    menu->setSize (menuWidth, menuHeight);

    // The call-out targets the anchor button's rectangle raised by menuLift pixels, inside the
    // window component, which owns the box.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), anchor.getBounds().translated (0, -menuLift), &window.getWindowComponent());
    box.setLookAndFeel (&QorDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    // Listening lets componentBeingDeleted clear stateMenu when the box dismisses itself.
    box.addComponentListener (this);
    // Starts invisible and fades in over the editor's standard fade time.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, EditorMetrics::fadeMs);
    stateMenu = &box;
    window.restack();
}

void AbCompare::closeStateMenu()
{
    // stateMenu is cleared before anything else, so a re-entrant close or the deletion callback
    // finds no menu to handle twice.
    auto* box = stateMenu.getComponent();
    stateMenu = nullptr;

    if (box == nullptr)
        return;

    juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
    box->removeComponentListener (this);
    // The fading box no longer takes clicks, so a click meant for the window underneath is not
    // swallowed.
    box->setInterceptsMouseClicks (false, false);

    // When the window is closing, the box goes at once: a delayed fade could outlast the window.
    if (window.isClosing())
    {
        box->setLookAndFeel (nullptr);
        box->dismiss();
        return;
    }

    // Fade out, then let the box go.
    juce::Desktop::getInstance().getAnimator().fadeOut (box, EditorMetrics::fadeMs);
    // The SafePointer skips a box that was already deleted during the fade.
    juce::Timer::callAfterDelay (EditorMetrics::fadeMs, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box)]
                                 {
        if (safeBox != nullptr)
        {
            safeBox->setLookAndFeel (nullptr);
            safeBox->dismiss();
        } });
}

// Forgets the menu when its box is deleted by any route other than closeStateMenu.
void AbCompare::componentBeingDeleted (juce::Component& component)
{
    if (&component == stateMenu.getComponent())
        stateMenu = nullptr;
}
