/*
 * A slider that shows its value while in use and accepts typed values. With a value label
 * attached, a press fades the label's caption out and the value in, holds the value until holdMs
 * after release, then fades the caption back; labelTick steps all of this on one timer. Without a
 * label, a text overlay painted on the slider shows from the press and fades after release. A
 * double-click opens an entry in the value label or in a temporary InlineEditLabel. EditKeys and
 * AbandonedEditTimer close the entry and record in label properties whether to commit; applyEdit,
 * run from the editor-hidden callback, applies or restores the value.
 */
#include "editor/InteractiveSlider.h"
#include "core/ParameterText.h"
#include "editor/SliderValueText.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

#include <cmath>
#include <utility>

namespace
{
    // After release the overlay stays fully visible this long, then fades out in overlayFadeMs,
    // redrawn every overlayFrameMs.
    constexpr int overlayHoldMs = 1500;
    // Overlay example: released at time t, it stays full until t+1500, then its level falls
    // linearly to 0 at t+2000, over about 15 frames.
    constexpr int overlayFadeMs = 500;
    constexpr int overlayFrameMs = 33;

    // A text entry nobody answers is cancelled after this long; how often that is checked.
    constexpr juce::uint32 abandonedEditMs = 15000;
    // Checked every 100 ms, so an abandoned entry is cancelled between 15000 and about 15100 ms
    // after it opened.
    constexpr int abandonedEditCheckMs = 100;

    // Drag extents are limited to this range of multiples of the plain distances.
    constexpr float minDragSensitivity = 0.1f;
    // e.g. a sensitivity of 10 becomes 5, and 0 becomes 0.1.
    constexpr float maxDragSensitivity = 5.0f;

    juce::Font fontFor (float height, bool bold, bool jost)
    {
        // Jost wins over bold when both are set.
        if (jost)
            return QorFonts::jost (height);

        return bold ? QorFonts::bold (height) : QorFonts::medium (height);
    }

    juce::String withoutNegativeZero (const juce::String& text)
    {
        // Only this exact text is replaced; "-0.0" or "-0.00 dB" pass through unchanged.
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    void makeInvisible (juce::TextEditor& editor, std::initializer_list<int> colourIds)
    {
        for (auto id : colourIds)
            editor.setColour (id, juce::Colours::transparentBlack);
    }

    /** A value label's text entry looks like the label itself: same font, colour and place,
        with no box or outline around it; selected text shows on a faint tint of its colour. */
    void styleLikeLabel (juce::Label& label, juce::TextEditor& editor)
    {
        const auto font = label.getFont();
        const auto colour = label.findColour (juce::Label::textColourId);

        editor.setOpaque (false);
        editor.applyFontToAllText (font);
        editor.setJustification (label.getJustificationType());
        makeInvisible (editor, { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                                 juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId });
        editor.setColour (juce::TextEditor::highlightColourId, colour.withAlpha (Palette::selectionTintAlpha));
        editor.applyColourToAllText (colour);
        editor.setColour (juce::TextEditor::highlightedTextColourId, colour);
        editor.setColour (juce::CaretComponent::caretColourId, colour);
        editor.setBorder (juce::BorderSize<int> (0));
        // The top indent centres the text vertically: e.g. a 30 px label with an 18 px font gives
        // 6; a font taller than the label gives 0.
        editor.setIndents (0, juce::jmax (0, juce::roundToInt (((float) label.getHeight() - font.getHeight()) / 2.0f)));
    }
}

// Keys under which an open entry carries its state to applyEdit: the value to restore, whether
// Return committed, and the typed text.
const juce::Identifier InteractiveSlider::preEditValueProperty { "preEditValue" };
const juce::Identifier InteractiveSlider::commitEditProperty { "commitEdit" };
const juce::Identifier InteractiveSlider::editTextProperty { "editText" };

//==============================================================================
InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour colour, float height, bool shouldBeBold, bool shouldUseJost)
    : textColour (colour), fontSize (height), bold (shouldBeBold), jost (shouldUseJost)
{
    setFont (getEditFont());
}

