/*
 * Runs the sidechain high-pass pill. Mouse and wheel input become a requested frequency, which is
 * quantised and passed to the owner's setHz inside begin and end gestures. The frequency is then
 * read back through getHz to choose the colour and text. refresh starts a colour or text
 * cross-fade, and the frame timer, when what it reads differs from the current target. advance
 * moves the fades on from their start times, and the timer stops once both are finished. With no
 * callbacks set the control reads 0 Hz and shows off.
 */
#include "editor/ScHpfControl.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

namespace
{
    float eased (double startMs)
    {
        // Time since startMs as a fraction of fadeMs, clamped to 0..1, then eased by 3x² − 2x³: x
        // = 0.5 gives 0.5, x = 0.25 gives about 0.16.
        const auto x = (float) juce::jlimit (0.0, 1.0, (juce::Time::getMillisecondCounterHiRes() - startMs) / EditorMetrics::fadeMs);
        return x * x * (3.0f - 2.0f * x);
    }

    // The arrows at the ends: how far in, how wide and how tall, and how strongly drawn.
    constexpr float dragCueInset = 7.0f;
    constexpr float dragCueWidth = 4.0f;
    constexpr float dragCueHalfHeight = 4.0f;
    constexpr float dragCueAlpha = 0.5f;

    juce::uint8 alphaByte (float a)
    {
        // Clamped so any alpha outside 0..1 still gives a valid byte.
        if (a <= 0.0f)
            return 0;

        return a >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (a * 255.0f);
    }
}

