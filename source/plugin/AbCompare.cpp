#include "plugin/AbCompare.h"
#include "dialogs/QorStateMenu.h"
#include "dialogs/TransparentCalloutLaf.h"
#include "widgets/EditorMetrics.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "state/StateClipboard.h"

namespace
{
    constexpr int blinkInMs = 60;
    constexpr int blinkOutMs = 260;
    constexpr float blinkPeak = 0.4f;
    constexpr int secondBlinkAfterMs = 340;
    constexpr int menuWidth = 160;
    constexpr int menuHeight = 128;
    constexpr int menuLift = 12;
}

AbCompare::AbCompare (ToloAudioProcessorEditor& editorToServe, ToloAudioProcessor& p)
    : editor (editorToServe), processor (p)
{
}

AbCompare::~AbCompare()
{
    closeStateMenu();
}

BarButton& AbCompare::buttonFor (int slot)
{
    return slot == 0 ? editor.getHeader().slotA : editor.getHeader().slotB;
}

void AbCompare::showSlotActive (int slot)
{
    auto& header = editor.getHeader();
    header.slotA.setActive (slot == 0);
    header.slotB.setActive (slot != 0);
    header.slotA.animateHoverTo (0.0f);
    header.slotB.animateHoverTo (0.0f);
}

void AbCompare::switchToSlot (int slot)
{
    const auto burst = editor.startParameterBurst();

    // Asked even when the slot is already live: the switch then changes nothing, and the
    // buttons and the display are brought up to date all the same.
    if (slot == 0)
        processor.switchToStateA();
    else
        processor.switchToStateB();

    showSlotActive (slot);
    editor.getPresetBar().setPresetKey (0, processor.presetA());
    editor.getPresetBar().setPresetKey (1, processor.presetB());

    if (! (slot == 0 ? processor.hasBaselineA() : processor.hasBaselineB()))
        processor.captureBaselineFromParameters (slot);

    editor.setDirtyCache (slot, slot == 0 ? processor.dirtyA() : processor.dirtyB());
    editor.requestPresetDisplayRefresh();
}

void AbCompare::toggleSlot()
{
    const auto burst = editor.startParameterBurst();
    const auto target = processor.isStateA() ? 1 : 0;

    if (target == 1)
        processor.switchToStateB();
    else
        processor.switchToStateA();

    showSlotActive (target);
    processor.ensureBaseline (target);
    editor.setDirtyCache (target, target == 0 ? processor.dirtyA() : processor.dirtyB());
    editor.requestPresetDisplayRefresh();
}

void AbCompare::copyActiveSlot()
{
    const auto burst = editor.startParameterBurst();
    const auto from = processor.isStateA() ? 0 : 1;
    const auto to = 1 - from;

    if (processor.copySlot (from, to))
    {
        refreshSlot (to);
        flashSlot (to);
    }
}

void AbCompare::refreshSlot (int slot)
{
    editor.getPresetBar().setPresetKey (slot, slot == 0 ? processor.presetA() : processor.presetB());

    // A copied or pasted slot arrives with its own baseline and dirty flag, which stay; only
    // a slot left without one (a reset of the stored slot) takes its settings as baseline.
    if (! (slot == 0 ? processor.hasBaselineA() : processor.hasBaselineB()))
        processor.captureBaselineFromSlot (slot);

    editor.setDirtyCache (slot, slot == 0 ? processor.dirtyA() : processor.dirtyB());
    editor.requestPresetDisplayRefresh();
}

void AbCompare::blink (int slot)
{
    auto& overlay = editor.getSlotFlash();
    auto& button = buttonFor (slot);
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : &editor;

    if (overlay.getParentComponent() != parent)
    {
        if (auto* current = overlay.getParentComponent())
            current->removeChildComponent (&overlay);

        parent->addChildComponent (overlay);
    }

    const auto& radii = button.getCornerRadii();
    overlay.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);
    overlay.setBounds (button.getBounds());
    overlay.flash (blinkInMs, blinkOutMs, blinkPeak);
}

void AbCompare::flashSlot (int slot)
{
    blink (slot);

    // The second blink of the pair, unless the window has closed meanwhile.
    juce::Timer::callAfterDelay (secondBlinkAfterMs, [safeEditor = juce::Component::SafePointer<ToloAudioProcessorEditor> (&editor), this, slot]
                                 {
        if (safeEditor != nullptr && ! safeEditor->isClosing())
            blink (slot); });
}

//==============================================================================
bool AbCompare::copyStateToClipboard (int slot)
{
    return tolo::StateClipboard::shared().copyFrom (processor.getSlots(), slot);
}

bool AbCompare::clipboardCanPaste()
{
    return tolo::StateClipboard::shared().canPaste();
}

bool AbCompare::pasteStateFromClipboard (int slot)
{
    const auto burst = editor.startParameterBurst();

    if (! tolo::StateClipboard::shared().pasteInto (processor.getSlots(), slot))
        return false;

    refreshSlot (slot);
    return true;
}

void AbCompare::openStateMenu (int slot, BarButton& anchor)
{
    if (editor.isClosing())
        return;

    closeStateMenu();
    editor.getPresetBar().closePresetBrowser();

    using Safe = juce::Component::SafePointer<ToloAudioProcessorEditor>;
    const auto other = 1 - slot;

    auto menu = std::make_unique<QorStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A", clipboardCanPaste(),
        [this, safe = Safe (&editor), slot, other]
        {
            if (safe == nullptr)
                return;

            const auto burst = editor.startParameterBurst();

            if (processor.copySlot (slot, other))
            {
                refreshSlot (other);
                flashSlot (other);
            }
        },
        [this, safe = Safe (&editor), slot]
        {
            if (safe != nullptr && copyStateToClipboard (slot))
                flashSlot (slot);
        },
        [this, safe = Safe (&editor), slot]
        {
            if (safe != nullptr && pasteStateFromClipboard (slot))
                flashSlot (slot);
        },
        [this, safe = Safe (&editor), slot]
        {
            if (safe == nullptr)
                return;

            const auto burst = editor.startParameterBurst();

            if (processor.resetSlotToDefault (slot))
            {
                refreshSlot (slot);
                flashSlot (slot);
            }
        },
        [this, safe = Safe (&editor)]
        {
            if (safe != nullptr)
                closeStateMenu();
        });

    menu->setSize (menuWidth, menuHeight);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), anchor.getBounds().translated (0, -menuLift), &editor);
    box.setLookAndFeel (&QorDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, EditorMetrics::fadeMs);
    stateMenu = &box;
    editor.restack();
}

void AbCompare::closeStateMenu()
{
    auto* box = stateMenu.getComponent();
    stateMenu = nullptr;

    if (box == nullptr)
        return;

    juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
    box->removeComponentListener (this);
    box->setInterceptsMouseClicks (false, false);

    if (editor.isClosing())
    {
        box->setLookAndFeel (nullptr);
        box->dismiss();
        return;
    }

    // Fade out, then let the box go.
    juce::Desktop::getInstance().getAnimator().fadeOut (box, EditorMetrics::fadeMs);
    juce::Timer::callAfterDelay (EditorMetrics::fadeMs, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box)]
                                 {
        if (safeBox != nullptr)
        {
            safeBox->setLookAndFeel (nullptr);
            safeBox->dismiss();
        } });
}

void AbCompare::componentBeingDeleted (juce::Component& component)
{
    if (&component == stateMenu.getComponent())
        stateMenu = nullptr;
}