juce::Font InteractiveSlider::InlineEditLabel::getEditFont() const
{
    return fontFor (fontSize, bold, jost);
}

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    // Starts from Label's own editor so its editing behaviour is kept; only the look changes.
    auto* entry = juce::Label::createEditorComponent();
    entry->setOpaque (false);
    entry->applyFontToAllText (getEditFont());
    makeInvisible (*entry, { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                             juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId });
    entry->applyColourToAllText (textColour);
    entry->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    return entry;
}

//==============================================================================
InteractiveSlider::InteractiveSlider() = default;

void InteractiveSlider::setClock (Clock clockToUse)
{
    // With an empty clock, nowMs falls back to JUCE's millisecond counter.
    clock = std::move (clockToUse);
}

InteractiveSlider::~InteractiveSlider()
{
    // Detaching the label first removes the callbacks that capture this slider, so the entries
    // closed below cannot call back into it.
    setValueLabel (nullptr);
    closeInlineEditor();
    stopTimer();
    valueToText = nullptr;
    textToValue = nullptr;
}

//==============================================================================
void InteractiveSlider::setValueLabel (juce::Label* label)
{
    auto* previous = valueLabel.getComponent();

    if (previous == label)
        return;

    if (previous != nullptr)
    {
        // The label goes back to its caption and to being a plain label; an open entry in it
        // closes without being applied.
        if (labelPhase != LabelPhase::idle || displayLevel > 0.0f)
            resetReadout();

        detachEditCallbacks (*previous);
        // The callbacks are gone by now, so hiding with discard drops any typed text without
        // applyEdit running.
        previous->hideEditor (true);
        previous->setEditable (false, false, false);
    }

    valueLabel = label;

    if (label == nullptr)
        return;

    // The caption is captured once, from the first label given; a later label keeps that first
    // caption.
    if (idleText.isEmpty())
        idleText = label->getText();

    // A double-click opens the entry, and losing focus discards it (the third argument).
    label->setEditable (false, true, true);
    label->onEditorShow = [this]
    { valueLabelEditorShown(); };
    // Every close of the entry, committed or not, runs applyEdit, which reads the outcome from the
    // label's properties.
    label->onEditorHide = [this, label]
    { applyEdit (*label); };
}

void InteractiveSlider::setLabelTimings (int newFadeOutMs, int newFadeInMs, int newRestoreFadeOutMs, int newRestoreFadeInMs)
{
    // A duration of zero or less completes its phase on the next tick, because progress then
    // returns 1.
    fadeOutMs = newFadeOutMs;
    fadeInMs = newFadeInMs;
    restoreFadeOutMs = newRestoreFadeOutMs;
    restoreFadeInMs = newRestoreFadeInMs;
}

void InteractiveSlider::setFontSize (float height) { fontSize = height; }
void InteractiveSlider::setBold (bool shouldBeBold) { bold = shouldBeBold; }
void InteractiveSlider::setJost (bool shouldUseJost) { jost = shouldUseJost; }
void InteractiveSlider::setShowValueOverlay (bool show) { showValueOverlay = show; }

void InteractiveSlider::setDragSensitivity (float sensitivity)
{
    // Clamped to between 0.1 and 5 times the plain drag distances.
    dragSensitivity = juce::jlimit (minDragSensitivity, maxDragSensitivity, sensitivity);
}

//==============================================================================
juce::String InteractiveSlider::getTextFromValue (double value)
{
    if (valueToText != nullptr)
        return valueToText (value);

    // Without a custom formatter, values show with two decimals.
    return tolo::ParameterText::twoDecimals (value);
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const auto current = getValue();
    const auto trimmed = text.trim();

    // Blank text keeps the current value.
    if (trimmed.isEmpty())
        return current;

    const auto value = textToValue != nullptr ? textToValue (trimmed, current)
                                              : SliderValueText::parseDefault (trimmed, current);
    // Clamped to the slider's range: e.g. with range 0..1, a parse of 1.7 gives 1.0. A non-finite
    // result is left to applyEdit's isfinite check.
    return juce::jlimit (getMinimum(), getMaximum(), value);
}

