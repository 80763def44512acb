#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** The slider behind every knob and fader of the editor.

    - Dragging: a full-range drag takes 500 pixels, or 4000 with Shift held for fine moves,
      scaled by a per-slider sensitivity.
    - Read-out: while the slider is used its value is shown, either drawn over the slider or in
      an external value label that otherwise carries a caption (RATIO, THRESH, PUSH, GLOW). The
      value stays for 1.5 s after release, then fades away (or the caption comes back).
    - Typing: a double-click opens a text entry for the value (in the value label, or over the
      slider when it has none). Return applies the text, Escape, a click elsewhere or 15 s
      without an answer put the previous value back without telling anyone it moved.
    - valueToText and textToValue replace the default two-decimal text and number parser. */
class InteractiveSlider : public juce::Slider,
                          private juce::Timer
{
public:
    /** The text entry shown over a slider that has no value label, styled like its read-out. */
    class InlineEditLabel : public juce::Label
    {
    public:
        InlineEditLabel (juce::Colour colour, float height, bool shouldBeBold, bool shouldUseJost);

        juce::Font getEditFont() const;

        const juce::Colour textColour;
        const float fontSize;
        const bool bold;
        const bool jost;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineEditLabel)
    };

    InteractiveSlider();
    ~InteractiveSlider() override;

    /** Milliseconds since some fixed point, never 0; JUCE's millisecond counter unless a test
        gives another. The read-out's fades and hold and the cancel of an abandoned entry follow it. */
    using Clock = std::function<juce::uint32()>;
    void setClock (Clock clockToUse);

    /** Custom display text; empty means two decimals. */
    std::function<juce::String (double)> valueToText;

    /** Custom parser: (typed text, current value) -> new value; empty means any plain number. */
    std::function<double (const juce::String&, double)> textToValue;

    /** Shows the value in label while the slider is used, instead of over the slider. The
        label's present text becomes the caption it returns to (unless one was already known),
        and a double-click on the label edits the value as a double-click on the slider does.
        nullptr detaches the label and gives it back plain. */
    void setValueLabel (juce::Label* label);

    /** How long the value label fades its caption out and the value in, and the value out and
        the caption back in, in milliseconds. The value is held 1.5 s after release. */
    void setLabelTimings (int newFadeOutMs, int newFadeInMs, int newRestoreFadeOutMs, int newRestoreFadeInMs);

    void setFontSize (float height);
    void setBold (bool shouldBeBold);
    void setJost (bool shouldUseJost);
    void setShowValueOverlay (bool show);

    /** Scales the drag distance for a full-range move; kept within 0.1..5. */
    void setDragSensitivity (float sensitivity);

    /** Shows the value in the value label now and lets it go as after a release. */
    void flashValue();

    /** Closes any open text entry without applying it and clears the read-out. */
    void closeInlineEditor();

    /** How strongly the value is shown, 0..1: the overlay's opacity, or with a value label
        how far the value has come in (0 while the label shows its caption). */
    float getReadoutLevel() const noexcept { return displayLevel; }

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    void valueChanged() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** Names of the properties a text entry carries on its label: the value before editing,
        whether to apply the text, and the text to apply. */
    static const juce::Identifier preEditValueProperty, commitEditProperty, editTextProperty;

private:
    /** Return, Escape and loss of focus in an open text entry. It listens after the label does,
        so it is told first and can close the entry before the label applies the text itself. */
    struct EditKeys : public juce::TextEditor::Listener
    {
        void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
        void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
        void textEditorFocusLost (juce::TextEditor& editor) override;
    };

    /** Cancels a text entry still open after 15 s. It belongs to the slider, so a pending
        cancel dies with it; a later entry is another editor and restarts the wait. */
    class AbandonedEditTimer : private juce::Timer
    {
    public:
        explicit AbandonedEditTimer (const InteractiveSlider& owner) : slider (owner) {}

        void watch (juce::Label& labelToWatch, juce::TextEditor& editorToWatch);

    private:
        void timerCallback() override;

        const InteractiveSlider& slider;
        juce::Component::SafePointer<juce::Label> label;
        juce::Component::SafePointer<juce::TextEditor> editor;
        juce::uint32 openedMs = 0;
    };

    /** The value label's read-out, in the order it runs through after a grab. */
    enum class LabelPhase
    {
        idle,
        captionFadingOut,
        valueFadingIn,
        valueHeld,
        valueFadingOut,
        captionFadingIn
    };

    void timerCallback() override;
    void overlayTick();
    void labelTick();
    void enterLabelPhase (LabelPhase phase, juce::uint32 now);

    void applyDragSpeed (const juce::ModifierKeys& mods);
    void showOverlayHeld();
    void startOverlayRelease();
    void startLabelReadout();
    void holdLabelReadout();
    void resetReadout();
    void setLabelText (const juce::String& text);
    bool isLabelBeingEdited() const;
    juce::Font readoutFont() const;

    void editInValueLabel();
    void editInline();
    void valueLabelEditorShown();
    void beginEdit (juce::Label& label, juce::TextEditor& editor);
    static void cancelEdit (juce::Label& label);
    void applyEdit (juce::Label& label);
    void detachEditCallbacks (juce::Label& label);
    void retireInlineEditor();

    juce::uint32 nowMs() const;

    bool showValueOverlay = true;
    bool overlayFadeStarted = false;
    juce::uint32 overlayReleasedMs = 0, overlayFadeStartMs = 0;
    float displayLevel = 0.0f;
    bool editing = false;
    // Pixels for a full-range drag, without and with Shift, before the sensitivity.
    int dragPixels[2] { 500, 4000 };
    float fontSize = 18.0f;
    bool bold = false;
    float dragSensitivity = 1.0f;
    std::unique_ptr<InlineEditLabel> inlineEditor;
    juce::Component::SafePointer<juce::Label> valueLabel;
    juce::String idleText;
    LabelPhase labelPhase = LabelPhase::idle;
    juce::uint32 labelPhaseStartMs = 0;
    int fadeOutMs = 100, fadeInMs = 50, holdMs = 1500, restoreFadeOutMs = 100, restoreFadeInMs = 50;
    juce::uint32 releaseStampMs = 0;
    bool jost = false;

    // An inline editor closed from inside its own callback is deleted once that callback is over.
    std::unique_ptr<InlineEditLabel> retiredEditor;
    EditKeys editKeys;
    Clock clock;
    AbandonedEditTimer abandonedEdit { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
