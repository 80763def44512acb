/*
 * Tests the sidechain high-pass control: first the pure helpers that turn a frequency into text, a
 * stored step and a colour, then the control wired to a real ToloAudioProcessor parameter by
 * ScHpfAttachment and fed synthetic mouse events. The fixture listens to the parameter and counts
 * gesture starts, gesture ends and writes made outside a gesture. Each input test therefore checks
 * both the resulting frequency and that the change came inside exactly one gesture. Changes made
 * elsewhere reach the control only once the message loop is pumped.
 */
#include "core/ParameterIDs.h"
#include "core/SidechainHpfCoding.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "editor/ScHpfAttachment.h"
#include "editor/ScHpfControl.h"
#include "plugin/ToloAudioProcessor.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
    TEST (ScHpfLook, TextShowsOffOrTheWholeHertz)
    {
        struct Case
        {
            float hz;
            const char* text;
        };
        // Anything under 10 Hz reads OFF; from 10 Hz up the text is whole hertz, so 120.4 shows as
        // 120.
        const Case cases[] = {
            { 0.0f, "SC HPF: OFF" },
            { 9.9f, "SC HPF: OFF" },
            { 10.0f, "SC HPF: 10hz" },
            { 100.0f, "SC HPF: 100hz" },
            { 120.4f, "SC HPF: 120hz" },
            { 250.0f, "SC HPF: 250hz" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (ScHpfControl::textFor (c.hz), juce::String (c.text)) << c.hz;
    }

    // A frequency means the same stored value however it comes in: dragged or wheeled to it, or
    // typed into a host's field or the renderer. Just below 10 Hz is where they used to part.
    TEST (ScHpfLook, DraggedAndTypedFrequenciesAreStoredByOneRule)
    {
        using namespace tolo::SidechainHpfCoding;
        const struct
        {
            float hz, stored;
        } cases[] { { 9.4f, 0.0f }, { 9.5f, 0.0f }, { 9.6f, 0.0f }, { 9.99f, 0.0f }, { 10.0f, 10.0f }, { 10.4f, 10.0f }, { 10.6f, 11.0f }, { 120.0f, 120.0f }, { 249.6f, 250.0f }, { 400.0f, 250.0f }, { -5.0f, 0.0f } };

        for (const auto& c : cases)
        {
            EXPECT_EQ (ScHpfControl::quantise (c.hz), c.stored) << "dragged to " << c.hz;
            // The typed path parses text with its unit through textToValue and reads the stored
            // value back as hertz, and must land on the same figure as quantise.
            EXPECT_EQ (hzForValue (textToValue (juce::String (c.hz) + " Hz")), c.stored) << "typed " << c.hz;
        }
    }

    TEST (ScHpfLook, ColourShowsWhetherTheFilterIsOnAndWhetherTheMouseIsOverIt)
    {
        EXPECT_EQ (ScHpfControl::colourFor (false, false), Palette::dark);
        EXPECT_EQ (ScHpfControl::colourFor (false, true), Palette::darkHover);
        EXPECT_EQ (ScHpfControl::colourFor (true, false), Palette::green);
        EXPECT_EQ (ScHpfControl::colourFor (true, true), Palette::greenHover);
    }

    //==============================================================================
    // The control driven with real mouse events, bound to a processor's sidechain high-pass
    // parameter by its attachment. A listener on the parameter notes the gestures and any
    // write made outside one.
    class ScHpfControlInput : public ::testing::Test,
                              private juce::AudioProcessorParameter::Listener
    {
    protected:
        ScHpfControlInput()
        {
            // The control gets a 128 x 32 area, so the press point (60, 16) lies within it.
            control.setBounds (48, 184, 128, 32);
            parameter.addListener (this);
        }

        ~ScHpfControlInput() override
        {
            parameter.removeListener (this);
        }

        /** Sets the stored index as a host would, then starts counting afresh. */
        void setIndex (int index)
        {
            // Judging by the cases, stored index 0 is off and index n above it is n + 9 Hz (1 is
            // 10 Hz, 91 is 100 Hz, 241 is 250 Hz). The counters are cleared after this write so
            // the host-style change is not counted against the control.
            parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
            gestureStarts = gestureEnds = writesOutsideGestures = 0;
        }

        float hz() const
        {
            return tolo::SidechainHpfCoding::hzForValue (parameter.convertFrom0to1 (parameter.getValue()));
        }

        juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
        {
            // Every event records pressAt as the press position and is marked as dragged whenever
            // its position differs from it.
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &control, &control, juce::Time::getCurrentTime(), pressAt, juce::Time::getCurrentTime(), clicks,
                     position != pressAt };
        }

        void press() { control.mouseDown (event (pressAt)); }
        void dragBy (int dx, int dy, bool shift = false)
        {
            // Offsets are measured from the press point, not from the previous move, so each Move
            // gives the total travel so far.
            control.mouseDrag (event (pressAt + juce::Point<float> ((float) dx, (float) dy),
                                      shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys()));
        }
        void release() { control.mouseUp (event (pressAt)); }

        void wheel (float deltaX, float deltaY)
        {
            juce::MouseWheelDetails details {};
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            control.mouseWheelMove (event (pressAt), details);
        }

        int gestureStarts = 0, gestureEnds = 0, writesOutsideGestures = 0;
        bool inGesture = false;
        const juce::Point<float> pressAt { 60.0f, 16.0f };
        // Members are built in declaration order: the processor before the parameter reference
        // into it, and the control and parameter before the attachment that links them; they are
        // destroyed in reverse, after the destructor body has removed the listener.
        ToloAudioProcessor processor;
        juce::RangedAudioParameter& parameter = *processor.getValueTreeState().getParameter (tolo::ParamID::sidechainHpf);
        ScHpfControl control;
        ScHpfAttachment attachment { control, parameter };

    private:
        void parameterValueChanged (int, float) override
        {
            // Any value change while no gesture is open counts as a write outside a gesture.
            if (! inGesture)
                ++writesOutsideGestures;
        }

        void parameterGestureChanged (int, bool starting) override
        {
            inGesture = starting;
            ++(starting ? gestureStarts : gestureEnds);
        }
    };

    TEST_F (ScHpfControlInput, DragMovesFromThePressPositionRightOrUpRaisingTheFrequency)
    {
        struct Move
        {
            int dx, dy;
            bool shift;
            float hz;
        };
        struct Case
        {
            const char* what;
            int startIndex;
            std::vector<Move> moves;
        };
        // The cases fit 0.4 Hz per pixel of rightward plus upward travel, half that with Shift,
        // counting from 10 Hz when starting off: 25 px up gives 20 Hz, 1 px down gives 9.6 which
        // is off, 100 px right from 100 Hz gives 140, 238 px down gives 4.8 which is off and then
        // 100 px down gives 60, and 500 px right would be 300 but stops at 250.
        const Case cases[] = {
            { "from off, 1 px up", 0, { { 0, -1, false, 10.0f } } },
            { "from off, 25 px up", 0, { { 0, -25, false, 20.0f } } },
            { "from off, 50 px up with Shift", 0, { { 0, -50, true, 20.0f } } },
            { "from off, back to the press", 0, { { 0, -25, false, 20.0f }, { 0, 0, false, 10.0f } } },
            { "from off, below the press", 0, { { 0, 1, false, 0.0f } } },
            { "from 100 Hz, 100 px right", 91, { { 100, 0, false, 140.0f } } },
            { "from 100 Hz, down to off and back", 91, { { 0, 238, false, 0.0f }, { 0, 100, false, 60.0f } } },
            { "from 100 Hz, diagonal", 91, { { 10, -15, false, 110.0f } } },
            { "limited to 250 Hz", 91, { { 500, 0, false, 250.0f } } },
        };

        for (const auto& c : cases)
        {
            setIndex (c.startIndex);

            press();
            EXPECT_TRUE (control.isDragging());
            for (const auto& m : c.moves)
            {
                dragBy (m.dx, m.dy, m.shift);
                EXPECT_FLOAT_EQ (hz(), m.hz) << c.what << " (" << m.dx << ", " << m.dy << ")";
            }
            release();

            EXPECT_FALSE (control.isDragging());
            // However many moves there are, one press and release must make exactly one gesture
            // and no write outside it.
            EXPECT_EQ (gestureStarts, 1) << c.what;
            EXPECT_EQ (gestureEnds, 1) << c.what;
            EXPECT_EQ (writesOutsideGestures, 0) << c.what;
        }
    }

    TEST_F (ScHpfControlInput, EachWheelStepMovesOneHertzAsItsOwnGesture)
    {
        struct Case
        {
            const char* what;
            int startIndex;
            float deltaX, deltaY;
            float hz;
        };
        // One wheel event moves exactly 1 Hz whatever its size (0.1 and 0.5 both step once); from
        // off the first step up goes to 11 Hz, a step down at 10 Hz turns the filter off, and a
        // positive sideways delta counts as a step down.
        const Case cases[] = {
            { "up from off gives 11 Hz, not 10", 0, 0.0f, 0.1f, 11.0f },
            { "down at 10 Hz turns it off", 1, 0.0f, -0.1f, 0.0f },
            { "down while off stays off", 0, 0.0f, -0.1f, 0.0f },
            { "up from 100 Hz", 91, 0.0f, 0.5f, 101.0f },
            { "sideways counts as down", 91, 0.3f, 0.0f, 99.0f },
            { "up at the top stays at 250 Hz", 241, 0.0f, 0.1f, 250.0f },
        };

        for (const auto& c : cases)
        {
            setIndex (c.startIndex);
            wheel (c.deltaX, c.deltaY);
            EXPECT_FLOAT_EQ (hz(), c.hz) << c.what;
            EXPECT_EQ (gestureStarts, 1) << c.what;
            EXPECT_EQ (gestureEnds, 1) << c.what;
            EXPECT_EQ (writesOutsideGestures, 0) << c.what;
        }
    }

    TEST_F (ScHpfControlInput, DoubleClickTurnsTheFilterOffInOneGesture)
    {
        setIndex (91);
        // The event carries a click count of 2, as a real double-click would.
        control.mouseDoubleClick (event (pressAt, {}, 2));
        EXPECT_FLOAT_EQ (hz(), 0.0f);
        EXPECT_EQ (gestureStarts, 1);
        EXPECT_EQ (gestureEnds, 1);
        EXPECT_EQ (writesOutsideGestures, 0);
    }

    TEST_F (ScHpfControlInput, ChangesFromElsewhereReachTheControlOnTheMessageThreadAndCrossFadeItsText)
    {
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: OFF"));
        EXPECT_EQ (control.getDisplayedColour(), Palette::dark);
        EXPECT_FALSE (control.isCrossFading());

        // Automation arrives on another thread; the control hears of it on the message thread.
        std::thread automation ([this]
                                { parameter.setValueNotifyingHost (parameter.convertTo0to1 (1.0f)); });
        // Joining makes sure the write from the other thread, which sets index 1 (10 Hz), has
        // happened, yet the text is still OFF because the control updates only on the message
        // thread.
        automation.join();
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: OFF")) << "changed off the message thread";

        // Pumping the message loop delivers the change; the old text is kept as the previous one
        // while the new one fades in.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([this]
                                                { return control.getCurrentText() == "SC HPF: 10hz"; }))
            << "the change never reached the control";
        EXPECT_EQ (control.getPreviousText(), juce::String ("SC HPF: OFF"));
        EXPECT_TRUE (control.isCrossFading());

        // A wheel step during the cross-fade makes the current text the previous one and starts
        // the fade again, so progress is below 1 again.
        wheel (0.0f, 0.1f);
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: 11hz"));
        EXPECT_EQ (control.getPreviousText(), juce::String ("SC HPF: 10hz"));
        EXPECT_LT (control.getTextProgress(), 1.0f);

        // Once the 150 ms are over only the new text is left and the control stops animating.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([this]
                                                { return ! control.isCrossFading(); }))
            << "the cross-fade never ended";
        EXPECT_FLOAT_EQ (control.getTextProgress(), 1.0f);
        EXPECT_TRUE (control.getPreviousText().isEmpty());
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: 11hz"));
        // Green, because the filter is on at 11 Hz and no mouse has entered the control.
        EXPECT_EQ (control.getDisplayedColour(), Palette::green);

        // Idle, it stays as it is.
        tolo::runMessageLoop (5 * EditorMetrics::frameIntervalMs);
        EXPECT_FALSE (control.isCrossFading());
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: 11hz"));
        EXPECT_EQ (control.getDisplayedColour(), Palette::green);
    }

    TEST (ScHpfControlWithoutCallbacks, ShowsOffAndIgnoresInput)
    {
        ScHpfControl control;
        // With all four callbacks empty the control has nothing to read or write, so the wheel and
        // the double-click must leave it at OFF with no cross-fade.
        control.setCallbacks ({}, {}, {}, {});
        control.setBounds (0, 0, 128, 32);

        juce::MouseWheelDetails details {};
        details.deltaY = 1.0f;
        const juce::Point<float> p (5.0f, 5.0f);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &control, &control, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
        control.mouseWheelMove (e, details);
        control.mouseDoubleClick (e);

        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: OFF"));
        EXPECT_EQ (control.getDisplayedColour(), Palette::dark);
        EXPECT_FALSE (control.isCrossFading());
    }
}

namespace
{
    // It looks like a button but is dragged: arrows at its ends and a sideways pointer say so.
    TEST (ScHpfLook, ArrowsAndThePointerSayThatItIsDragged)
    {
        ScHpfControl control;
        control.setSize (128, 32);
        EXPECT_EQ (control.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

        const auto picture = control.createComponentSnapshot (control.getLocalBounds());
        // The snapshot is sampled along its middle row: columns 9 and 118, near each end of the
        // 128 px width, must be lighter by more than 0.1 than columns 20 and 107 further in.
        const auto brightness = [&picture] (int x)
        { return picture.getPixelAt (x, picture.getHeight() / 2).getBrightness(); };

        // Lighter than the pill at both ends, where the text never reaches.
        EXPECT_GT (brightness (9), brightness (20) + 0.1f) << "no arrow on the left";
        EXPECT_GT (brightness (118), brightness (107) + 0.1f) << "no arrow on the right";
    }
}
