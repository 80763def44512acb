#pragma once

#include "dialogs/InfoPanel.h"
#include "editor/BarButton.h"
#include <functional>

/** The panel the logo opens: the product's name and version above links to the manual and
    the maker's site, and the SHORTCUTS switch, lit while keyboard shortcuts are on. */
class AboutPanel : public InfoPanel
{
public:
    /** shortcutsEnabled reads the flag, setShortcutsEnabled stores it with the plug-in's state. */
    AboutPanel (std::function<bool()> shortcutsEnabled, std::function<void (bool)> setShortcutsEnabled);

    BarButton manualButton, websiteButton, shortcutsButton;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::function<bool()> areShortcutsEnabled;
    std::function<void (bool)> enableShortcuts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
