/*
 * Paints a button in colours chosen from component properties and a linear hover ramp, and filters
 * its mouse and key events. currentLook picks a background and text colour from the disabled
 * state, the plain or filled style and the role/modeIndex properties. paintButton fills the corner
 * shape with that look and draws the text. mouseDown sets rightClickPending on a right press so
 * that the matching mouseUp is dropped and never completes a click.
 */
#include "widgets/BarButton.h"
#include "widgets/CornerPath.h"
#include "widgets/Palette.h"

BarButton::BarButton (const juce::String& buttonText, const juce::Font& buttonFont)
    : juce::Button (buttonText), font (buttonFont)
{
}

BarButton::~BarButton() = default;

void BarButton::setActive (bool on)
{
    // Repaints only on a change, so callers can set it on every refresh at no cost.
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
    hoverHighlight.animateTo (target);
}

bool BarButton::isShownDisabled() const
{
    if (! isEnabled())
        return true;

    // Only the direct parent is checked: a button whose parent is disabled paints greyed even when
    // the button itself is enabled.
    auto* parent = getParentComponent();
    return parent != nullptr && ! parent->isEnabled();
}

BarButton::Look BarButton::currentLook() const
{
    const auto& props = getProperties();

    if (isShownDisabled())
    {
        // State-menu buttons keep an opaque background and dark text when disabled; all others
        // fade to alpha 140 and take the grey disabled text.
        const auto stateMenu = (bool) props.getWithDefault ("qorStateMenuButton", false);
        auto background = filledStyle ? Palette::dark : Palette::plainButton;

        if (! stateMenu)
            background = background.withAlpha ((juce::uint8) 140);

        return { background, stateMenu ? Palette::darkText : Palette::disabledText };
    }

    if (! filledStyle)
    {
        const auto background = Palette::plainButton.interpolatedWith (Palette::plainButtonHover, juce::jlimit (0.0f, 1.0f, getHoverAmount()));
        const auto light = getToggleState() || active || forceLightText;
        return { background, light ? Palette::lightText : Palette::darkText };
    }

    const auto role = props.getWithDefault ("role", juce::var()).toString();
    // Defaults to -1 when unset, which matches neither clip mode, so a clip button without
    // modeIndex falls to the dark colours.
    const auto modeIndex = (int) props.getWithDefault ("modeIndex", -1);

    juce::Colour base, hover, textColour = juce::Colours::white;

    if (role == "clip" && modeIndex == 1)
    {
        base = Palette::green;
        hover = Palette::greenHover;
    }
    else if (role == "clip" && modeIndex == 2)
    {
        base = juce::Colours::white;
        hover = Palette::aggroHover;
        textColour = Palette::green;
    }
    else if (role == "clip")
    {
        base = Palette::dark;
        hover = Palette::darkHover;
    }
    else if (role == "manual" || role == "website" || role == "shortcut" || role == "oversampling")
    {
        const auto lit = getToggleState() || active;
        base = lit ? Palette::pink : Palette::dark;
        hover = lit ? Palette::pinkHover : Palette::darkHover;
    }
    else
    {
        // The knee switch is lit for the hard knee, which is its "off" toggle state.
        const auto lit = role == "knee" ? ! getToggleState() : getToggleState();
        base = lit ? Palette::green : Palette::dark;
        hover = lit ? Palette::greenHover : Palette::darkHover;
    }

    if (forceLightText)
        textColour = juce::Colours::white;

    // Dialog buttons hover to pink whatever colour their role chose.
    if ((bool) props.getWithDefault ("isDialogButton", false))
        hover = Palette::pink;

    // Below 0.001 the base colour is used unblended, so an idle button paints exactly its base
    // colour.
    const auto background = getHoverAmount() <= 0.001f ? base : base.interpolatedWith (hover, juce::jmin (getHoverAmount(), 1.0f));
    return { background, textColour };
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The highlight comes from the hover ramp alone, not from the button's own state.
    const auto look = currentLook();
    g.setColour (look.background);
    g.fillPath (cornerShape (getLocalBounds().toFloat(), cornerRadii));

    const auto w = getWidth();
    const auto h = getHeight();
    // The indent is taken off both sides: width 100 with indent 8 gives an area from x 8 that is
    // 84 wide. The jmax calls keep the width at 0 when the indent is more than half the width.
    const juce::Rectangle<int> textArea (textIndent, 0, juce::jmax (0, juce::jmax (0, w - textIndent) - textIndent), h);
    const auto presetDisplay = (bool) getProperties().getWithDefault ("isPresetDisplay", false);

    g.setColour (look.text);
    g.setFont (font);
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

    // While menuHoverLock is set, the highlight stays lit after the mouse leaves.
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

    // Clears any flag left by an earlier right press, so this left press's mouseUp reaches Button.
    rightClickPending = false;
    juce::Button::mouseDown (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    // Drops the release of a right press, so Button never sees a complete click.
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    return false;
}