void InteractiveSlider::valueChanged()
{
    // Repaints so the overlay follows every change.
    repaint();

    // Only while the label shows the value; a change that arrives while it shows its caption
    // (automation, for one) leaves it alone.
    if (valueLabel != nullptr
        && (labelPhase == LabelPhase::valueFadingIn || labelPhase == LabelPhase::valueHeld || labelPhase == LabelPhase::valueFadingOut))
        setLabelText (getTextFromValue (getValue()));
}

//==============================================================================
void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // The overlay gives way to an open inline entry, which draws its own text.
    if (! showValueOverlay || editing || displayLevel <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    // The level scales the colour's own alpha: e.g. alpha 200 at level 0.5 gives 100.
    const auto alpha = juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * displayLevel));
    // The box is 6 px taller than the font and centred vertically: e.g. fontSize 14 gives a 20 px
    // box.
    const auto boxHeight = juce::roundToInt (fontSize + 6.0f);

    g.setColour (colour.withAlpha ((juce::uint8) alpha));
    g.setFont (readoutFont());
    g.drawFittedText (withoutNegativeZero (getTextFromValue (getValue())),
                      { 0, (getHeight() - boxHeight) / 2, getWidth(), boxHeight },
                      juce::Justification::centred, 1, 1.0f);
}

juce::Font InteractiveSlider::readoutFont() const
{
    return fontFor (fontSize, bold, jost);
}

//==============================================================================
void InteractiveSlider::applyDragSpeed (const juce::ModifierKeys& mods)
{
    // Index 1 is the Shift distance. The product is the pixel travel for the full range: e.g. if
    // dragPixels[0] were 200, sensitivity 0.5 would give 100. The travel never drops below 1.
    const auto pixels = (float) dragPixels[mods.isShiftDown() ? 1 : 0] * dragSensitivity;
    setMouseDragSensitivity (juce::jmax (1, juce::roundToInt (pixels)));
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    applyDragSpeed (e.mods);

    // With a label attached, the label read-out replaces the overlay.
    if (valueLabel != nullptr)
        startLabelReadout();
    else if (showValueOverlay)
        showOverlayHeld();

    juce::Slider::mouseDown (e);
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Reapplied on every drag, so pressing or releasing Shift mid-drag changes the speed at once.
    applyDragSpeed (e.mods);
    juce::Slider::mouseDrag (e);
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    // With a label, release only stamps the time; labelTick starts the fade once holdMs has
    // passed.
    juce::Slider::mouseUp (e);

    if (valueLabel != nullptr)
        releaseStampMs = nowMs();
    else if (showValueOverlay)
        startOverlayRelease();
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // Edits in the value label when there is one, otherwise in a temporary label laid over the
    // slider.
    if (valueLabel != nullptr)
        editInValueLabel();
    else
        editInline();
}

//==============================================================================
juce::uint32 InteractiveSlider::nowMs() const
{
    // 0 is kept for "still held".
    return juce::jmax ((juce::uint32) 1, clock ? clock() : juce::Time::getMillisecondCounter());
}

// One timer serves three jobs, chosen by state: the label animation, cleanup after the label
// vanished, or the overlay fade.
void InteractiveSlider::timerCallback()
{
    if (valueLabel != nullptr)
    {
        labelTick();
    }
    else if (labelPhase != LabelPhase::idle)
    {
        // The value label was deleted while it animated.
        resetReadout();
    }
    else
    {
        overlayTick();
    }
}

void InteractiveSlider::showOverlayHeld()
{
    // While pressed, the overlay stays full with no fade until release.
    stopTimer();
    overlayFadeStarted = false;
    displayLevel = 1.0f;
    repaint();
}

void InteractiveSlider::startOverlayRelease()
{
    displayLevel = 1.0f;
    overlayFadeStarted = false;
    // The hold before fading is timed from this release.
    overlayReleasedMs = nowMs();
    startTimer (overlayFrameMs);
    repaint();
}

