#pragma once

#include "widgets/InfoPanel.h"
#include "widgets/BarButton.h"
#include <functional>

/** The panel the logo opens: the product's name and version above links to the manual and
    the maker's site, the keyboard shortcuts' switch (lit and reading ON while they are on)
    beside the button that lists them, and the two oversampling settings of the instance, for
    playback and for offline renders. */
class AboutPanel : public InfoPanel
{
public:
    /** The instance settings the panel shows and changes, each stored with the plug-in's state. */
    struct Settings
    {
        std::function<bool()> shortcutsEnabled;
        std::function<void (bool)> setShortcutsEnabled;
        std::function<int()> liveOversampling, renderOversampling;
        std::function<void (int)> setLiveOversampling, setRenderOversampling;
        std::function<void()> showShortcutList;
    };

    explicit AboutPanel (Settings instanceSettings);

    BarButton manualButton, websiteButton, shortcutsButton, shortcutListButton, liveOversamplingButton, renderOversamplingButton;

    /** Shows the settings as they are now: the panel does this whenever it appears. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    /** Moves an oversampling button's setting one step (+1 forwards, -1 backwards). */
    void stepOversampling (BarButton& button, int direction);

    Settings settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
