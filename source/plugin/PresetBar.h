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

    /** " name " or " name * " for the live slot's preset. */
    void updatePresetDisplay();

    /** Loads the preset before (-1) or after (+1) the live slot's, in the preset list as it
        was read last (when the browser opened, or a preset was saved or deleted). */
    void stepPreset (int direction);

    /** Opens the browser, listing the presets the folders hold now, or closes it. */
    void togglePresetBrowser();
    void closePresetBrowser();
    juce::CallOutBox* getPresetBrowser() const noexcept { return presetBrowser.getComponent(); }

    void setPresetKey (int slot, const juce::String& key);

private:
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    int activeSlot() const;
    void rebuildPresetList();
    void loadPreset (const juce::String& key);
    void showPresetBrowser();
    void savePresetAction();
    void deleteCurrentPresetAction();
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