void InteractiveSlider::overlayTick()
{
    const auto now = nowMs();

    if (! overlayFadeStarted)
    {
        // Unsigned differences stay correct across the counter's wraparound.
        if (now - overlayReleasedMs < (juce::uint32) overlayHoldMs)
            return;

        overlayFadeStarted = true;
        overlayFadeStartMs = now;
        return;
    }

    const auto elapsed = now - overlayFadeStartMs;
    // e.g. 250 ms into the fade gives level 0.5.
    displayLevel = juce::jlimit (0.0f, 1.0f, 1.0f - (float) elapsed / (float) overlayFadeMs);
    repaint();

    // Once 500 ms have passed, the level is 0 and the timer stops.
    if (elapsed >= (juce::uint32) overlayFadeMs)
    {
        stopTimer();
        overlayFadeStarted = false;
        displayLevel = 0.0f;
    }
}

//==============================================================================
void InteractiveSlider::setLabelText (const juce::String& text)
{
    // Giving a label new text closes its open text entry, so an entry in progress is left alone.
    if (auto* label = valueLabel.getComponent(); label != nullptr && ! label->isBeingEdited())
        label->setText (text, juce::dontSendNotification);
}

bool InteractiveSlider::isLabelBeingEdited() const
{
    auto* label = valueLabel.getComponent();
    return label != nullptr && label->isBeingEdited();
}

void InteractiveSlider::enterLabelPhase (LabelPhase phase, juce::uint32 now)
{
    labelPhase = phase;
    labelPhaseStartMs = now;
}

void InteractiveSlider::startLabelReadout()
{
    auto* label = valueLabel.getComponent();

    if (label == nullptr)
        return;

    // 0 marks a press still in progress (nowMs never returns 0), so labelTick holds the value
    // until a release stamps a time.
    releaseStampMs = 0;
    const auto now = nowMs();

    // Grabbed again while the value is held: keep it on show with no new fade. The text is
    // written again because an entry opened on the label itself leaves the caption there.
    if (labelPhase == LabelPhase::valueHeld && label->getAlpha() >= 0.99f && displayLevel >= 0.99f)
    {
        labelPhaseStartMs = now;
        setLabelText (getTextFromValue (getValue()));

        // The timer may have been stopped by holdLabelReadout during an entry; restarting it lets
        // the hold end after release.
        if (! isTimerRunning())
            startTimer (EditorMetrics::frameIntervalMs);

        return;
    }

    // Otherwise the read-out starts over from the caption at full opacity, even mid-fade, and
    // fades it out before showing the value.
    if (idleText.isNotEmpty())
        setLabelText (idleText);

    label->setAlpha (1.0f);
    displayLevel = 0.0f;
    enterLabelPhase (LabelPhase::captionFadingOut, now);
    startTimer (EditorMetrics::frameIntervalMs);
}

void InteractiveSlider::holdLabelReadout()
{
    auto* label = valueLabel.getComponent();

    if (label == nullptr)
        return;

    // While the label is edited it stays fully visible and nothing fades it: the read-out
    // carries on as released once the entry closes.
    releaseStampMs = 0;

    if (labelPhase != LabelPhase::valueHeld)
        enterLabelPhase (LabelPhase::valueHeld, nowMs());

    label->setAlpha (1.0f);
    displayLevel = 1.0f;
    // With the timer stopped no tick runs, so nothing fades while the entry is open; flashValue
    // restarts it when the entry closes.
    stopTimer();
    repaint();
}

void InteractiveSlider::flashValue()
{
    if (valueLabel == nullptr)
        return;

    // Runs the read-out as if the slider were pressed and released at once: the value shows, holds
    // for holdMs, then the caption returns.
    startLabelReadout();
    releaseStampMs = nowMs();
}

