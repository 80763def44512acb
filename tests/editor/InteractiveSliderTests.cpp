/*
 * Exercises InteractiveSlider's value text and parsing, drag speed, the timed value read-out and
 * value label, and text entry into a knob bound to a processor parameter. Mouse input is fed by
 * calling the mouse handlers directly with events built by tolo::test::mouseEvent. Timing goes
 * through ManualClock: the slider reads time only through the function passed to setClock, so the
 * test sets the time while the slider's real timers keep ticking under tolo::runMessageLoopUntil.
 * LabelledSlider and EditRig assemble the component trees the editor uses. EditRig attaches the
 * attack parameter of ToloAudioProcessor and counts each notification the slider sends.
 */
#include "core/ParameterIDs.h"
#include "editor/InteractiveSlider.h"
#include "editor/SliderValueText.h"
#include "plugin/ToloAudioProcessor.h"
#include "MessageLoop.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using tolo::test::mouseEvent;

namespace
{
    // The press and its mouse-down position are both the centre, so it starts a grab with no drag
    // distance.
    void press (InteractiveSlider& slider, juce::ModifierKeys mods = {})
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (mouseEvent (slider, centre, centre, mods));
    }

    void release (InteractiveSlider& slider)
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseUp (mouseEvent (slider, centre, centre));
    }

    /** Two presses and releases, then the double-click, as JUCE delivers them. */
    void doubleClick (InteractiveSlider& slider)
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();

        for (int clicks = 1; clicks <= 2; ++clicks)
        {
            // The first press and release carry a click count of 1, and the second pair carries 2.
            slider.mouseDown (mouseEvent (slider, centre, centre, {}, clicks));
            slider.mouseUp (mouseEvent (slider, centre, centre, {}, clicks));
        }

        slider.mouseDoubleClick (mouseEvent (slider, centre, centre, {}, 2));
    }

    /** A clock the test moves by hand, so the read-out's timing is checked without waiting
        for it: the slider's timers still tick, and each tick reads this clock. */
    struct ManualClock
    {
        // Milliseconds handed to the slider. Only the test moves this value.
        juce::uint32 now = 1000;
        // Counts reads so nextTick can tell that a timer has run since the last look.
        int reads = 0;

        // The returned function holds a pointer to this clock.
        InteractiveSlider::Clock function()
        {
            return [this]
            {
                ++reads;
                return now;
            };
        }

        /** Runs the message loop until a timer has read the clock again. */
        void nextTick()
        {
            const auto before = reads;
            // Waits up to 2000 ms of real time, and fails the test if no timer reads the clock in
            // that span.
            ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return reads > before; },
                                                    2000))
                << "no timer read the clock";
        }

        /** Moves the clock on and lets a timer see it. */
        void advance (juce::uint32 ms)
        {
            now += ms;
            nextTick();
        }

        /** Moves the clock on in 10 ms ticks until the condition holds (or 10 s have passed). */
        bool advanceUntil (const std::function<bool()>& condition)
        {
            // 1000 ticks of 10 ms is 10 s of clock time. The condition is checked before each step
            // and once more after the last.
            for (int tick = 0; tick < 1000; ++tick)
            {
                if (condition())
                    return true;

                advance (10);
            }

            return condition();
        }
    };

    //==============================================================================
    TEST (InteractiveSliderText, ShowsTwoDecimalsWithoutANegativeZeroUnlessToldOtherwise)
    {
        InteractiveSlider slider;
        slider.setRange (-10.0, 10.0, 0.0);

        EXPECT_EQ (slider.getTextFromValue (-0.004), "0.00");
        EXPECT_EQ (slider.getTextFromValue (-0.0), "0.00");
        EXPECT_EQ (slider.getTextFromValue (-0.006), "-0.01");
        EXPECT_EQ (slider.getTextFromValue (1.234), "1.23");

        slider.valueToText = SliderValueText::attackText;
        EXPECT_EQ (slider.getTextFromValue (12.5), "12.5ms");
    }

    // Text that cannot be parsed, like "25ms" for the built-in parser, blanks, or "abc" for
    // parseRatio, leaves the current value of 3. Numbers are held to -10..10: 500 gives 10 and
    // -1e9 gives -10. 0.015 gives 0.01, so typed values end up in hundredths.
    TEST (InteractiveSliderText, TypedNumbersAreKeptWithinTheRange)
    {
        InteractiveSlider slider;
        slider.setRange (-10.0, 10.0, 0.0);
        slider.setValue (3.0, juce::dontSendNotification);

        struct Case
        {
            const char* text;
            bool ratioParser;
            double expected;
        };
        const Case cases[] = {
            { "0.015", false, 0.01 },
            { "-7.5", false, -7.5 },
            { "25ms", false, 3.0 },
            { "   ", false, 3.0 },
            { "500", false, 10.0 },
            { "-1e9", false, -10.0 },
            { "20:1", true, 6.0 }, // index 6 of the ratio names, inside the range
            { "abc", true, 3.0 },
        };

        for (const auto& c : cases)
        {
            // An empty function selects the slider's built-in parser.
            slider.textToValue = c.ratioParser ? SliderValueText::parseRatio : std::function<double (const juce::String&, double)>();
            EXPECT_DOUBLE_EQ (slider.getValueFromText (c.text), c.expected) << c.text;
        }

        slider.setRange (0.0, 1.0, 0.0);
        slider.textToValue = SliderValueText::parseRatio;
        // Whatever parseRatio makes of "SMASH" is held to the new range's top of 1.
        EXPECT_DOUBLE_EQ (slider.getValueFromText ("SMASH"), 1.0) << "a custom parser's result is clamped too";
    }

    //==============================================================================
    // Drags start in the middle of a 0..100 range and move straight up.
    TEST (InteractiveSliderDrag, ShiftMovesEightTimesMoreSlowlyAndSensitivityScalesTheDistance)
    {
        // change is the expected move in percent of the 0..100 range. The full-range distance is
        // 500 px times the sensitivity held to 0.1..5, times 8 with Shift. For example, 40 px at
        // sensitivity 1 gives 40/500 = 8 %, and 10 px at 0.01, held to 0.1, gives 10/50 = 20 %.
        struct Case
        {
            const char* what;
            juce::Slider::SliderStyle style;
            float sensitivity;
            bool shift;
            float up;
            double change;
        };
        const Case cases[] = {
            // A full-range drag takes 500 px, or 4000 px with Shift: 40 px move 8 % or 1 %.
            { "knob", juce::Slider::RotaryVerticalDrag, 1.0f, false, 40.0f, 8.0 },
            { "knob, Shift", juce::Slider::RotaryVerticalDrag, 1.0f, true, 40.0f, 1.0 },
            { "fader", juce::Slider::LinearVertical, 1.0f, false, 40.0f, 8.0 },
            { "fader, Shift", juce::Slider::LinearVertical, 1.0f, true, 40.0f, 1.0 },
            { "fader, down", juce::Slider::LinearVertical, 1.0f, false, -40.0f, -8.0 },
            // Sensitivity 0.5 halves the distance: 250 px, 2000 px with Shift.
            { "fader at 0.5", juce::Slider::LinearVertical, 0.5f, false, 40.0f, 16.0 },
            { "fader at 0.5, Shift", juce::Slider::LinearVertical, 0.5f, true, 40.0f, 2.0 },
            // Sensitivity is kept within 0.1..5: 50 px and 2500 px.
            { "knob at 0.01", juce::Slider::RotaryVerticalDrag, 0.01f, false, 10.0f, 20.0 },
            { "knob at 10", juce::Slider::RotaryVerticalDrag, 10.0f, false, 40.0f, 1.6 },
        };

        for (const auto& c : cases)
        {
            InteractiveSlider slider;
            slider.setSliderStyle (c.style);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // Without this, the press would jump the value to the pointer before any drag.
            slider.setSliderSnapsToMousePosition (false);
            slider.setRange (0.0, 100.0, 0.0);
            slider.setValue (50.0, juce::dontSendNotification);
            slider.setBounds (0, 0, 48, 272);
            slider.setDragSensitivity (c.sensitivity);

            const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
            // The centre of the 48x272 bounds, matching the starting value of 50.
            const juce::Point<float> start { 24.0f, 136.0f };
            slider.mouseDown (mouseEvent (slider, start, start, mods));
            // The drag goes half-way and then all the way, so the result must depend on the total
            // distance, not on the number of moves. The second point is the mouse-down position.
            slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, -c.up / 2.0f), start, mods));
            slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, -c.up), start, mods));
            slider.mouseUp (mouseEvent (slider, start.translated (0.0f, -c.up), start, mods));

            EXPECT_NEAR (slider.getValue() - 50.0, c.change, 1.0e-9) << c.what;
        }
    }

    //==============================================================================
    TEST (InteractiveSliderReadout, OverlayStaysOneAndAHalfSecondsAfterReleaseThenFadesInHalfASecond)
    {
        // The read-out shows at full level from the grab until 1.5 s after release, then falls
        // linearly to 0 over 0.5 s.
        InteractiveSlider slider;
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 100.0, 0.0);
        slider.setBounds (0, 0, 112, 112);

        ManualClock clock;
        // The clock is set before the press, so every time the read-out uses comes from it.
        slider.setClock (clock.function());
        EXPECT_EQ (slider.getReadoutLevel(), 0.0f);

        press (slider);
        EXPECT_EQ (slider.getReadoutLevel(), 1.0f) << "shown as soon as the slider is grabbed";

        // Held far longer than the hold: it counts from the release.
        clock.now += 5000;
        release (slider);
        clock.advance (1499);
        EXPECT_EQ (slider.getReadoutLevel(), 1.0f) << "still fully shown just before 1.5 s after release";

        clock.advance (1);
        // The fade began at 1500 ms, so 250 ms into a 500 ms fade gives 0.5.
        clock.advance (250);
        EXPECT_NEAR (slider.getReadoutLevel(), 0.5f, 1.0e-6f) << "half way through a half-second fade";

        clock.advance (250);
        EXPECT_EQ (slider.getReadoutLevel(), 0.0f);
    }

    //==============================================================================
    // A ratio fader with its value label, as the editor sets them up.
    struct LabelledSlider
    {
        LabelledSlider()
        {
            parent.setSize (200, 400);
            parent.addAndMakeVisible (slider);
            parent.addAndMakeVisible (label);
            slider.setSliderStyle (juce::Slider::LinearVertical);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setSliderSnapsToMousePosition (false);
            slider.setRange (0.0, 7.0, 1.0);
            slider.setValue (2.0, juce::dontSendNotification);
            slider.setBounds (0, 0, 48, 272);
            label.setBounds (0, 280, 64, 24);
            label.setJustificationType (juce::Justification::centred);

            slider.valueToText = SliderValueText::ratioText;
            slider.textToValue = SliderValueText::parseRatio;
            slider.setShowValueOverlay (false);
            slider.setLabelTimings (50, 50, 50, 50);
            slider.setValueLabel (&label);
        }

        bool showsFully (const juce::String& text) const
        {
            // Both exact text and full alpha, so a label part-way through a fade does not count.
            return label.getText() == text && label.getAlpha() == 1.0f;
        }

        // The label shows the current value's text and the read-out is at full level.
        bool showsValue() { return showsFully (slider.getTextFromValue (slider.getValue())) && slider.getReadoutLevel() == 1.0f; }
        // The caption is back and the read-out level is 0.
        bool showsCaption() const { return showsFully ("RATIO") && slider.getReadoutLevel() == 0.0f; }

        juce::Component parent;
        InteractiveSlider slider;
        juce::Label label { {}, "RATIO" };
    };

    // The value reaches the label after the press, follows the value at once while shown, and
    // stays while the mouse is held and for 1.5 s after release. Only then does the caption
    // return.
    TEST (InteractiveSliderValueLabel, ShowsTheValueWhileHeldAndForTheHoldThenTheCaptionReturns)
    {
        LabelledSlider f;
        ManualClock clock;
        f.slider.setClock (clock.function());
        ASSERT_TRUE (f.showsCaption());

        press (f.slider);
        ASSERT_TRUE (clock.advanceUntil ([&]
                                         { return f.showsValue(); }));
        EXPECT_EQ (f.label.getText(), "4:1");

        // Moves while the value is on show reach the label at once.
        f.slider.setValue (4.0, juce::sendNotificationSync);
        EXPECT_EQ (f.label.getText(), "8:1");

        clock.advance (5000);
        EXPECT_TRUE (f.showsValue()) << "held as long as the mouse is down";

        release (f.slider);
        const auto releasedAt = clock.now;
        clock.advance (1499);
        EXPECT_TRUE (f.showsValue()) << "kept for the hold after release";

        ASSERT_TRUE (clock.advanceUntil ([&]
                                         { return f.label.getText() == "RATIO"; }));
        // 1550 ms is the 1500 ms hold plus the label's 50 ms fade.
        EXPECT_GE (clock.now - releasedAt, 1550u) << "the value fades out before the caption comes";
        ASSERT_TRUE (clock.advanceUntil ([&]
                                         { return f.showsCaption(); }));
    }

    // A second grab 700 ms into the hold keeps the value lit: 30 ticks of 40 ms cover 1200 ms,
    // reaching 1.9 s after the first release, with no dimming. The next release starts a fresh
    // hold.
    TEST (InteractiveSliderValueLabel, GrabbingAgainDuringTheHoldKeepsTheValueWithoutANewFade)
    {
        LabelledSlider f;
        ManualClock clock;
        f.slider.setClock (clock.function());
        press (f.slider);
        ASSERT_TRUE (clock.advanceUntil ([&]
                                         { return f.showsValue(); }));
        release (f.slider);
        clock.advance (700);

        press (f.slider);
        EXPECT_TRUE (f.showsValue());

        // Watch every tick for 1.2 s: the label never dims.
        auto lowestAlpha = 1.0f;

        for (int tick = 0; tick < 30; ++tick)
        {
            clock.advance (40);
            lowestAlpha = std::min (lowestAlpha, f.label.getAlpha());
        }

        // The alpha sampled on every tick must never have fallen below 1.
        EXPECT_EQ (lowestAlpha, 1.0f);
        EXPECT_TRUE (f.showsValue()) << "held: 1.9 s after the first release, but the mouse is down again";

        // The hold counts from the second release.
        release (f.slider);
        const auto releasedAt = clock.now;
        clock.advance (1499);
        EXPECT_TRUE (f.showsValue());
        ASSERT_TRUE (clock.advanceUntil ([&]
                                         { return f.label.getText() == "RATIO"; }));
        EXPECT_GE (clock.now - releasedAt, 1550u);
    }

    // Value changes with no grab, whether notified synchronously or followed by delivered
    // messages, never start a read-out, and text put into the label by other code is not
    // overwritten.
    TEST (InteractiveSliderValueLabel, ChangesWhileTheCaptionShowsLeaveTheLabelAlone)
    {
        LabelledSlider f;

        f.slider.setValue (7.0, juce::sendNotificationSync);
        EXPECT_TRUE (f.showsCaption());

        tolo::deliverPendingMessages();
        EXPECT_TRUE (f.showsCaption()) << "nothing starts a read-out later either";

        // Text the label was given by someone else stays too.
        f.label.setText ("SMASH", juce::dontSendNotification);
        f.slider.setValue (3.0, juce::sendNotificationSync);
        EXPECT_EQ (f.label.getText(), "SMASH");
    }

    // A label deleted while attached must not be used afterwards. The read-out winds down to 0,
    // and a double-click opens an entry inside the slider instead of in the label.
    TEST (InteractiveSliderValueLabel, ADeletedLabelLeavesASliderWithoutOne)
    {
        juce::Component parent;
        parent.setSize (200, 400);
        InteractiveSlider slider;
        auto label = std::make_unique<juce::Label> ("", "THRESH");
        parent.addAndMakeVisible (slider);
        parent.addAndMakeVisible (*label);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (-60.0, 0.0, 0.0);
        slider.setBounds (0, 0, 80, 352);
        slider.setShowValueOverlay (false);
        slider.setValueLabel (label.get());

        press (slider);
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return slider.getReadoutLevel() == 1.0f; },
                                                1000));
        // Deleted while the read-out is at full level, so the slider must drop the label while it
        // is in use.
        label.reset();

        // The running read-out winds down instead of reaching for the deleted label...
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return slider.getReadoutLevel() == 0.0f; },
                                                1000));
        release (slider);

        // ...and a double-click opens the entry over the slider.
        doubleClick (slider);
        const auto children = slider.getChildren();
        EXPECT_TRUE (std::any_of (children.begin(), children.end(),
                                  [] (auto* c)
                                  { return dynamic_cast<InteractiveSlider::InlineEditLabel*> (c) != nullptr; }));
        // The entry is closed before the slider goes out of scope.
        slider.closeInlineEditor();
    }

    //==============================================================================
    // An Attack knob bound to the processor's parameter, as the editor binds it, with or
    // without a value label. Every notification the slider sends is counted.
    class EditRig : private juce::Slider::Listener
    {
    public:
        explicit EditRig (bool withValueLabel) : labelled (withValueLabel)
        {
            attack.setValueNotifyingHost (attack.convertTo0to1 (10.0f));

            parent.setSize (300, 300);
            parent.addAndMakeVisible (slider);
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setBounds (48, 48, 112, 112);
            slider.setFontSize (26.0f);
            slider.setJost (true);
            // The attachment pulls the parameter's 10 into the slider. This happens before the
            // listener and onValueChange are added, so that sync is not counted.
            attachment = std::make_unique<juce::SliderParameterAttachment> (attack, slider);

            if (withValueLabel)
            {
                parent.addAndMakeVisible (label);
                label.setBounds (40, 170, 128, 32);
                slider.setShowValueOverlay (false);
                slider.setValueLabel (&label);
            }

            slider.addListener (this);
            slider.onValueChange = [this]
            { ++valueChangeCalls; };
        }

        // The rig is its own listener, so it unregisters before the slider it listens to goes
        // away.
        ~EditRig() override
        {
            slider.removeListener (this);
        }

        /** The label holding the text entry: the value label, or the one shown over the slider. */
        juce::Label* entryLabel()
        {
            if (labelled)
                return &label;

            for (auto* child : slider.getChildren())
                if (auto* inline_ = dynamic_cast<InteractiveSlider::InlineEditLabel*> (child))
                    return inline_;

            return nullptr;
        }

        juce::TextEditor* entry()
        {
            auto* l = entryLabel();
            // getCurrentTextEditor is null when no entry is open, which is what closed() relies
            // on.
            return l != nullptr ? l->getCurrentTextEditor() : nullptr;
        }

        /** Double-clicks the knob and types into the entry that opens (nullptr when none does). */
        juce::TextEditor* open (const juce::String& typed)
        {
            doubleClick (slider);
            auto* editor = entry();

            if (editor != nullptr)
                editor->setText (typed, false);

            return editor;
        }

        bool closed() { return entry() == nullptr; }
        // The parameter's value in its own units, converted from the normalised 0..1 value.
        float parameter() { return attack.convertFrom0to1 (attack.getValue()); }

        const bool labelled;
        ToloAudioProcessor processor;
        // A reference into the processor's state. It is declared after processor, so it is bound
        // once the processor exists.
        juce::RangedAudioParameter& attack = *processor.getValueTreeState().getParameter (tolo::ParamID::attack);
        juce::Component parent;
        InteractiveSlider slider;
        juce::Label label { {}, "ATTACK" };
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
        int listenerCalls = 0, valueChangeCalls = 0;

    private:
        void sliderValueChanged (juce::Slider*) override { ++listenerCalls; }
    };

    // Attack moves in steps of 0.01 stored as a float.
    constexpr double valueTolerance = 1.0e-4;

    enum class Answer
    {
        returnKey,
        escapeKey,
        focusLoss
    };

    // The three ways an entry can end. Loss of focus is delivered as if caused by a mouse click.
    void answer (juce::TextEditor& editor, Answer a)
    {
        switch (a)
        {
            case Answer::returnKey: editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
            case Answer::escapeKey: editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Answer::focusLoss: editor.focusLost (juce::Component::focusChangedByMouseClick); break;
        }
    }

    TEST (InteractiveSliderEditing, ReturnAppliesANumberAndEverythingElsePutsThePreviousValueBackSilently)
    {
        struct Case
        {
            const char* what;
            const char* typed;
            Answer answer;
            double value;
            bool notified;
        };
        // "80" is held to 50, the top of the attack range. The default parser refuses "25ms" and
        // empty text, so they behave like Escape and focus loss: the value goes back to 10 and
        // nothing is notified.
        const Case cases[] = {
            { "Return with a number", "25", Answer::returnKey, 25.0, true },
            { "Return with a number out of range", "80", Answer::returnKey, 50.0, true },
            { "Return with refused text", "25ms", Answer::returnKey, 10.0, false },
            { "Return with nothing typed", "", Answer::returnKey, 10.0, false },
            { "Escape", "25", Answer::escapeKey, 10.0, false },
            { "loss of focus", "25", Answer::focusLoss, 10.0, false },
        };

        // Each case runs with the entry in the value label and with the entry opened over the
        // knob.
        for (const auto withValueLabel : { false, true })
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (c.what) + (withValueLabel ? ", in the value label" : ", over the knob"));

                EditRig rig (withValueLabel);
                auto* editor = rig.open (c.typed);
                ASSERT_NE (editor, nullptr) << "no text entry opened";
                answer (*editor, c.answer);
                // Closing may happen on a later message, so the loop runs for up to 2 s.
                ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                        { return rig.closed(); },
                                                        2000))
                    << "the entry stayed open";

                EXPECT_NEAR (rig.slider.getValue(), c.value, valueTolerance);
                EXPECT_NEAR (rig.parameter(), c.value, valueTolerance) << "the parameter follows the slider";
                // Exactly one call each: an applied value must not be notified twice.
                EXPECT_EQ (rig.listenerCalls, c.notified ? 1 : 0);
                EXPECT_EQ (rig.valueChangeCalls, c.notified ? 1 : 0);

                // Afterwards the value is on show, as after a release.
                EXPECT_EQ (rig.slider.getReadoutLevel(), 1.0f);

                if (withValueLabel)
                    EXPECT_EQ (rig.label.getText(), rig.slider.getTextFromValue (rig.slider.getValue())) << "not the typed text";
                else
                    EXPECT_EQ (rig.entryLabel(), nullptr) << "the entry is taken off the knob";
            }
        }
    }

    // After one entry is applied, further entries are opened through label.showEditor() rather
    // than a double-click. Escape there must not apply the earlier "25" again, and Return must
    // apply only the "33" typed there.
    TEST (InteractiveSliderEditing, AnEntryOpenedOnTheLabelItselfAppliesOnlyWhatIsTypedInIt)
    {
        EditRig rig (true);

        auto* first = rig.open ("25");
        ASSERT_NE (first, nullptr);
        answer (*first, Answer::returnKey);
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return rig.closed(); },
                                                2000));
        ASSERT_NEAR (rig.slider.getValue(), 25.0, valueTolerance);

        // The host puts the parameter back to 10, and the attachment carries that to the slider.
        rig.attack.setValueNotifyingHost (rig.attack.convertTo0to1 (10.0f));
        ASSERT_NEAR (rig.slider.getValue(), 10.0, valueTolerance);
        // Zeroed so that only notifications from this point on count.
        rig.listenerCalls = 0;

        // Escape in an entry opened on the label: the earlier "25" is not applied again.
        rig.label.showEditor();
        ASSERT_NE (rig.entry(), nullptr);
        answer (*rig.entry(), Answer::escapeKey);
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return rig.closed(); },
                                                2000));
        EXPECT_NEAR (rig.slider.getValue(), 10.0, valueTolerance);
        EXPECT_EQ (rig.listenerCalls, 0);

        // Return in one applies what was typed there.
        rig.label.showEditor();
        ASSERT_NE (rig.entry(), nullptr);
        rig.entry()->setText ("33", false);
        answer (*rig.entry(), Answer::returnKey);
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return rig.closed(); },
                                                2000));
        EXPECT_NEAR (rig.slider.getValue(), 33.0, valueTolerance);
        EXPECT_NEAR (rig.parameter(), 33.0, valueTolerance);
        EXPECT_EQ (rig.listenerCalls, 1);
    }

    // Neither the read-out's timing nor parameter automation may close the value label's entry or
    // change the typed text. Closing it afterwards brings back the "ATTACK" caption at full alpha
    // and keeps the automated value.
    TEST (InteractiveSliderEditing, TheValueLabelStaysOpenAndVisibleWhileTyping)
    {
        EditRig rig (true);
        auto* editor = rig.open ("2");
        ASSERT_NE (editor, nullptr);

        // Longer than the whole read-out takes after a release.
        ManualClock clock;
        rig.slider.setClock (clock.function());
        // The clock jumps 2500 ms, past the 1.5 s hold and the 0.5 s fade, before pending messages
        // run.
        clock.now += 2500;
        tolo::deliverPendingMessages();
        ASSERT_EQ (rig.entry(), editor) << "the read-out closed the entry";
        EXPECT_EQ (rig.label.getAlpha(), 1.0f);

        rig.attack.setValueNotifyingHost (rig.attack.convertTo0to1 (20.0f));
        EXPECT_EQ (rig.entry(), editor) << "automation closed the entry";
        EXPECT_EQ (editor->getText(), "2");

        rig.slider.closeInlineEditor();
        EXPECT_TRUE (rig.closed());
        EXPECT_EQ (rig.label.getText(), "ATTACK");
        EXPECT_EQ (rig.label.getAlpha(), 1.0f);
        EXPECT_NEAR (rig.slider.getValue(), 20.0, valueTolerance);
    }

    // The caption's entry has no box of its own, so its selection must show by itself.
    TEST (InteractiveSliderEditing, SelectedTextInTheCaptionsEntryIsVisible)
    {
        // The selection is checked by comparing snapshots of the entry with no selection and with
        // characters 0..4 selected.
        EditRig rig (true);
        auto* editor = rig.open ("12.5");
        ASSERT_NE (editor, nullptr);

        // Each call changes the editor's selection before snapshotting, so the plain picture must
        // be taken first.
        const auto picture = [editor] (juce::Range<int> selection)
        {
            editor->setHighlightedRegion (selection);
            return editor->createComponentSnapshot (editor->getLocalBounds());
        };
        const auto plain = picture ({}), selected = picture ({ 0, 4 });

        int changedPixels = 0;

        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                changedPixels += plain.getPixelAt (x, y) != selected.getPixelAt (x, y) ? 1 : 0;

        // More changed pixels than one row's width, so more than a line's worth of pixels must
        // differ.
        EXPECT_GT (changedPixels, plain.getWidth()) << "the selection draws nothing";
        rig.slider.closeInlineEditor();
    }

    // Unlike Return or Escape, which leave the read-out at full level, closeInlineEditor drops the
    // entry with the read-out at 0, the value still 10 and no notification.
    TEST (InteractiveSliderEditing, CloseInlineEditorDropsTheEntryWithoutApplyingIt)
    {
        EditRig rig (false);
        ASSERT_NE (rig.open ("25"), nullptr);

        rig.slider.closeInlineEditor();
        EXPECT_EQ (rig.entryLabel(), nullptr);
        EXPECT_EQ (rig.slider.getReadoutLevel(), 0.0f);
        EXPECT_NEAR (rig.slider.getValue(), 10.0, valueTolerance);
        EXPECT_EQ (rig.listenerCalls, 0);
    }

    // Each rig gets its own clock, so each entry's 15 s idle limit is measured separately. The
    // label's first entry is ended by Escape and a new one opened 2 s later, so a leftover timer
    // from the first would fire 13 s into the second.
    TEST (InteractiveSliderEditing, AnEntryLeftAloneForFifteenSecondsIsCancelledSilently)
    {
        EditRig overKnob (false), inLabel (true);
        ManualClock overKnobClock, inLabelClock;
        overKnob.slider.setClock (overKnobClock.function());
        inLabel.slider.setClock (inLabelClock.function());

        // An entry in the label that closed at once: its 15 s timer must not cut the next entry short.
        auto* abandoned = inLabel.open ("40");
        ASSERT_NE (abandoned, nullptr);
        answer (*abandoned, Answer::escapeKey);
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return inLabel.closed(); },
                                                2000));

        inLabelClock.advance (2000);
        ASSERT_NE (overKnob.open ("25"), nullptr);
        ASSERT_NE (inLabel.open ("25"), nullptr);

        overKnobClock.advance (14999);
        EXPECT_FALSE (overKnob.closed()) << "cancelled before 15 s";
        // One more millisecond reaches 15 s. The loop then runs until a timer sees it and the
        // entry closes.
        overKnobClock.now += 1;
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return overKnob.closed(); }));

        // 15 s after the first entry in the label opened, but not after the second.
        inLabelClock.advance (14999);
        EXPECT_FALSE (inLabel.closed()) << "cancelled by the timer of the earlier entry";
        inLabelClock.now += 1;
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return inLabel.closed(); }));

        // A cancelled entry leaves both the slider and the parameter at 10, with no notification
        // of either kind.
        for (auto* rig : { &overKnob, &inLabel })
        {
            EXPECT_NEAR (rig->slider.getValue(), 10.0, valueTolerance);
            EXPECT_NEAR (rig->parameter(), 10.0, valueTolerance);
            EXPECT_EQ (rig->listenerCalls, 0);
            EXPECT_EQ (rig->valueChangeCalls, 0);
        }
    }
}
