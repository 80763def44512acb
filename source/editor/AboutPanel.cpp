#include "editor/AboutPanel.h"
#include "core/PluginIdentity.h"
#include "editor/EditorLayout.h"
#include "editor/Palette.h"
#include "editor/QorFonts.h"

AboutPanel::AboutPanel (std::function<bool()> shortcutsEnabled, std::function<void (bool)> setShortcutsEnabled)
    : manualButton ("MANUAL", QorFonts::medium (15.0f)),
      websiteButton ("WEBSITE", QorFonts::medium (15.0f)),
      shortcutsButton ("SHORTCUTS", QorFonts::medium (15.0f)),
      areShortcutsEnabled (std::move (shortcutsEnabled)),
      enableShortcuts (std::move (setShortcutsEnabled))
{
    setOpaque (false);

    const std::pair<BarButton*, const char*> buttons[] { { &manualButton, "manual" },
                                                         { &websiteButton, "website" },
                                                         { &shortcutsButton, "shortcut" } };

    for (auto [button, role] : buttons)
    {
        button->setFilledStyle (true);
        button->setForceLightText (true);
        button->getProperties().set ("role", role);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    // Failing to start a browser is not worth a message: nothing is lost.
    manualButton.onClick = []
    { juce::URL (tolo::identity::manualUrl).launchInDefaultBrowser(); };
    websiteButton.onClick = []
    { juce::URL (tolo::identity::websiteUrl).launchInDefaultBrowser(); };

    shortcutsButton.setToggleState (areShortcutsEnabled != nullptr && areShortcutsEnabled(), juce::dontSendNotification);
    shortcutsButton.onClick = [this]
    {
        const auto on = ! (areShortcutsEnabled != nullptr && areShortcutsEnabled());

        if (enableShortcuts != nullptr)
            enableShortcuts (on);

        shortcutsButton.setToggleState (on, juce::dontSendNotification);
        shortcutsButton.repaint();
    };
}

void AboutPanel::paint (juce::Graphics& g)
{
    InfoPanel::paint (g);

    // The name block fills the space above the buttons.
    const auto area = getLocalBounds().withTrimmedBottom (getHeight() - EditorLayout::About::manualButton.y).reduced (16, 0);
    g.setColour (Palette::lightText);
    g.setFont (QorFonts::jost (40.0f));
    g.drawText (juce::String (tolo::identity::name).toUpperCase(), area.withTrimmedTop (28).withHeight (44),
                juce::Justification::centred, false);

    g.setColour (Palette::green);
    g.setFont (QorFonts::bold (13.0f));
    g.drawText ("CHARACTER COMPRESSOR", area.withTrimmedTop (76).withHeight (18), juce::Justification::centred, false);

    g.setColour (Palette::disabledText);
    g.setFont (QorFonts::medium (13.0f));
    g.drawText (juce::String (tolo::identity::manufacturer) + "  |  v" + tolo::identity::versionString,
                area.withTrimmedTop (100).withHeight (18), juce::Justification::centred, false);
}

void AboutPanel::resized()
{
    manualButton.setBounds (EditorLayout::About::manualButton.toRectangle());
    websiteButton.setBounds (EditorLayout::About::websiteButton.toRectangle());
    shortcutsButton.setBounds (EditorLayout::About::shortcutsButton.toRectangle());
}