void InteractiveSlider::labelTick()
{
    // Reached only while valueLabel is set, as timerCallback checks first.
    auto& label = *valueLabel.getComponent();
    const auto now = nowMs();

    // e.g. with a 200 ms phase, 50 ms in gives 0.25; a zero duration completes at once.
    const auto progress = [&] (int durationMs)
    {
        if (durationMs <= 0)
            return 1.0f;

        return juce::jlimit (0.0f, 1.0f, (float) (now - labelPhaseStartMs) / (float) durationMs);
    };

    switch (labelPhase)
    {
        case LabelPhase::captionFadingOut:
        {
            const auto t = progress (fadeOutMs);
            displayLevel = 0.0f;
            label.setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The text swaps while the label is invisible, so the change never shows.
                setLabelText (getTextFromValue (getValue()));
                label.setAlpha (0.0f);
                enterLabelPhase (LabelPhase::valueFadingIn, now);
            }

            break;
        }

        case LabelPhase::valueFadingIn:
        {
            const auto t = progress (fadeInMs);
            displayLevel = t;
            label.setAlpha (t);

            if (t >= 1.0f)
                enterLabelPhase (LabelPhase::valueHeld, now);

            break;
        }

        case LabelPhase::valueHeld: // until holdMs after release
            displayLevel = 1.0f;
            label.setAlpha (1.0f);

            // The fade needs a release stamp and holdMs elapsed, and never starts while the entry
            // is open: e.g. released at 1000 with holdMs 800, it begins on the first tick at or
            // after 1800.
            if (releaseStampMs != 0 && now - releaseStampMs >= (juce::uint32) holdMs && ! label.isBeingEdited())
                enterLabelPhase (LabelPhase::valueFadingOut, now);

            break;

        case LabelPhase::valueFadingOut:
        {
            const auto t = progress (restoreFadeOutMs);
            displayLevel = 1.0f - t;
            label.setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The caption swaps back in while the label is invisible.
                if (idleText.isNotEmpty())
                    setLabelText (idleText);

                label.setAlpha (0.0f);
                displayLevel = 0.0f;
                enterLabelPhase (LabelPhase::captionFadingIn, now);
            }

            break;
        }

        case LabelPhase::captionFadingIn:
        {
            const auto t = progress (restoreFadeInMs);
            label.setAlpha (t);

            if (t >= 1.0f)
                enterLabelPhase (LabelPhase::idle, now);

            break;
        }

        // Idle stops the timer; the final repaint below still runs.
        case LabelPhase::idle:
            stopTimer();
            break;
    }

    repaint();
}

void InteractiveSlider::resetReadout()
{
    // Jumps straight to rest: caption shown, full opacity, no overlay, timer stopped. If the label
    // is gone, only the fields are reset.
    displayLevel = 0.0f;
    overlayFadeStarted = false;
    labelPhase = LabelPhase::idle;
    stopTimer();

    if (auto* label = valueLabel.getComponent())
    {
        if (idleText.isNotEmpty())
            setLabelText (idleText);

        label->setAlpha (1.0f);
        label->setVisible (true);
    }

    repaint();
}

//==============================================================================
void InteractiveSlider::editInValueLabel()
{
    // Reached only from mouseDoubleClick with a value label set.
    auto& label = *valueLabel.getComponent();

    if (label.isBeingEdited())
        return;

    // The entry opens on the value; the label must get its text before the entry opens,
    // because new text would close it.
    setLabelText (getTextFromValue (getValue()));
    // showEditor fires onEditorShow, which runs valueLabelEditorShown to set up the entry.
    label.showEditor();
}

void InteractiveSlider::valueLabelEditorShown()
{
    auto* label = valueLabel.getComponent();

    if (label == nullptr)
        return;

    auto* editor = label->getCurrentTextEditor();

    if (editor == nullptr)
        return;

    // A double-click on the label itself edits the value just as one on the slider does.
    auto& props = label->getProperties();
    // Commit starts off, so any close without Return restores the value saved here.
    props.set (preEditValueProperty, getValue());
    props.set (commitEditProperty, false);
    props.set (editTextProperty, juce::String());

    styleLikeLabel (*label, *editor);
    // Holds the value fully visible with no timer while the entry is open.
    holdLabelReadout();
    beginEdit (*label, *editor);
}

