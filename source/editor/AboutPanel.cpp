/*
 * The about panel draws the product name block and section captions, and holds buttons for the
 * manual and website, shortcuts on/off and list, live and render oversampling, and window size.
 * Every setting is read and written through the std::function members of Settings, any of which
 * may be empty. Each click writes through a setter and then calls refresh, which re-reads the
 * getters so texts and lit states show what was actually stored. Layout comes from fixed
 * EditorLayout::About rectangles.
 */
#include "editor/AboutPanel.h"
#include "core/PluginIdentity.h"
#include "editor/DetachedProcess.h"
#include "editor/EditorLayout.h"
#include "editor/OversamplingChoice.h"
#include "engine/OversamplingSettings.h"
#include "state/WindowScale.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"

// Buttons whose text depends on a setting start empty; the final refresh fills them in.
AboutPanel::AboutPanel (Settings instanceSettings)
    : manualButton ("MANUAL", QorFonts::medium (15.0f)),
      websiteButton ("WEBSITE", QorFonts::medium (15.0f)),
      shortcutsButton ({}, QorFonts::medium (13.0f)),
      shortcutListButton ("LIST", QorFonts::medium (13.0f)),
      liveOversamplingButton ({}, QorFonts::medium (13.0f)),
      renderOversamplingButton ({}, QorFonts::medium (13.0f)),
      windowScaleButtons { BarButton ({}, QorFonts::medium (13.0f)), BarButton ({}, QorFonts::medium (13.0f)),
                           BarButton ({}, QorFonts::medium (13.0f)), BarButton ({}, QorFonts::medium (13.0f)) },
      settings (std::move (instanceSettings))
{
    setOpaque (false);

    // Each entry gives a button its component ID and a role property; buttons of one section share
    // a role.
    const std::tuple<BarButton*, const char*, const char*> buttons[] {
        { &manualButton, "manual", "manual" },
        { &websiteButton, "website", "website" },
        { &shortcutsButton, "shortcuts", "shortcut" },
        { &shortcutListButton, "shortcutList", "shortcut" },
        { &liveOversamplingButton, "liveOversampling", "oversampling" },
        { &renderOversamplingButton, "renderOversampling", "oversampling" },
    };

    for (auto [button, partID, role] : buttons)
    {
        button->setComponentID (partID);
        addSettingButton (*button, role);
    }

    // The sizes light as the oversampling settings do, pink for the one in use.
    for (size_t i = 0; i < windowScaleButtons.size(); ++i)
    {
        addSettingButton (windowScaleButtons[i], "oversampling");
        // A choice p gives the ID windowScale followed by p, and the text p%.
        windowScaleButtons[i].setComponentID ("windowScale" + juce::String (tolo::WindowScale::choices[i]));
        windowScaleButtons[i].setButtonText (juce::String (tolo::WindowScale::choices[i]) + "%");
        windowScaleButtons[i].onClick = [this, percent = tolo::WindowScale::choices[i]]
        {
            // refresh runs even without a setter, so the lit size matches what the getter reports.
            if (settings.setWindowScale != nullptr)
                settings.setWindowScale (percent);

            refresh();
        };
    }

    // Failing to start a browser is not worth a message: nothing is lost.
    manualButton.onClick = []
    { DetachedProcess::openInBrowser (tolo::identity::manualUrl); };
    websiteButton.onClick = []
    { DetachedProcess::openInBrowser (tolo::identity::websiteUrl); };

    shortcutsButton.onClick = [this]
    {
        // An empty getter counts as off, so the click turns shortcuts on.
        const auto on = ! (settings.shortcutsEnabled != nullptr && settings.shortcutsEnabled());

        if (settings.setShortcutsEnabled != nullptr)
            settings.setShortcutsEnabled (on);

        refresh();
    };

    shortcutListButton.onClick = [this]
    {
        if (settings.showShortcutList != nullptr)
            settings.showShortcutList();
    };

    // A click steps a setting forwards, a right-click backwards.
    for (auto* button : { &liveOversamplingButton, &renderOversamplingButton })
    {
        // Both handlers capture the button pointer, so stepOversampling can tell which setting to
        // change.
        button->onClick = [this, button]
        { stepOversampling (*button, 1); };
        button->onRightClick = [this, button] (const juce::MouseEvent&)
        { stepOversampling (*button, -1); };
    }

    refresh();
}

// The ten buttons in a fixed order: the six named ones, then the four window sizes by index.
std::array<BarButton*, 10> AboutPanel::getButtons() noexcept
{
    return { &manualButton, &websiteButton, &shortcutsButton, &shortcutListButton, &liveOversamplingButton,
             &renderOversamplingButton, &windowScaleButtons[0], &windowScaleButtons[1], &windowScaleButtons[2],
             &windowScaleButtons[3] };
}

void AboutPanel::addSettingButton (BarButton& button, const char* role)
{
    button.setFilledStyle (true);
    button.setForceLightText (true);
    button.getProperties().set ("role", role);
    // Clicking one of these buttons does not move the keyboard focus to it.
    button.setWantsKeyboardFocus (false);
    addAndMakeVisible (button);
}

