#pragma once

#include "dialogs/DialogRegistry.h"
#include "widgets/EphemeralOverlay.h"
#include "dialogs/InfoKeyListener.h"
#include "editor/AboutPanel.h"
#include "editor/DevPanel.h"
#include "editor/HeaderBar.h"
#include "editor/HoverTipWatcher.h"
#include "editor/InfoPanelControls.h"
#include "editor/KeyboardFocusKeeper.h"
#include "editor/MainControls.h"
#include "editor/ModBackgroundLayer.h"
#include "editor/PanelToggleHitboxButton.h"
#include "editor/PrescaledArtwork.h"
#include "editor/ParameterChangeRelay.h"
#include "editor/ParameterGestures.h"
#include "editor/Qor1176LookAndFeel.h"
#include "editor/QorDSPHitboxLNF.h"
#include "plugin/AbCompare.h"
#include "plugin/PresetAndSlotWindow.h"
#include "plugin/PresetBar.h"
#include "plugin/ToloAudioProcessor.h"

/** Tolo's window: a fixed 832 x 480 canvas painted from artwork, with the header, the face of
    the compressor, the three fold-out panels (secondary controls, developer tuning, about) and
    the overlays that dim or flash parts of it. It owns and places everything, keeps a fixed
    stacking order, follows parameter changes from any thread through a relay that applies
    them on the message thread, and runs the editor commands the keyboard shortcuts call. */
class ToloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public QorDialog::DialogRegistry,
                                 public PresetAndSlotWindow,
                                 private juce::Button::Listener
{
public:
    explicit ToloAudioProcessorEditor (ToloAudioProcessor& p);
    ~ToloAudioProcessorEditor() override;

    /** The editor's commands, delivered through handleCommandMessage. Offsets 7 to 9 are not
        used and are ignored. */
    enum Command
    {
        commandBase = 0x544f00,
        toggleInfoPanelCommand = commandBase + 1,
        switchSlotCommand = commandBase + 2,
        toggleBypassCommand = commandBase + 3,
        copyToOtherSlotCommand = commandBase + 4,
        toggleModeCommand = commandBase + 5,
        toggleDevPanelCommand = commandBase + 6,
        openPresetBrowserCommand = commandBase + 10,
        nextPresetCommand = commandBase + 11,
        previousPresetCommand = commandBase + 12,
        undoCommand = commandBase + 13,
        redoCommand = commandBase + 14
    };

    void handleCommandMessage (int commandId) override;

    /** The host's scale for the display, combined with the instance's own window size. */
    void setScaleFactor (float newHostScale) override;

    /** Restores the stacking order: background, the face, the dimmer, the three panels, the
        header, the flashes, and an open dialog on top with the keyboard focus. */
    void restack() override;

    void requestPresetDisplayRefresh() override { changeRelay.request (ParameterChangeRelay::presetDisplayChanged); }

    /** Every parameter but Bypass, which bursts never change, is held. */
    ParameterBurst startParameterBurst() override;

    /** The mode's background (faded when the mode changed), the switches' texts, the ratio label. */
    void refreshControlsAfterLoad (bool modeChanged) override;

    /** A white blink. */
    void flashPresetDisplay() override;

    void setDirtyCache (int slot, bool dirty) override { dirtyCache[(size_t) juce::jlimit (0, 1, slot)] = dirty; }
    void closeStateMenu() override { abCompare.closeStateMenu(); }
    bool isClosing() const noexcept override { return closing; }
    juce::Component& getWindowComponent() noexcept override { return *this; }
    HeaderBar& getHeader() noexcept override { return header; }
    EphemeralOverlay& getSlotFlash() noexcept override { return slotFlash; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    /** Whether the window takes the keyboard focus as soon as it shows, in this format. */
    static bool takesKeyboardFocusWhenShown (juce::AudioProcessor::WrapperType);

    void registerDialog (juce::Component& host) override;
    void unregisterDialog (juce::Component& host) override;

private:
    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent& e) override;

    void applyParameterChanges (const ParameterChangeRelay::Changes& changes);

    /** "+" reads "-" while the info panel or the developer panel is open. */
    void refreshPanelToggleButton();

    void showDevPanel (bool show, bool animate);
    void showBypassDimmer (bool on);
    void toggleInfoPanel();
    void showInfoPanel (bool show);
    void toggleDevPanel();
    void toggleAboutPanel();
    void hideAboutPanel();
    void flipParameter (const char* parameterID);

    /** Undoes (or with forward, redoes) one step of the window's changes and shows the result. */
    void stepThroughHistory (bool forward);

    /** Draws the window at the instance's size times the host's scale; hosts hear of the new
        size through the usual resize path. */
    void applyWindowScale();

    /** Follows what changed outside the window - a state the host restored, a preset chosen
        in the host's own menu: the window size, the live slot and the slots' preset names. */
    struct OutsideChangeFollower : public ParameterPoll::Client
    {
        explicit OutsideChangeFollower (ToloAudioProcessorEditor& e);
        void takePendingChanges() override;

        ToloAudioProcessorEditor& editor;
        int liveSlot = 0;
        std::array<juce::String, 2> presets;
    };
    std::array<BarButton*, 27> allBarButtons() noexcept;
    bool isStereo() const;

    ToloAudioProcessor& toloProcessor;
    bool closing = false;
    std::atomic<int> openDialogCount { 0 };
    juce::Component::SafePointer<juce::Component> activeDialog;
    juce::Array<juce::Component::SafePointer<juce::Component>> dialogHosts;

    PrescaledArtwork backgroundImage;
    Qor1176LookAndFeel knobLookAndFeel;
    QorDSPHitboxLNF hitboxLookAndFeel;
    juce::ComponentAnimator animator;

    ModBackgroundLayer backgroundLayer;
    MainControls mainControls;
    EphemeralOverlay bypassOverlay;
    AboutPanel aboutPanel;
    InfoPanelControls infoPanel;
    DevPanel devPanel;
    HeaderBar header;
    PanelToggleHitboxButton panelToggleHitbox;
    EphemeralOverlay presetFlash, clickFlash, slotFlash;
    HoverTip hoverTip;
    HoverTipWatcher hoverTips { *this, hoverTip, toloProcessor.getValueTreeState() };
    std::array<bool, 2> dirtyCache {};
    float hostScale = 1.0f;
    int appliedWindowScale = 0;
    OutsideChangeFollower outsideChangeFollower { *this };

    PresetBar presetBar { *this, toloProcessor };
    AbCompare abCompare { *this, toloProcessor, presetBar };
    std::unique_ptr<QorDialog::InfoKeyListener> keyListener;
    std::unique_ptr<KeyboardFocusKeeper> focusKeeper;

    // Last, so it stops relaying before anything it updates goes away.
    ParameterChangeRelay changeRelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToloAudioProcessorEditor)
};
