#include "editor/ScHpfControl.h"
#include "editor/ScHpfParameterLink.h"
#include "core/ToloAudioProcessor.h"
#include "support/ScopedTestHome.h"

#include <gtest/gtest.h>

namespace
{
    TEST (ScHpfCoding, IndexZeroIsOffAndIndexIIsIPlusNineHertz)
    {
        struct Case { float raw; float hz; const char* text; };
        const Case cases[] = {
            { 0.0f, 0.0f, "SC HPF: OFF" },
            { 0.4f, 0.0f, "SC HPF: OFF" },
            { -3.0f, 0.0f, "SC HPF: OFF" },
            { 1.0f, 10.0f, "SC HPF: 10hz" },
            { 91.0f, 100.0f, "SC HPF: 100hz" },
            { 241.0f, 250.0f, "SC HPF: 250hz" },
            { 300.0f, 250.0f, "SC HPF: 250hz" },
        };

        for (const auto& c : cases)
        {
            EXPECT_FLOAT_EQ (ScHpfParameterLink::hzFromIndex (c.raw), c.hz) << c.raw;
            EXPECT_EQ (ScHpfControl::textFor (ScHpfParameterLink::hzFromIndex (c.raw)), juce::String (c.text)) << c.raw;
        }

        struct Back { float hz; int index; };
        for (const auto& b : { Back { 0.0f, 0 }, Back { 9.9f, 0 }, Back { 10.0f, 1 }, Back { 11.0f, 2 },
                               Back { 140.0f, 131 }, Back { 250.0f, 241 }, Back { 300.0f, 241 } })
            EXPECT_EQ (ScHpfParameterLink::indexFromHz (b.hz), b.index) << b.hz;
    }

    TEST (ScHpfLook, ColourShowsWhetherTheFilterIsOnAndWhetherTheMouseIsOverIt)
    {
        EXPECT_EQ (ScHpfControl::colourFor (false, false), juce::Colour (0xff2d2d2d));
        EXPECT_EQ (ScHpfControl::colourFor (false, true), juce::Colour (0xff4c4c4c));
        EXPECT_EQ (ScHpfControl::colourFor (true, false), juce::Colour (0xff21833c));
        EXPECT_EQ (ScHpfControl::colourFor (true, true), juce::Colour (0xff519d6a));
    }

    //==============================================================================
    // The control driven with real mouse events, connected to a processor's "HPF_SC".
    class ScHpfControlInput : public ::testing::Test,
                              private juce::AudioProcessorParameter::Listener
    {
    protected:
        ScHpfControlInput()
        {
            control.setBounds (48, 184, 128, 32);
            ScHpfParameterLink::connect (control, processor.getValueTreeState());
            parameter()->addListener (this);
        }

        ~ScHpfControlInput() override
        {
            parameter()->removeListener (this);
        }

        juce::RangedAudioParameter* parameter()
        {
            return processor.getValueTreeState().getParameter ("HPF_SC");
        }

        void setIndex (int index)
        {
            parameter()->setValueNotifyingHost (parameter()->convertTo0to1 ((float) index));
        }

        float hz()
        {
            return ScHpfParameterLink::hzFromIndex (processor.getValueTreeState().getRawParameterValue ("HPF_SC")->load());
        }

        juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &control, &control, juce::Time::getCurrentTime(), pressAt, juce::Time::getCurrentTime(), clicks,
                     position != pressAt };
        }

        void press()                                     { control.mouseDown (event (pressAt)); }
        void dragBy (int dx, int dy, bool shift = false)
        {
            control.mouseDrag (event (pressAt + juce::Point<float> ((float) dx, (float) dy),
                                      shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys()));
        }
        void release()                                   { control.mouseUp (event (pressAt)); }

        void wheel (float deltaX, float deltaY)
        {
            juce::MouseWheelDetails details {};
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            control.mouseWheelMove (event (pressAt), details);
        }

        int gestureStarts = 0, gestureEnds = 0;
        const juce::Point<float> pressAt { 60.0f, 16.0f };
        tolo::test::ScopedHomeFolder home;
        ToloAudioProcessor processor;
        ScHpfControl control;

    private:
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureStarts : gestureEnds); }
    };

    TEST_F (ScHpfControlInput, DragMovesFromThePressPositionRightOrUpRaisingTheFrequency)
    {
        struct Move { int dx, dy; bool shift; float hz; };
        struct Case { const char* what; int startIndex; std::vector<Move> moves; };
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
            gestureStarts = gestureEnds = 0;

            press();
            EXPECT_TRUE (control.isDragging());
            for (const auto& m : c.moves)
            {
                dragBy (m.dx, m.dy, m.shift);
                EXPECT_FLOAT_EQ (hz(), m.hz) << c.what << " (" << m.dx << ", " << m.dy << ")";
            }
            release();

            EXPECT_FALSE (control.isDragging());
            EXPECT_EQ (gestureStarts, 1) << c.what;
            EXPECT_EQ (gestureEnds, 1) << c.what;
        }
    }

    TEST_F (ScHpfControlInput, EachWheelStepMovesOneHertzAsItsOwnGesture)
    {
        struct Case { const char* what; int startIndex; float deltaX, deltaY; float hz; };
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
            gestureStarts = gestureEnds = 0;
            wheel (c.deltaX, c.deltaY);
            EXPECT_FLOAT_EQ (hz(), c.hz) << c.what;
            EXPECT_EQ (gestureStarts, 1) << c.what;
            EXPECT_EQ (gestureEnds, 1) << c.what;
        }
    }

    TEST_F (ScHpfControlInput, DoubleClickTurnsTheFilterOffInOneGesture)
    {
        setIndex (91);
        gestureStarts = gestureEnds = 0;
        control.mouseDoubleClick (event (pressAt, {}, 2));
        EXPECT_FLOAT_EQ (hz(), 0.0f);
        EXPECT_EQ (gestureStarts, 1);
        EXPECT_EQ (gestureEnds, 1);
    }

    TEST_F (ScHpfControlInput, ChangesFromElsewhereCrossFadeTheTextFromTheOldToTheNew)
    {
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: OFF"));
        EXPECT_EQ (control.getDisplayedColour(), juce::Colour (0xff2d2d2d));

        // The control notices the change on its next refresh (here a mouse entering).
        setIndex (1);
        control.mouseEnter (event (pressAt));
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: 10hz"));
        EXPECT_EQ (control.getPreviousText(), juce::String ("SC HPF: OFF"));

        wheel (0.0f, 0.1f);
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: 11hz"));
        EXPECT_EQ (control.getPreviousText(), juce::String ("SC HPF: 10hz"));
        EXPECT_LT (control.getTextProgress(), 1.0f);

        // Once the 150 ms are over only the new text is left.
        juce::Thread::sleep (170);
        control.mouseExit (event (pressAt));
        EXPECT_FLOAT_EQ (control.getTextProgress(), 1.0f);
        EXPECT_TRUE (control.getPreviousText().isEmpty());
        EXPECT_EQ (control.getCurrentText(), juce::String ("SC HPF: 11hz"));
        EXPECT_EQ (control.getDisplayedColour(), juce::Colour (0xff21833c));
    }

    TEST (ScHpfControlWithoutCallbacks, ShowsOffAndIgnoresInput)
    {
        ScHpfControl control;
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
        EXPECT_EQ (control.getDisplayedColour(), juce::Colour (0xff2d2d2d));
    }
}