void AboutPanel::stepOversampling (BarButton& button, int direction)
{
    // Both getter and setter are needed to step; with either empty nothing changes but the panel
    // still refreshes. Any button other than the live one is treated as the render button.
    if (&button == &liveOversamplingButton)
    {
        if (settings.liveOversampling != nullptr && settings.setLiveOversampling != nullptr)
            settings.setLiveOversampling (OversamplingChoice::nextLive (settings.liveOversampling(), direction));
    }
    else if (settings.renderOversampling != nullptr && settings.setRenderOversampling != nullptr)
    {
        // nextRender gets the current value and the step direction, +1 for a click and −1 for a
        // right-click.
        settings.setRenderOversampling (OversamplingChoice::nextRender (settings.renderOversampling(), direction));
    }

    refresh();
}

void AboutPanel::refresh()
{
    const auto shortcutsOn = settings.shortcutsEnabled != nullptr && settings.shortcutsEnabled();
    shortcutsButton.setButtonText (shortcutsOn ? "ON" : "OFF");
    // Set without notification, so refresh never re-enters the click handlers.
    shortcutsButton.setToggleState (shortcutsOn, juce::dontSendNotification);

    // Lit while the setting does something of its own: playback oversampled, renders set apart.
    const auto live = settings.liveOversampling != nullptr ? settings.liveOversampling() : 1;
    // An empty getter falls back to sameAsLive for render, just as live falls back to 1 and window
    // size to the default percent.
    const auto render = settings.renderOversampling != nullptr ? settings.renderOversampling() : tolo::OversamplingSettings::sameAsLive;
    liveOversamplingButton.setButtonText (OversamplingChoice::liveText (live));
    liveOversamplingButton.setToggleState (live > 1, juce::dontSendNotification);
    renderOversamplingButton.setButtonText (OversamplingChoice::renderText (render));
    renderOversamplingButton.setToggleState (render != tolo::OversamplingSettings::sameAsLive, juce::dontSendNotification);

    const auto windowScale = settings.windowScale != nullptr ? settings.windowScale() : tolo::WindowScale::defaultPercent;

    for (size_t i = 0; i < windowScaleButtons.size(); ++i)
        windowScaleButtons[i].setToggleState (tolo::WindowScale::choices[i] == windowScale, juce::dontSendNotification);
    repaint();
}

void AboutPanel::visibilityChanged()
{
    // Re-reads on each showing, since the settings may change while the panel is hidden.
    if (isVisible())
        refresh();
}

void AboutPanel::paint (juce::Graphics& g)
{
    InfoPanel::paint (g);

    // The name block fills the space above the buttons.
    const auto area = getLocalBounds().withTrimmedBottom (getHeight() - EditorLayout::About::manualButton.y).reduced (16, 0);
    g.setColour (Palette::lightText);
    g.setFont (QorFonts::jost (40.0f));
    // The name is drawn upper-cased, 44 px tall, with no ellipsis if it runs long.
    g.drawText (juce::String (tolo::identity::name).toUpperCase(), area.withTrimmedTop (28).withHeight (44),
                juce::Justification::centred, false);

    g.setColour (Palette::green);
    g.setFont (QorFonts::bold (13.0f));
    g.drawText ("CHARACTER COMPRESSOR", area.withTrimmedTop (76).withHeight (18), juce::Justification::centred, false);

    g.setColour (Palette::disabledText);
    g.setFont (QorFonts::medium (13.0f));
    g.drawText (juce::String (tolo::identity::manufacturer) + "  |  v" + tolo::identity::versionString,
                area.withTrimmedTop (100).withHeight (18), juce::Justification::centred, false);

    g.setColour (Palette::disabledText);
    g.setFont (QorFonts::bold (11.0f));
    g.drawText ("KEYBOARD SHORTCUTS", EditorLayout::About::shortcutsCaption.toRectangle(), juce::Justification::centred, false);
    g.drawText ("OVERSAMPLING", EditorLayout::About::oversamplingCaption.toRectangle(), juce::Justification::centred, false);
    g.drawText ("WINDOW SIZE", EditorLayout::About::windowScaleCaption.toRectangle(), juce::Justification::centred, false);
}

void AboutPanel::resized()
{
    // Positions come from fixed layout rectangles, not from the panel's size.
    manualButton.setBounds (EditorLayout::About::manualButton.toRectangle());
    websiteButton.setBounds (EditorLayout::About::websiteButton.toRectangle());
    shortcutsButton.setBounds (EditorLayout::About::shortcutsButton.toRectangle());
    shortcutListButton.setBounds (EditorLayout::About::shortcutListButton.toRectangle());
    liveOversamplingButton.setBounds (EditorLayout::About::liveOversamplingButton.toRectangle());
    renderOversamplingButton.setBounds (EditorLayout::About::renderOversamplingButton.toRectangle());

    for (size_t i = 0; i < windowScaleButtons.size(); ++i)
        windowScaleButtons[i].setBounds (EditorLayout::About::windowScaleButton ((int) i).toRectangle());
}