ScHpfControl::ScHpfControl()
    : displayedColour (Palette::dark), fromColour (Palette::dark), targetColour (Palette::dark)
{
    // It is dragged, not clicked: the pointer says so as soon as it is over the control.
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

ScHpfControl::~ScHpfControl()
{
    stopTimer();
}

void ScHpfControl::setCallbacks (std::function<float()> newGetHz, std::function<void (float)> newSetHz,
                                 std::function<void()> newBeginGesture, std::function<void()> newEndGesture)
{
    getHz = std::move (newGetHz);
    setHz = std::move (newSetHz);
    beginGesture = std::move (newBeginGesture);
    endGesture = std::move (newEndGesture);

    // It refuses focus, and keyPressed returns false, so keys pass on to other components.
    setWantsKeyboardFocus (false);

    // Colour and text snap to what the new callbacks report, with no fade, so binding does not
    // animate from the default off look.
    displayedColour = fromColour = targetColour = colourFor (isOn(), isHovered());
    currentText = previousText = textFor (currentHz());
    colourFading = textFading = false;
    textProgress = 1.0f;
    repaint();
}

void ScHpfControl::frequencyChanged()
{
    refresh();
}

float ScHpfControl::quantise (float hz)
{
    return tolo::SidechainHpfCoding::quantiseHz (hz);
}

float ScHpfControl::dragTarget (float startHz, int dx, int dy, bool fine)
{
    const auto step = fine ? 0.2f : 0.4f;
    // A drag begun from off counts from minHz; from 50 Hz, 30 px right and 10 px up (dy = −10)
    // gives 50 + 40 × 0.4 = 66 Hz before quantising.
    const auto base = startHz >= minHz ? startHz : minHz;
    // Screen y grows downwards, so subtracting dy makes an upward drag raise the frequency.
    return base + (float) (dx - dy) * step;
}

float ScHpfControl::wheelTarget (float hz, float wheelDeltaY)
{
    const auto from = juce::jmax (hz, minHz);
    // Only the sign of deltaY counts, and a zero delta counts as a step down.
    return wheelDeltaY > 0.0f ? from + 1.0f : from - 1.0f;
}

juce::String ScHpfControl::textFor (float hz)
{
    // Anything under minHz, 0 included, reads as off.
    if (hz < minHz)
        return "SC HPF: OFF";

    // Rounded for display, so 65.4 shows as "65hz".
    return "SC HPF: " + juce::String (juce::roundToInt (hz)) + "hz";
}

juce::Colour ScHpfControl::colourFor (bool on, bool hovered)
{
    if (on)
        return hovered ? Palette::greenHover : Palette::green;

    return hovered ? Palette::darkHover : Palette::dark;
}

float ScHpfControl::currentHz() const
{
    return getHz ? getHz() : 0.0f;
}

bool ScHpfControl::isOn() const
{
    return currentHz() >= minHz;
}

void ScHpfControl::advance()
{
    // Without a fade, the shown colour follows the target at once.
    if (colourFading)
    {
        const auto f = eased (colourFadeStartMs);
        displayedColour = fromColour.interpolatedWith (targetColour, f);

        if (f >= 1.0f)
        {
            colourFading = false;
            displayedColour = targetColour;
        }
    }
    else
    {
        displayedColour = targetColour;
    }

    if (! textFading)
    {
        textProgress = 1.0f;
    }
    else
    {
        textProgress = eased (textFadeStartMs);

        if (textProgress >= 1.0f)
        {
            textProgress = 1.0f;
            // The outgoing text is dropped once its fade ends, so paint stops drawing it.
            previousText.clear();
            textFading = false;
        }
    }
}

void ScHpfControl::refresh()
{
    // Fades are advanced first, so a new fade starts from the colour shown now rather than from an
    // old target.
    advance();

    const auto hz = currentHz();
    const auto colour = colourFor (hz >= minHz, isHovered());

    // Comparing with the target rather than the shown colour keeps a repeated refresh during a
    // fade from restarting it.
    if (colour != targetColour)
    {
        fromColour = displayedColour;
        targetColour = colour;
        colourFadeStartMs = juce::Time::getMillisecondCounterHiRes();
        colourFading = true;
        repaint();
    }

    const auto text = textFor (hz);

    if (text != currentText)
    {
        // A text change mid-fade drops the older outgoing text and restarts from 0 with the text
        // that was fading in.
        previousText = currentText;
        currentText = text;
        textProgress = 0.0f;
        textFadeStartMs = juce::Time::getMillisecondCounterHiRes();
        textFading = true;
        repaint();
    }

    if (colourFading || textFading)
        startTimer (EditorMetrics::frameIntervalMs);
}

void ScHpfControl::setFrequency (float hz)
{
    // Quantised before it is handed on, so setHz only ever receives stored values.
    const auto value = quantise (hz);

    if (setHz)
        setHz (value);

    // refresh reads the frequency back through getHz, so the pill shows what the parameter
    // actually took.
    refresh();
    repaint();
}

void ScHpfControl::begin()
{
    if (beginGesture)
        beginGesture();
}

void ScHpfControl::end()
{
    if (endGesture)
        endGesture();
}

void ScHpfControl::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (displayedColour);
    // Inset 1 px on each side; jmax keeps a tiny control from getting a negative size.
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), EditorMetrics::cornerRadius);

    // A small arrow at each end, as on a stepper: the frequency moves down and up.
    g.setColour (juce::Colours::white.withAlpha (dragCueAlpha));
    const auto cy = h * 0.5f;
    juce::Path arrows;
    // The left arrow's tip points left from the inset, and the mirrored right arrow points right;
    // both are centred vertically.
    arrows.addTriangle (dragCueInset, cy, dragCueInset + dragCueWidth, cy - dragCueHalfHeight, dragCueInset + dragCueWidth,
                        cy + dragCueHalfHeight);
    arrows.addTriangle (w - dragCueInset, cy, w - dragCueInset - dragCueWidth, cy - dragCueHalfHeight, w - dragCueInset - dragCueWidth,
                        cy + dragCueHalfHeight);
    g.fillPath (arrows);

    g.setFont (QorFonts::medium (15.0f));
    // The text keeps clear of the arrows: 7 + 4 = 11 px in from each side.
    const auto textInset = juce::roundToInt (dragCueInset + dragCueWidth);
    const juce::Rectangle<int> area (textInset, 0, juce::jmax (0, getWidth() - 2 * textInset), juce::jmax (0, getHeight()));

    // During a text fade the old text fades out at 1 − progress while the new one fades in at
    // progress, in the same place.
    if (textFading && previousText.isNotEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (alphaByte (1.0f - textProgress)));
        g.drawFittedText (previousText, area, juce::Justification::centred, 1);
    }

    g.setColour (juce::Colours::white.withAlpha (alphaByte (textFading ? textProgress : 1.0f)));
    g.drawFittedText (currentText, area, juce::Justification::centred, 1);
}

void ScHpfControl::mouseEnter (const juce::MouseEvent&)
{
    refresh();
}

void ScHpfControl::mouseExit (const juce::MouseEvent&)
{
    refresh();
}

void ScHpfControl::mouseDown (const juce::MouseEvent&)
{
    dragging = true;
    // Drag steps are measured from this start, and the gesture opened here is closed in mouseUp.
    dragStartHz = currentHz();
    begin();
    refresh();
}

void ScHpfControl::mouseDrag (const juce::MouseEvent& e)
{
    // Always measured from the press, so a drag back to the start returns to where it began.
    const auto offset = e.position - e.mouseDownPosition;
    setFrequency (dragTarget (dragStartHz, juce::roundToInt (offset.x), juce::roundToInt (offset.y), e.mods.isShiftDown()));
}

void ScHpfControl::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    end();
    refresh();
    repaint();
}

void ScHpfControl::mouseDoubleClick (const juce::MouseEvent&)
{
    begin();
    // Double-click switches off as one gesture of its own.
    setFrequency (0.0f);
    end();
}

void ScHpfControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    begin();
    // Each wheel step is a gesture of its own.
    setFrequency (wheelTarget (currentHz(), wheel.deltaY));
    end();
}

void ScHpfControl::timerCallback()
{
    advance();
    repaint();

    // advance may finish both fades on this tick, so the check comes after it.
    if (! colourFading && ! textFading)
        stopTimer();
}
