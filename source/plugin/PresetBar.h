#pragma once

#include "state/PresetKeys.h"
#include "state/PresetSaveResult.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <map>

class PresetAndSlotWindow;
class ToloAudioProcessor;

/** What the editor does with presets: the preset display with its " *" while the live slot
    is dirty, "<" and ">" stepping through the sorted list, loading with the "Preset Missing"
    fallback, the browser call-out under the bar with its folding sections, and saving and
    deleting behind their questions. The preset files themselves are the state's business
    (PresetActions); this is the window's part. Message thread. */
class PresetBar : private juce::ComponentListener
{
public:
    PresetBar (PresetAndSlotWindow& windowToServe, ToloAudioProcessor& p);
    ~PresetBar() override;

    void rebuildPresetList();
    juce::String fallbackPresetKey() const;

    /** " name " or " name * " for the live slot's preset. */
    void updatePresetDisplay();

    void loadPreset (const juce::String& key);
    void stepPreset (int direction);

    void togglePresetBrowser();
    void showPresetBrowser();
    void closePresetBrowser();
    bool isPresetBrowserOpen() const noexcept { return presetBrowser != nullptr; }
    juce::CallOutBox* getPresetBrowser() const noexcept { return presetBrowser.getComponent(); }

    void savePresetAction();
    void deleteCurrentPresetAction();

    const juce::String& getPresetKey (int slot) const { return presetKey[(size_t) juce::jlimit (0, 1, slot)]; }
    void setPresetKey (int slot, const juce::String& key);
    const juce::StringArray& getPresetList() const noexcept { return presetList; }

private:
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    int activeSlot() const;
    void saveAs (const juce::String& name);
    void showSaveFailure (tolo::PresetSaveResult::Code code);
    void pinBrowser (juce::Point<int> topLeft);
    void lockBarHighlight (bool locked);
    void forgetBrowser();

    PresetAndSlotWindow& window;
    ToloAudioProcessor& processor;

    juce::StringArray presetList;
    bool presetListBuilt = false;
    std::array<juce::String, 2> presetKey { tolo::PresetKeys::defaultKey, tolo::PresetKeys::defaultKey };
    std::map<juce::String, bool> sectionExpanded;
    juce::Component::SafePointer<juce::CallOutBox> presetBrowser;
    juce::uint32 reopenBlockedUntil = 0;
    bool loadingPreset = false;

    JUCE_DECLARE_NON_COPYABLE (PresetBar)
};