void InteractiveSlider::editInline()
{
    // Marks an edit in progress so paint hides the overlay under the entry.
    editing = true;
    displayLevel = 0.0f;
    overlayFadeStarted = false;
    stopTimer();
    repaint();

    // A second double-click while an entry is open drops that entry unapplied, since its callbacks
    // are removed first.
    if (inlineEditor != nullptr)
    {
        detachEditCallbacks (*inlineEditor);
        inlineEditor->hideEditor (true);
        retireInlineEditor();
    }

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    const auto height = juce::roundToInt (fontSize + 2.0f);

    inlineEditor = std::make_unique<InlineEditLabel> (colour, fontSize, bold, jost);
    auto& label = *inlineEditor;
    // A centred strip 2 px taller than the font: e.g. slider height 60 and fontSize 14 give a 16
    // px strip at y 22.
    label.setBounds (0, juce::jmax (0, (getHeight() - height) / 2), getWidth(), height);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
    label.setText ({}, juce::dontSendNotification);
    // Opens on a single or double click; losing focus discards the entry.
    label.setEditable (true, true, true);
    label.setWantsKeyboardFocus (true);

    auto& props = label.getProperties();
    props.set (commitEditProperty, false);
    props.set (preEditValueProperty, getValue());
    props.set (editTextProperty, juce::String());

    // Installed before the entry opens so that an entry closed at once still ends the edit.
    label.onEditorHide = [this, labelPtr = &label]
    { applyEdit (*labelPtr); };

    addAndMakeVisible (label);
    label.showEditor();

    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->grabKeyboardFocus();
        // The entry starts empty, and closing it empty leaves the value as it was.
        editor->setText ({}, false);
        editor->setColour (juce::CaretComponent::caretColourId, colour);
        editor->setBorder (juce::BorderSize<int> (0));
        editor->setJustification (juce::Justification::centred);
        beginEdit (label, *editor);
    }
}

void InteractiveSlider::beginEdit (juce::Label& label, juce::TextEditor& editor)
{
    // Removing first means a repeated call never leaves the listener registered twice.
    editor.removeListener (&editKeys);
    editor.addListener (&editKeys);

    // Only one entry is watched at a time; a new watch replaces the earlier one.
    abandonedEdit.watch (label, editor);
}

void InteractiveSlider::AbandonedEditTimer::watch (juce::Label& labelToWatch, juce::TextEditor& editorToWatch)
{
    label = &labelToWatch;
    editor = &editorToWatch;
    openedMs = slider.nowMs();
    startTimer (abandonedEditCheckMs);
}

void InteractiveSlider::AbandonedEditTimer::timerCallback()
{
    // An entry answered in time needs no more checks.
    if (label == nullptr || editor == nullptr || label->getCurrentTextEditor() != editor.getComponent())
    {
        stopTimer();
        return;
    }

    // e.g. an entry opened at 2000 is cancelled on the first check at or after 17000.
    if (slider.nowMs() - openedMs < abandonedEditMs)
        return;

    stopTimer();
    // cancelEdit closes without committing, and applyEdit then restores the pre-edit value.
    cancelEdit (*label);
}

namespace
{
    /** Once an entry closed by its own keys is gone, the keys go back to the nearest enclosing
        component that takes them (the window), so its shortcuts work without another click. An
        entry closed because the user clicked elsewhere leaves the keys where the click put them. */
    void returnKeysToTheWindow (juce::Component& closingEntry)
    {
        auto* window = closingEntry.getParentComponent();

        while (window != nullptr && ! window->getWantsKeyboardFocus())
            window = window->getParentComponent();

        if (window == nullptr)
            return;

        // Deferred so focus moves only after the entry has finished closing; the SafePointer lets
        // a window deleted in the meantime be skipped.
        juce::MessageManager::callAsync ([safeWindow = juce::Component::SafePointer<juce::Component> (window)]
                                         {
                                             if (safeWindow != nullptr && safeWindow->isShowing())
                                                 safeWindow->grabKeyboardFocus(); });
    }
}

void InteractiveSlider::EditKeys::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (auto* label = dynamic_cast<juce::Label*> (editor.getParentComponent()))
    {
        returnKeysToTheWindow (*label);
        auto& props = label->getProperties();
        // Stored before hiding, because hiding runs applyEdit through onEditorHide. Hiding with
        // discard keeps the label's own text; the typed text reaches applyEdit only through this
        // property.
        props.set (editTextProperty, editor.getText());
        props.set (commitEditProperty, true);
        label->hideEditor (true);
    }
}

