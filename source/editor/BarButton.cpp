/*
 * Draws a button as a filled outline with text, its colours chosen from its own flags and its
 * component properties, and its hover shown as a fade. Mouse enter, exit and press start the hover
 * ramp, which a 16 ms timer advances with a repaint on each tick; paintButton fills the outline
 * from shape with the colours from currentLook. A right press goes to onRightClick and never
 * reaches juce::Button, and its release is swallowed.
 */
#include "BarButton.h"
#include "dialogs/CornerPath.h"

namespace
{
    // Each hover fade lasts 150 ms and is advanced every 16 ms, so one full fade takes about ten
    // repaints.
    constexpr float hoverRampMs = 150.0f;
    constexpr int tickIntervalMs = 16;

    const juce::Colour green (0xff21833c);
    const juce::Colour greenHover (0xff519d6a);
    const juce::Colour dark (0xff2d2d2d);
    const juce::Colour darkHover (0xff4c4c4c);
    const juce::Colour pink (0xffd368ac);
    const juce::Colour pinkHover (0xffdc91c2);
}

BarButton::BarButton (const juce::String& buttonText, const juce::Font& f)
    : juce::Button (buttonText), font (f)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setActive (bool on)
{
    if (active != on)
    {
        active = on;
        repaint();
    }
}

void BarButton::setCornerRadius (float r)
{
    setCornerRadii (r, r, r, r);
}

void BarButton::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    cornerRadii = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void BarButton::animateHoverTo (float target)
{
    // The target is held to 0..1, so any value outside that range lands on an end of the fade.
    hoverRamp.start (juce::jlimit (0.0f, 1.0f, target), juce::Time::getMillisecondCounter(), hoverRampMs);
    startTimer (tickIntervalMs);
}

void BarButton::updateHover (juce::uint32 nowMs)
{
    // The repaint runs on every tick, including the one that stops the timer, so the final step of
    // the fade is drawn.
    if (hoverRamp.update (nowMs))
        stopTimer();

    repaint();
}

void BarButton::timerCallback()
{
    updateHover (juce::Time::getMillisecondCounter());
}

bool BarButton::isShownDisabled() const
{
    // Only the button and its direct parent are checked; a disabled grandparent does not dim it.
    if (! isEnabled())
        return true;

    auto* parent = getParentComponent();
    return parent != nullptr && ! parent->isEnabled();
}

BarButton::Look BarButton::currentLook() const
{
    const auto& props = getProperties();

    if (isShownDisabled())
    {
        const auto stateMenu = (bool) props.getWithDefault ("qorStateMenuButton", false);
        auto background = filledStyle ? dark : juce::Colour (0xff383838);

        // Outside a state menu the disabled background is drawn at alpha 140 of 255, letting what
        // lies behind it show through.
        if (! stateMenu)
            background = background.withAlpha ((juce::uint8) 140);

        return { background, stateMenu ? juce::Colour (0xff1c1c1c) : juce::Colour (0xff8e8e8e) };
    }

    if (! filledStyle)
    {
        // The unfilled style ignores role: its background fades with the hover amount, held to
        // 0..1, and its text turns light when toggled, active or forced.
        const auto background = juce::Colour (0xff383838).interpolatedWith (darkHover, juce::jlimit (0.0f, 1.0f, getHoverAmount()));
        const auto light = getToggleState() || active || forceLightText;
        return { background, light ? juce::Colour (0xfff2f0e9) : juce::Colour (0xff1c1c1c) };
    }

    const auto role = props.getWithDefault ("role", juce::var()).toString();
    const auto modeIndex = (int) props.getWithDefault ("modeIndex", -1);

    juce::Colour base, hover, textColour = juce::Colours::white;

    // For clip buttons modeIndex picks the colours: 1 gives green, 2 gives white with green text,
    // and any other value gives dark.
    if (role == "clip" && modeIndex == 1)
    {
        base = green;
        hover = greenHover;
    }
    else if (role == "clip" && modeIndex == 2)
    {
        base = juce::Colours::white;
        hover = juce::Colour (0xff7db68f);
        textColour = green;
    }
    else if (role == "clip")
    {
        base = dark;
        hover = darkHover;
    }
    else if (role == "manual" || role == "website" || role == "shortcut")
    {
        // In the filled style only these three roles read active; every other role lights from its
        // toggle state alone.
        const auto lit = getToggleState() || active;
        base = lit ? pink : dark;
        hover = lit ? pinkHover : darkHover;
    }
    else
    {
        // The knee switch is lit for the hard knee, which is its "off" toggle state.
        const auto lit = role == "knee" ? ! getToggleState() : getToggleState();
        base = lit ? green : dark;
        hover = lit ? greenHover : darkHover;
    }

    if (forceLightText)
        textColour = juce::Colours::white;

    if ((bool) props.getWithDefault ("isDialogButton", false))
        hover = pink;

    // A hover amount at or below 0.001 keeps the exact base colour; otherwise the mix is capped at
    // 1, so at 0.5 the background sits halfway between base and hover.
    const auto background = getHoverAmount() <= 0.001f ? base : base.interpolatedWith (hover, juce::jmin (getHoverAmount(), 1.0f));
    return { background, textColour };
}

juce::Path BarButton::shape() const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto [tl, tr, bl, br] = cornerRadii;
    juce::Path p;

    // All-zero radii give a plain rectangle, four equal ones a rounded rectangle, and any mix is
    // built corner by corner by cornerPath.
    if (tl == 0.0f && tr == 0.0f && bl == 0.0f && br == 0.0f)
        p.addRectangle (bounds);
    else if (tl == tr && tl == bl && tl == br)
        p.addRoundedRectangle (bounds, tl);
    else
        p = cornerPath (bounds, tl, tr, bl, br);

    return p;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The highlight comes from the hover ramp alone, not from the button's own state.
    const auto look = currentLook();
    g.setColour (look.background);
    g.fillPath (shape());

    const auto w = getWidth();
    const auto h = getHeight();
    // The text is inset by textIndent on both sides and never gets a negative width: a width of
    // 100 with an indent of 8 leaves 84 pixels starting at x 8.
    const juce::Rectangle<int> textArea (textIndent, 0, juce::jmax (0, juce::jmax (0, w - textIndent) - textIndent), h);
    const auto presetDisplay = (bool) getProperties().getWithDefault ("isPresetDisplay", false);

    g.setColour (look.text);
    g.setFont (font);
    // The preset display always centres its text; the final true lets JUCE shorten text that does
    // not fit with ellipses.
    g.drawText (getButtonText(), textArea, presetDisplay ? juce::Justification::centred : textJustification, true);
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While the menuHoverLock property is true, leaving the button keeps the highlight where it
    // is.
    if (! (bool) getProperties().getWithDefault ("menuHoverLock", false))
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A right-click opens the owner's menu and never counts as a click.
        rightClickPending = true;
        animateHoverTo (1.0f);

        if (onRightClick)
            onRightClick (e);

        return;
    }

    // A left press clears the flag, so a right press whose release never arrived cannot swallow
    // this click.
    rightClickPending = false;
    juce::Button::mouseDown (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Returning false leaves every key unhandled here, so key presses pass on to the parent
    // components.
    return false;
}
