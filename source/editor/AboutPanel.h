#pragma once

#include "widgets/InfoPanel.h"
#include "widgets/BarButton.h"
#include <array>
#include <functional>

/** The panel the logo opens: the product's name and version above links to the manual and
    the maker's site, the keyboard shortcuts' switch (lit and reading ON while they are on)
    beside the button that lists them, and the two oversampling settings of the instance, for
    playback and for offline renders, and the size the window is drawn at. */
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
        std::function<int()> windowScale;
        std::function<void (int)> setWindowScale;
    };

    explicit AboutPanel (Settings instanceSettings);

    /** The buttons whose clicks the editor acknowledges with its click flash. */
    std::array<BarButton*, 10> getButtons() noexcept;

    /** Shows the settings as they are now: the panel does this whenever it appears. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    BarButton manualButton, websiteButton, shortcutsButton, shortcutListButton, liveOversamplingButton, renderOversamplingButton;

    /** One button per window size (100 %, 125 %, 150 %, 200 %); the size in use is lit. */
    std::array<BarButton, 4> windowScaleButtons;

    void addSettingButton (BarButton& button, const char* role);

    /** Moves an oversampling button's setting one step (+1 forwards, -1 backwards). */
    void stepOversampling (BarButton& button, int direction);

    Settings settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
