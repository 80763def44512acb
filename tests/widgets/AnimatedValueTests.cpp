/*
 * Checks that AnimatedValue, and the editor widgets built on it, glide between values along a
 * linear or smoothstep curve and stop on arrival. ClockedGlide gives an AnimatedValue a clock the
 * test sets and counts the repaint callbacks. Each table step moves that clock, waits for a real
 * timer frame and checks the value shown. The widget tests instead let their glides run on JUCE's
 * millisecond counter: followGlide records each new value with a bracket of elapsed time, and
 * expectGlide checks that each value lies between the curve at both ends of its bracket. Every
 * wait runs the message loop with a timeout, so a glide that never moves or never arrives fails
 * the test rather than hanging it.
 */
#include "widgets/AnimatedValue.h"
#include "widgets/BarButton.h"
#include "editor/ModBackgroundLayer.h"
#include "editor/PanelToggleHitboxButton.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{
    using Shape = TimedRamp::Shape;

    // A glide whose clock the test sets; its frames still come from the real timer, so each
    // step moves the clock and then lets the message loop deliver the next frame.
    struct ClockedGlide
    {
        // Both callbacks capture this. The first counts each frame the value asks for; the second
        // is the clock and returns nowMs. value is declared after startMs, nowMs and frames, so
        // those are initialised before value is constructed and before its callbacks can read
        // them.
        explicit ClockedGlide (Shape shape)
            : value (
                shape, [this]
                { ++frames; },
                [this]
                { return nowMs; })
        {
        }

        /** Sets the clock to ms after startMs and waits for the frame that reads it. */
        bool frameAt (juce::uint32 ms)
        {
            // Steps give times since startMs, so 75 sets the clock to 5075. frames is sampled
            // before the loop runs, so only a frame delivered after the clock moved counts. The
            // call returns false if no frame comes within 1000 ms.
            nowMs = startMs + ms;
            const auto before = frames;
            return tolo::runMessageLoopUntil ([this, before]
                                              { return frames > before; },
                                              1000);
        }

        // The first glide of each case begins at this time, because animateTo is called before any
        // step moves the clock.
        const juce::uint32 startMs = 5000;
        juce::uint32 nowMs = startMs;
        int frames = 0;
        AnimatedValue value;
    };

    // One frame of a case: where the clock is set, the value and moving state that frame must
    // show, and an optional target set straight afterwards, which starts a fresh glide from that
    // frame's time and value.
    struct Step
    {
        juce::uint32 ms; // since the first glide began
        float expected;
        bool moving; // still gliding after this frame
        std::optional<float> newTarget = {}; // asked for right after this frame
    };

    struct GlideCase
    {
        const char* what;
        Shape shape;
        // heldTarget is what getTarget must report right after animateTo; the last two cases show
        // that targets outside 0..1 are clamped to the nearer end.
        float from, target, heldTarget;
        std::vector<Step> steps;
    };

    TEST (AnimatedValue, GlidesAlongItsShapeOver150MsFromWhereverItIsAndStopsOnArrival)
    {
        // Expected values follow t = ms / 150: linear shows t, smoothstep shows t*t*(3-2t). So 30
        // ms gives 0.2*0.2*2.6 = 0.104, and 120 ms gives 0.64*1.4 = 0.896. In the turned-back
        // cases the new glide runs from 0.5 to 1 starting at 75 ms. At 120 ms, t = 0.3 and
        // smoothstep gives 0.216, so the value is 0.5 + 0.5*0.216 = 0.608; at 150 ms both shapes
        // give 0.75.
        const GlideCase cases[] = {
            { "linear, rising", Shape::linear, 0.0f, 1.0f, 1.0f, { { 0, 0.0f, true }, { 30, 0.2f, true }, { 75, 0.5f, true }, { 150, 1.0f, false } } },
            { "linear, falling", Shape::linear, 1.0f, 0.0f, 0.0f, { { 75, 0.5f, true }, { 120, 0.2f, true }, { 150, 0.0f, false } } },
            { "linear, first frame long after the end", Shape::linear, 0.0f, 1.0f, 1.0f, { { 300, 1.0f, false } } },
            { "smoothstep, rising", Shape::smoothstep, 0.0f, 1.0f, 1.0f, { { 0, 0.0f, true }, { 30, 0.104f, true }, { 75, 0.5f, true }, { 120, 0.896f, true }, { 150, 1.0f, false } } },
            { "smoothstep, falling", Shape::smoothstep, 1.0f, 0.0f, 0.0f, { { 30, 0.896f, true }, { 75, 0.5f, true }, { 150, 0.0f, false } } },
            { "smoothstep, first frame long after the end", Shape::smoothstep, 0.0f, 1.0f, 1.0f, { { 400, 1.0f, false } } },
            // Half-way down a new target starts a whole new glide from the 0.5 shown.
            { "linear, turned back part-way", Shape::linear, 1.0f, 0.0f, 0.0f, { { 75, 0.5f, true, 1.0f }, { 150, 0.75f, true }, { 225, 1.0f, false } } },
            { "smoothstep, turned back part-way", Shape::smoothstep, 1.0f, 0.0f, 0.0f, { { 75, 0.5f, true, 1.0f }, { 120, 0.608f, true }, { 150, 0.75f, true }, { 225, 1.0f, false } } },
            { "target above 1 held to 1", Shape::linear, 0.0f, 4.0f, 1.0f, { { 75, 0.5f, true }, { 150, 1.0f, false } } },
            { "target below 0 held to 0", Shape::linear, 1.0f, -2.0f, 0.0f, { { 75, 0.5f, true }, { 150, 0.0f, false } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            ClockedGlide glide (c.shape);
            // Jumping first makes animateTo glide from c.from rather than from wherever a new
            // value starts.
            glide.value.jumpTo (c.from);
            glide.value.animateTo (c.target);
            EXPECT_FLOAT_EQ (glide.value.getTarget(), c.heldTarget);
            EXPECT_TRUE (glide.value.isAnimating());

            for (const auto& s : c.steps)
            {
                // ASSERT returns from the whole test, so one missing frame skips the remaining
                // steps and cases.
                ASSERT_TRUE (glide.frameAt (s.ms)) << "no frame at " << s.ms << " ms";
                EXPECT_NEAR (glide.value.getValue(), s.expected, 1.0e-5f) << s.ms << " ms";
                EXPECT_EQ (glide.value.isAnimating(), s.moving) << s.ms << " ms";

                // The new target is set while the clock still reads this step's time, so the next
                // glide is timed from here.
                if (s.newTarget)
                    glide.value.animateTo (*s.newTarget);
            }

            // Arrived: the timer has stopped, so no frame comes and nothing moves any more.
            const auto framesAtArrival = glide.frames;
            // The clock jumps far past any end and the loop runs for five frame intervals; a timer
            // still running would raise frames in that time.
            glide.nowMs += 1000;
            tolo::runMessageLoop (5 * EditorMetrics::frameIntervalMs);
            EXPECT_EQ (glide.frames, framesAtArrival);
            EXPECT_FLOAT_EQ (glide.value.getValue(), c.steps.back().expected);
        }
    }

    TEST (AnimatedValue, JumpingStopsAGlideAndShowsTheValueAtOnce)
    {
        ClockedGlide glide (Shape::linear);
        glide.value.animateTo (1.0f);
        ASSERT_TRUE (glide.frameAt (75));

        const auto framesBefore = glide.frames;
        glide.value.jumpTo (0.25f);
        EXPECT_EQ (glide.frames, framesBefore + 1); // the owner repaints for the jump too
        EXPECT_FLOAT_EQ (glide.value.getValue(), 0.25f);
        EXPECT_FALSE (glide.value.isAnimating());

        // Moving the clock to where the abandoned glide would have ended must bring neither a
        // frame nor a change.
        glide.nowMs = glide.startMs + 150;
        tolo::runMessageLoop (5 * EditorMetrics::frameIntervalMs);
        EXPECT_EQ (glide.frames, framesBefore + 1);
        EXPECT_FLOAT_EQ (glide.value.getValue(), 0.25f);
    }

    //==============================================================================
    // The owners glide on JUCE's millisecond counter. Each frame is noted with the earliest and
    // latest time since the glide began at which it can have read that counter: the loop looks
    // at the counter before and after every message, and the glide's start is bracketed the
    // same way. A slow machine only widens the brackets; it never fails the check.
    struct Sample
    {
        float value;
        // Bounds, in ms since the glide began, on when the frame that showed value read the clock.
        double earliestMs, latestMs;
    };

    // Calls start, then runs the message loop until value() equals target or 2000 ms pass,
    // recording each value that differs from the last one seen. A frame read the counter between
    // the previous look and this one, and the glide began between beforeStart and afterStart.
    // Elapsed time therefore lies between previousLook - afterStart and now - beforeStart; at the
    // first change previousLook is afterStart, so the earliest bound is 0.
    std::vector<Sample> followGlide (const std::function<void()>& start, const std::function<float()>& value, float target)
    {
        const auto beforeStart = juce::Time::getMillisecondCounter();
        start();
        const auto afterStart = juce::Time::getMillisecondCounter();

        std::vector<Sample> samples;
        auto shown = value();
        auto previousLook = afterStart;

        tolo::runMessageLoopUntil ([&]
                                   {
            const auto now = juce::Time::getMillisecondCounter();

            if (value() != shown)
            {
                shown = value();
                samples.push_back ({ shown, (double) (previousLook - afterStart), (double) (now - beforeStart) });
            }

            previousLook = now;
            // The loop ends only on exact equality with target, so a glide that stops short runs
            // on until the timeout.
            return shown == target; },
                                   2000);

        return samples;
    }

    float curve (Shape shape, double ms)
    {
        // Time is clamped to 0..1 of fadeMs, so any time past the end reads as arrived; smoothstep
        // gives 0.5 at half of fadeMs.
        const auto t = (float) juce::jlimit (0.0, 1.0, ms / EditorMetrics::fadeMs);
        return shape == Shape::linear ? t : t * t * (3.0f - 2.0f * t);
    }

    // Turns each value into progress from from to to, so a fall from 1 to 0 that shows 0.25 is
    // progress 0.75. That progress must lie between the curve at the sample's earliest and latest
    // times, with 1e-4 of slack for rounding. Both curves rise with time, so any read inside the
    // bracket passes. from must differ from to.
    void expectGlide (const std::vector<Sample>& samples, float from, float to, Shape shape)
    {
        ASSERT_FALSE (samples.empty()) << "it never moved";
        EXPECT_FLOAT_EQ (samples.back().value, to) << "it never arrived";

        for (const auto& s : samples)
        {
            const auto progress = (s.value - from) / (to - from);
            EXPECT_GE (progress, curve (shape, s.earliestMs) - 1.0e-4f) << "between " << s.earliestMs << " and " << s.latestMs << " ms";
            EXPECT_LE (progress, curve (shape, s.latestMs) + 1.0e-4f) << "between " << s.earliestMs << " and " << s.latestMs << " ms";
        }
    }

    // Builds an event at (10, 10) with no modifiers, unit pressure and one click, naming c as both
    // the event and the originating component.
    juce::MouseEvent mouseEventFor (juce::Component& c)
    {
        const juce::Point<float> p (10.0f, 10.0f);
        return { juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false };
    }

    TEST (EditorGlides, BarButtonHighlightRisesLinearlyWhenEnteredAndFallsWhenLeft)
    {
        BarButton button ("BUTTON", QorFonts::medium (15.0f));
        button.setBounds (0, 0, 128, 32);

        expectGlide (followGlide ([&]
                                  { button.mouseEnter (mouseEventFor (button)); },
                                  [&]
                                  { return button.getHoverAmount(); },
                                  1.0f),
                     0.0f, 1.0f, Shape::linear);
        // The exit glide starts from 1, because followGlide returned only once the enter glide had
        // reached it.
        expectGlide (followGlide ([&]
                                  { button.mouseExit (mouseEventFor (button)); },
                                  [&]
                                  { return button.getHoverAmount(); },
                                  0.0f),
                     1.0f, 0.0f, Shape::linear);
    }

    TEST (EditorGlides, LogoHitboxEasesInWhenEnteredOrPressedAndOutWhenLeft)
    {
        PanelToggleHitboxButton hitbox;
        hitbox.setBounds (0, 0, 128, 64);
        const auto amount = [&]
        { return hitbox.getHoverAmount(); };

        expectGlide (followGlide ([&]
                                  { hitbox.mouseEnter (mouseEventFor (hitbox)); },
                                  amount, 1.0f),
                     0.0f, 1.0f, Shape::smoothstep);
        expectGlide (followGlide ([&]
                                  { hitbox.mouseExit (mouseEventFor (hitbox)); },
                                  amount, 0.0f),
                     1.0f, 0.0f, Shape::smoothstep);
        // Pressing after the exit glide has reached 0 eases the highlight back up from 0 with the
        // same curve.
        expectGlide (followGlide ([&]
                                  { hitbox.mouseDown (mouseEventFor (hitbox)); },
                                  amount, 1.0f),
                     0.0f, 1.0f, Shape::smoothstep);
    }

    TEST (EditorGlides, VintageLayerCrossFadesWithASmoothstepAndStopsAtEachEnd)
    {
        ModBackgroundLayer layer;
        // Pinning alpha to 0 first makes the fade-in start from 0.
        layer.setAlphaNow (0.0f);
        const auto alpha = [&]
        { return layer.getCurrentAlpha(); };

        for (auto on : { true, false })
        {
            SCOPED_TRACE (on ? "fading in" : "fading out");
            const auto from = on ? 0.0f : 1.0f, to = on ? 1.0f : 0.0f;
            // The start callback also checks that fadeTo reports fading at once, before any frame
            // has run.
            expectGlide (followGlide ([&]
                                      { layer.fadeTo (on); EXPECT_TRUE (layer.isFading()); },
                                      alpha, to),
                         from, to, Shape::smoothstep);
            // Reaching the end value is not enough: the layer must also stop fading within 1000
            // ms.
            EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return ! layer.isFading(); },
                                                    1000));
            EXPECT_FLOAT_EQ (layer.getCurrentAlpha(), to);
        }
    }
}