void InteractiveSlider::EditKeys::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (auto* label = dynamic_cast<juce::Label*> (editor.getParentComponent()))
    {
        returnKeysToTheWindow (*label);
        cancelEdit (*label);
    }
}

void InteractiveSlider::EditKeys::textEditorFocusLost (juce::TextEditor& editor)
{
    // Clicking elsewhere cancels the entry and leaves the keys where the click put them.
    if (auto* label = dynamic_cast<juce::Label*> (editor.getParentComponent()))
        cancelEdit (*label);
}

void InteractiveSlider::cancelEdit (juce::Label& label)
{
    label.getProperties().set (commitEditProperty, false);
    label.hideEditor (true);
}

void InteractiveSlider::applyEdit (juce::Label& label)
{
    const auto& props = label.getProperties();
    // The fallbacks cover a label with no edit properties: current value, no commit, empty text.
    const auto preEditValue = (double) props.getWithDefault (preEditValueProperty, getValue());
    const auto commit = (bool) props.getWithDefault (commitEditProperty, false);
    const auto text = props.getWithDefault (editTextProperty, juce::String()).toString();

    auto applied = false;

    // e.g. Return with "0.5" commits; Return on an empty entry, Escape, focus loss or the timeout
    // all restore the old value.
    if (commit && text.isNotEmpty())
    {
        const auto value = getValueFromText (text);

        if (std::isfinite (value))
        {
            // Through the slider, so an attached parameter follows inside a gesture.
            setValue (value, juce::sendNotificationSync);
            applied = true;
        }
    }

    // Restores the old value without notifying listeners.
    if (! applied)
        setValue (preEditValue, juce::dontSendNotification);

    if (&label == valueLabel.getComponent())
    {
        // The value label's own read-out resumes, as if the slider had just been released.
        flashValue();
        return;
    }

    // For the inline entry, the label is retired and the overlay shows the value at full level
    // before fading.
    editing = false;
    retireInlineEditor();
    displayLevel = 1.0f;
    stopTimer();
    overlayFadeStarted = false;
    startTimer (overlayHoldMs);
    repaint();
}

void InteractiveSlider::detachEditCallbacks (juce::Label& label)
{
    label.onEditorShow = nullptr;
    label.onEditorHide = nullptr;

    if (auto* editor = label.getCurrentTextEditor())
        editor->removeListener (&editKeys);
}

void InteractiveSlider::retireInlineEditor()
{
    if (inlineEditor == nullptr)
        return;

    // Usually called from the label's own editor-hidden callback, which is still running:
    // take the label off the slider now and delete it once the callback has returned.
    removeChildComponent (inlineEditor.get());
    retiredEditor = std::move (inlineEditor);

    // The retired label lives in retiredEditor until the queued call runs; retiring another one
    // replaces it, deleting the earlier label at once.
    juce::MessageManager::callAsync ([slider = juce::Component::SafePointer<InteractiveSlider> (this)]
                                     {
                                         if (slider != nullptr)
                                             slider->retiredEditor.reset(); });
}

void InteractiveSlider::closeInlineEditor()
{
    // Closes whichever entry is open without applying it and returns the read-out to rest; does
    // nothing if no entry exists.
    const auto labelEditing = isLabelBeingEdited();

    if (! editing && inlineEditor == nullptr && ! labelEditing)
        return;

    editing = false;

    if (inlineEditor != nullptr)
    {
        detachEditCallbacks (*inlineEditor);
        inlineEditor->hideEditor (true);
        retireInlineEditor();
    }

    if (labelEditing)
    {
        // Closed without applying: the commit step is kept out while the entry closes.
        auto& label = *valueLabel.getComponent();
        const auto commitStep = std::exchange (label.onEditorHide, nullptr);

        if (auto* editor = label.getCurrentTextEditor())
            editor->removeListener (&editKeys);

        label.hideEditor (true);
        // Restored so the label's next entry still commits through applyEdit.
        label.onEditorHide = commitStep;
    }

    resetReadout();
}
