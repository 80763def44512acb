#include "MessageLoop.h"
#include "core/ParameterIDs.h"
#include "dialogs/QorDialog.h"
#include "editor/EditorLayout.h"
#include "editor/HoverTipWatcher.h"
#include "state/WindowScale.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <future>

// The real editor on a real processor, as a host opens it.

using namespace tolo::test;
namespace id = tolo::ParamID;

namespace
{
    float valueOf (ToloAudioProcessor& processor, const char* parameterID)
    {
        return processor.getValueTreeState().getRawParameterValue (parameterID)->load();
    }

    juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &target, &target, now, position, now, 1, false };
    }

    /** A mouse press somewhere in the window, as the editor hears it from the component hit. */
    void pressAt (ToloAudioProcessorEditor& editor, juce::Point<int> inEditor)
    {
        editor.setVisible (true);
        auto* hit = editor.getComponentAt (inEditor);
        ASSERT_NE (hit, nullptr);
        const auto local = hit->getLocalPoint (&editor, inEditor).toFloat();
        const auto e = mouseEvent (*hit, local, juce::ModifierKeys::leftButtonModifier);
        hit->mouseDown (e);

        // The editor listens to the presses of all its children, as JUCE delivers them.
        static_cast<juce::MouseListener&> (editor).mouseDown (e);
    }

    struct EditorFixture
    {
        explicit EditorFixture (int numChannels = 2, bool infoPanelOpen = false)
        {
            if (numChannels == 1)
            {
                juce::AudioProcessor::BusesLayout mono;
                mono.inputBuses.add (juce::AudioChannelSet::mono());
                mono.outputBuses.add (juce::AudioChannelSet::mono());
                processor.setBusesLayout (mono);
            }

            processor.setInfoPanelVisible (infoPanelOpen);
            editor.reset (dynamic_cast<ToloAudioProcessorEditor*> (processor.createEditor()));
        }

        ~EditorFixture()
        {
            editor.reset();
        }

        void set (const char* parameterID, float value)
        {
            auto* parameter = processor.getValueTreeState().getParameter (parameterID);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        void command (int commandId) { editor->handleCommandMessage (commandId); }
        /** Runs the message loop until the condition holds: what a host's loop delivers
            (posted clicks, the parameter poll, fades) has arrived. */
        static bool settlesTo (const std::function<bool()>& condition) { return tolo::runMessageLoopUntil (condition); }

        ToloAudioProcessor processor;
        std::unique_ptr<ToloAudioProcessorEditor> editor;
    };
}

TEST (Editor, TheHostGetsTheDesignedWindow)
{
    ToloAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    ASSERT_NE (dynamic_cast<ToloAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 832);
    EXPECT_EQ (editor->getHeight(), 480);
    EXPECT_FALSE (editor->isResizable());
}

// A plug-in's window sits in the host's, whose keys (the transport's space bar) must keep
// working when it opens; the Standalone's window is Tolo's own.
TEST (Editor, OnlyTheStandalonesWindowTakesTheKeysWhenItShows)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool takesTheKeys;
    };

    for (const auto& c : { Case { juce::AudioProcessor::wrapperType_Standalone, true },
                           Case { juce::AudioProcessor::wrapperType_VST3, false },
                           Case { juce::AudioProcessor::wrapperType_LV2, false } })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        ToloAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        juce::Component window;
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (*editor);

        EXPECT_EQ (editor->hasKeyboardFocus (true), c.takesTheKeys) << juce::AudioProcessor::getWrapperTypeDescription (c.wrapper);
        window.removeChildComponent (editor.get());
    }
}

TEST (Editor, HeaderButtonsSitWhereTheLayoutChainsThem)
{
    EditorFixture f;
    auto& header = f.editor->getHeader();

    struct Case
    {
        const char* what;
        juce::Component& button;
        juce::Rectangle<int> expected;
    };
    const Case cases[] {
        { "<", header.previousPreset, { 172, 15, 34, 34 } },
        { "preset display", header.presetDisplay, { 206, 15, 356, 34 } },
        { ">", header.nextPreset, { 562, 15, 34, 34 } },
        { "A", header.slotA, { 608, 15, 34, 34 } },
        { "B", header.slotB, { 642, 15, 34, 34 } },
        { "+", header.panelButton, { 688, 15, 34, 34 } },
        { "BYP", header.bypass, { 734, 15, 50, 34 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (f.editor->getLocalArea (&c.button, c.button.getLocalBounds()), c.expected) << c.what;

    EXPECT_EQ (header.presetDisplay.getButtonText(), " Default ");
}

TEST (Editor, TheInfoPanelComesBackOpenWithTheButtonReadingMinus)
{
    for (auto open : { false, true })
    {
        EditorFixture f (2, open);
        EXPECT_EQ (f.editor->isInfoPanelVisible(), open);
        EXPECT_EQ (f.editor->getInfoPanel().getAlpha(), 1.0f) << "shown at once, without a fade";
        EXPECT_EQ (f.editor->getHeader().panelButton.getButtonText(), open ? "-" : "+");
        EXPECT_EQ (f.editor->getHeader().panelButton.getToggleState(), open);
    }
}

TEST (Editor, PlusClosesTheDeveloperPanelAndLeavesTheInfoPanelShut)
{
    EditorFixture f;
    f.command (ToloAudioProcessorEditor::toggleDevPanelCommand);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return f.editor->isDevPanelVisible(); }));
    ASSERT_EQ (f.editor->getHeader().panelButton.getButtonText(), "-");

    f.editor->getHeader().panelButton.triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return ! f.editor->isDevPanelVisible(); }));

    EXPECT_FALSE (f.editor->isInfoPanelVisible());
    EXPECT_FALSE (f.processor.infoPanelVisible());
    EXPECT_EQ (f.editor->getHeader().panelButton.getButtonText(), "+");

    // A second press opens the info panel and remembers it in the saved state.
    f.editor->getHeader().panelButton.triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return f.editor->isInfoPanelVisible(); }));
    EXPECT_TRUE (f.processor.infoPanelVisible());
    EXPECT_EQ (f.editor->getHeader().panelButton.getButtonText(), "-");
}

TEST (Editor, TheDeveloperPanelCommandClosesTheInfoPanelAndClearsItsFlag)
{
    EditorFixture f (2, true);
    ASSERT_TRUE (f.editor->isInfoPanelVisible());

    f.command (ToloAudioProcessorEditor::toggleDevPanelCommand);
    EXPECT_FALSE (f.editor->isInfoPanelVisible()) << "hidden at once";
    EXPECT_FALSE (f.processor.infoPanelVisible());
    EXPECT_TRUE (f.editor->isDevPanelVisible());
    EXPECT_EQ (f.editor->getHeader().panelButton.getButtonText(), "-");

    // The info panel command closes the developer panel at once and opens the info panel.
    f.command (ToloAudioProcessorEditor::toggleInfoPanelCommand);
    EXPECT_FALSE (f.editor->isDevPanelVisible());
    EXPECT_TRUE (f.editor->isInfoPanelVisible());
    EXPECT_TRUE (f.processor.infoPanelVisible());
}

// Every control shows its value with its unit and reads back what it shows, what a host's lane
// shows, and a value typed with or without the unit; another control's unit is refused.
TEST (Editor, EveryControlReadsAValueWithOrWithoutItsUnit)
{
    EditorFixture f;
    auto& controls = f.editor->getMainControls();
    auto& info = f.editor->getInfoPanel();

    const struct
    {
        InteractiveSlider& slider;
        const char* parameterID;
        double value;
        const char* shown;
        const char* typed;
        double typedValue;
    } cases[] {
        { controls.inputKnob, id::inputGain, -12.0, "-12.00dB", "\xe2\x88\x92"
                                                                "6 dB",
          -6.0 },
        { controls.outputKnob, id::outputGain, 4.5, "4.50dB", "3", 3.0 },
        { controls.thresholdSlider, id::threshold, -24.0, "-24.00dB", "-20dB", -20.0 },
        { controls.attackKnob, id::attack, 12.5, "12.5ms", "30 ms", 30.0 },
        { controls.releaseKnob, id::release, 250.0, "250ms", "120 MS", 120.0 },
        { controls.ratioSlider, id::ratio, 2.0, "4:1", "8", 4.0 },
        { controls.pushSlider, id::evenSaturation, 42.0, "42%", "7 %", 7.0 },
        { info.getMixKnob(), id::mix, 0.5, "50%", "75", 0.75 },
    };

    for (const auto& c : cases)
    {
        auto* parameter = f.processor.getValueTreeState().getParameter (c.parameterID);
        ASSERT_NE (parameter, nullptr) << c.parameterID;
        c.slider.setValue (c.value, juce::dontSendNotification);

        EXPECT_EQ (c.slider.getTextFromValue (c.value), c.shown) << c.parameterID;
        EXPECT_DOUBLE_EQ (c.slider.getValueFromText (c.shown), c.value) << c.parameterID;
        const auto hostText = parameter->getText (parameter->convertTo0to1 ((float) c.value), 0);
        EXPECT_NEAR (c.slider.getValueFromText (hostText), c.value, 1.0e-6) << c.parameterID << " " << hostText;
        EXPECT_NEAR (c.slider.getValueFromText (juce::CharPointer_UTF8 (c.typed)), c.typedValue, 1.0e-6) << c.parameterID << " " << c.typed;
        EXPECT_DOUBLE_EQ (c.slider.getValueFromText ("5 Hz"), c.value) << c.parameterID;
    }
}

// A ratio changed from outside the fader shows its name in the caption, then "RATIO" comes
// back after the hold that follows a move of the fader, as the other captions come back.
TEST (Editor, ARatioChangedFromOutsideShowsItsNameThenTheCaptionReturns)
{
    const std::pair<const char*, std::function<void (EditorFixture&)>> changes[] {
        { "automation", [] (EditorFixture& f)
          {
              // Host automation arrives on another thread.
              std::async (std::launch::async, [&f]
                          { f.set (id::ratio, 7.0f); })
                  .wait();
          } },
        { "preset load", [] (EditorFixture& f)
          { f.editor->getPresetBar().loadPreset ("Factory/Snare Over The Top"); } },
        { "slot switch", [] (EditorFixture& f)
          {
              f.editor->getAbCompare().switchToSlot (1);
              f.set (id::ratio, 7.0f);
              f.editor->getAbCompare().switchToSlot (0);
              ASSERT_TRUE (f.settlesTo ([&]
                                        { return f.editor->getMainControls().ratioLabel.getText() == "RATIO"; }));
              f.editor->getAbCompare().switchToSlot (1);
          } },
    };

    for (const auto& [what, change] : changes)
    {
        EditorFixture f;
        auto& label = f.editor->getMainControls().ratioLabel;
        ASSERT_EQ (label.getText(), "RATIO") << what;

        change (f);
        const auto changedAt = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (f.settlesTo ([&]
                                  { return label.getText() == "SMASH"; }))
            << what;
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return label.getText() == "RATIO"; },
                                                4000))
            << what << ": the name stays";
        EXPECT_GE (juce::Time::getMillisecondCounter() - changedAt, 1500u) << what << ": shown for less than the hold";
    }
}

// A control the mouse rests on for half a second names itself and its value in the window's
// own tip; a press hides it, so a drag shows only the control's read-out.
TEST (Editor, RestingTheMouseOnAControlShowsItsNameAndValue)
{
    EditorFixture f;
    f.editor->addToDesktop (0);
    f.editor->setVisible (true);
    auto* peer = f.editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto mouse = [peer] (juce::Point<int> at, juce::ModifierKeys mods = {})
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    // The tip on show beside the control, never over it.
    const auto tipFor = [&f] (juce::Component& control)
    {
        for (auto* child : f.editor->getChildren())
            if (auto* tip = dynamic_cast<HoverTip*> (child); tip != nullptr && tip->isVisible())
            {
                EXPECT_FALSE (tip->getBounds().intersects (f.editor->getLocalArea (&control, control.getLocalBounds())));
                return tip;
            }

        return static_cast<HoverTip*> (nullptr);
    };
    const auto centreOf = [&f] (juce::Component& control)
    { return f.editor->getLocalArea (&control, control.getLocalBounds()).getCentre(); };

    auto& fader = f.editor->getMainControls().thresholdSlider;
    mouse (centreOf (fader));
    const auto restingSince = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return tipFor (fader) != nullptr; }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - restingSince, HoverTipWatcher::restMs);
    EXPECT_EQ (tipFor (fader)->getName(), "Threshold");
    EXPECT_EQ (tipFor (fader)->getValue(), "-10.00 dB");

    // Kept current while it shows.
    f.set (id::threshold, -24.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return tipFor (fader) != nullptr && tipFor (fader)->getValue() == "-24.00 dB"; }));

    // A press hides it, and it stays away through the drag.
    mouse (centreOf (fader), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (tipFor (fader), nullptr);
    mouse (centreOf (fader).translated (0, -20), juce::ModifierKeys::leftButtonModifier);
    tolo::runMessageLoop ((int) HoverTipWatcher::restMs + 200);
    EXPECT_EQ (tipFor (fader), nullptr);
    mouse (centreOf (fader).translated (0, -20));

    // Somewhere without a control: nothing; a switch of the info panel: its name and setting.
    f.command (ToloAudioProcessorEditor::toggleInfoPanelCommand);
    auto& trafo = *f.editor->getInfoPanel().getButtons()[4];
    mouse ({ 780, 460 });
    mouse (centreOf (trafo));
    ASSERT_TRUE (f.settlesTo ([&]
                              { return tipFor (trafo) != nullptr; }));
    EXPECT_EQ (tipFor (trafo)->getName(), "Input Transformer");
    EXPECT_EQ (tipFor (trafo)->getValue(), "On");

    mouse ({ 780, 460 });
    EXPECT_EQ (tipFor (trafo), nullptr);
}

// The window size from the about panel scales the whole window, is saved with the instance,
// follows a state the host restores, and combines with the host's own display scale.
TEST (Editor, TheWindowSizeScalesTheWholeWindowAsHostsSeeIt)
{
    EditorFixture f;
    juce::Component host; // what a host embeds the editor in
    host.addAndMakeVisible (*f.editor);
    const auto drawnSize = [&]
    {
        const auto area = host.getLocalArea (f.editor.get(), f.editor->getLocalBounds());
        return juce::String (area.getWidth()) + "x" + juce::String (area.getHeight());
    };
    ASSERT_EQ (drawnSize(), "832x480");

    auto& sizes = f.editor->getAboutPanel().windowScaleButtons;
    const std::pair<int, const char*> choices[] { { 150, "1248x720" }, { 200, "1664x960" }, { 125, "1040x600" }, { 100, "832x480" } };

    for (const auto& [percent, size] : choices)
    {
        const auto index = (size_t) std::distance (tolo::WindowScale::choices.begin(),
                                                   std::find (tolo::WindowScale::choices.begin(), tolo::WindowScale::choices.end(), percent));
        sizes[index].triggerClick();
        EXPECT_TRUE (f.settlesTo ([&, expected = juce::String (size)]
                                  { return drawnSize() == expected; }))
            << percent << ": " << drawnSize();
        EXPECT_EQ (f.processor.getWindowScale(), percent);
        EXPECT_TRUE (sizes[index].getToggleState());
    }

    // The host's scale for a dense display multiplies the chosen size.
    sizes[1].triggerClick();
    f.editor->setScaleFactor (2.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return drawnSize() == "2080x1200"; }))
        << drawnSize();
    f.editor->setScaleFactor (1.0f);

    // A state the host restores brings its own size, also while the window is open.
    juce::MemoryBlock saved;
    f.processor.getStateInformation (saved);
    sizes[3].triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return drawnSize() == "1664x960"; }));
    f.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (f.settlesTo ([&]
                              { return drawnSize() == "1040x600"; }))
        << drawnSize();

    host.removeChildComponent (f.editor.get());
    f.processor.setWindowScale (100); // the next instances' default, as before
}

TEST (Editor, DualMonoNeedsStereoOnBothSides)
{
    for (auto channels : { 1, 2 })
    {
        EditorFixture f (channels, true);
        const auto& button = *f.editor->getInfoPanel().getButtons()[1];
        EXPECT_EQ (button.isEnabled(), channels == 2) << channels;
        EXPECT_EQ (button.getButtonText(), channels == 2 ? "STEREO" : "MONO") << channels;
    }

    EditorFixture f;
    f.set (id::dualMono, 1.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return f.editor->getInfoPanel().getButtons()[1]->getButtonText() == "DUAL MONO"; }));
}

TEST (Editor, TheLimiterButtonCyclesOffSafeAggroOff)
{
    EditorFixture f (2, true);
    auto& limiter = *f.editor->getInfoPanel().getButtons()[2];
    f.set (id::safeLimiterMode, 0.0f);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return limiter.getButtonText() == "OFF"; }));

    const std::pair<const char*, float> steps[] { { "SAFE", 1.0f }, { "AGGRO", 2.0f }, { "OFF", 0.0f }, { "SAFE", 1.0f } };

    for (const auto& [text, index] : steps)
    {
        limiter.triggerClick();
        EXPECT_TRUE (f.settlesTo ([&limiter, expected = juce::String (text)]
                                  { return limiter.getButtonText() == expected; }));
        EXPECT_EQ (valueOf (f.processor, id::safeLimiterMode), index) << text;
        EXPECT_EQ ((int) limiter.getProperties()["modeIndex"], (int) index) << text;
    }
}

TEST (Editor, TheSwitchesFollowTheirParameters)
{
    EditorFixture f (2, true);
    auto& info = f.editor->getInfoPanel();

    f.set (id::mode, 1.0f);
    f.set (id::kneeType, 0.0f);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return f.editor->getVintageLayer().getCurrentAlpha() == 1.0f
                                       && info.getButtons()[3]->getButtonText() == "HARD KNEE"; }));
    EXPECT_EQ (info.getButtons()[0]->getButtonText(), "VINTAGE");
    EXPECT_TRUE (info.getButtons()[0]->getToggleState());
    EXPECT_EQ (info.getButtons()[3]->getButtonText(), "HARD KNEE");
    EXPECT_FLOAT_EQ (f.editor->getVintageLayer().getCurrentAlpha(), 1.0f);

    // The mode button flips the parameter itself.
    info.getButtons()[0]->triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return f.editor->getVintageLayer().getCurrentAlpha() == 0.0f; }));
    EXPECT_EQ (valueOf (f.processor, id::mode), 0.0f);
    EXPECT_EQ (info.getButtons()[0]->getButtonText(), "CLASSIC");
    EXPECT_FLOAT_EQ (f.editor->getVintageLayer().getCurrentAlpha(), 0.0f);
}

TEST (Editor, BypassDimsEverythingBelowTheHeader)
{
    EditorFixture f;
    auto& dimmer = f.editor->getBypassDimmer();
    ASSERT_FALSE (dimmer.isVisible());

    f.command (ToloAudioProcessorEditor::toggleBypassCommand);
    EXPECT_EQ (valueOf (f.processor, id::bypass), 1.0f);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return dimmer.isVisible() && dimmer.getAlpha() >= 0.79f; }));
    EXPECT_NEAR (dimmer.getAlpha(), 0.8f, 0.01f);
    EXPECT_EQ (f.editor->getLocalArea (&dimmer, dimmer.getLocalBounds()), juce::Rectangle<int> (0, 64, 832, 416));
    EXPECT_TRUE (f.editor->getHeader().bypass.getToggleState());

    f.command (ToloAudioProcessorEditor::toggleBypassCommand);
    EXPECT_EQ (valueOf (f.processor, id::bypass), 0.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return ! dimmer.isVisible(); }));

    // A window opened on a bypassed plug-in is dimmed from the start.
    EditorFixture bypassed;
    bypassed.set (id::bypass, 1.0f);
    bypassed.editor.reset (dynamic_cast<ToloAudioProcessorEditor*> (bypassed.processor.createEditor()));
    EXPECT_TRUE (bypassed.editor->getBypassDimmer().isVisible());
}

TEST (Editor, AClickAwayClosesTheAboutPanelButNotAClickOnItOrOnTheLogo)
{
    EditorFixture f;
    f.editor->getLogoHitbox().triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return f.editor->isAboutPanelVisible(); }));

    struct Case
    {
        const char* where;
        juce::Point<int> point;
        bool staysOpen;
    };
    const Case cases[] {
        { "inside the about panel", { 100, 100 }, true },
        { "on the logo", { 60, 30 }, true },
        { "on a meter", { 700, 300 }, false },
    };

    for (const auto& c : cases)
    {
        if (! f.editor->isAboutPanelVisible())
        {
            f.editor->getLogoHitbox().triggerClick();
            ASSERT_TRUE (f.settlesTo ([&]
                                      { return f.editor->isAboutPanelVisible(); }));
        }

        pressAt (*f.editor, c.point);
        ASSERT_TRUE (tolo::deliverPendingMessages());
        EXPECT_EQ (f.editor->isAboutPanelVisible(), c.staysOpen) << c.where;
    }
}

TEST (Editor, TheShortcutsButtonFlipsTheSavedFlag)
{
    EditorFixture f;
    auto& shortcuts = f.editor->getAboutPanel().shortcutsButton;
    ASSERT_TRUE (f.processor.uiShortcutsEnabled());
    EXPECT_TRUE (shortcuts.getToggleState());
    EXPECT_EQ (shortcuts.getButtonText(), "ON");

    shortcuts.triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return ! f.processor.uiShortcutsEnabled(); }));
    EXPECT_FALSE (shortcuts.getToggleState());
    EXPECT_EQ (shortcuts.getButtonText(), "OFF");
}

// The instance's oversampling: a click steps a setting on, a right-click back, and what the
// buttons say is what the instance holds, also after a project restored other settings.
TEST (Editor, TheOversamplingButtonsStepTheInstancesSettingsAndShowThem)
{
    EditorFixture f;
    auto& panel = f.editor->getAboutPanel();
    auto& live = panel.liveOversamplingButton;
    auto& render = panel.renderOversamplingButton;
    const auto& settings = f.processor.getOversampling();
    const auto times = juce::String::fromUTF8 ("\xc3\x97");

    EXPECT_EQ (live.getButtonText(), "LIVE OFF");
    EXPECT_EQ (render.getButtonText(), "RENDER = LIVE");
    EXPECT_FALSE (live.getToggleState() || render.getToggleState());

    live.triggerClick();
    live.triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return settings.getLive() == 4; }));
    EXPECT_EQ (live.getButtonText(), "LIVE 4" + times);
    EXPECT_TRUE (live.getToggleState());
    EXPECT_EQ (f.processor.getLatencySamples(), f.processor.getEngine().getLatency (4));

    const auto rightClick = [] (BarButton& button)
    {
        const auto e = mouseEvent (button, button.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        button.mouseDown (e);
        button.mouseUp (e);
    };

    rightClick (live);
    EXPECT_EQ (settings.getLive(), 2);

    rightClick (render);
    EXPECT_EQ (settings.getOffline(), 8) << "backwards from following playback wraps round to the highest";
    EXPECT_EQ (render.getButtonText(), "RENDER 8" + times);
    EXPECT_TRUE (render.getToggleState());
    render.triggerClick();
    EXPECT_TRUE (f.settlesTo ([&]
                              { return settings.getOffline() == tolo::OversamplingSettings::sameAsLive; }));

    // A restore while the panel is hidden shows when the panel opens.
    ToloAudioProcessor other;
    other.setLiveOversampling (8);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    f.editor->getLogoHitbox().triggerClick();
    EXPECT_TRUE (f.settlesTo ([&]
                              { return live.getButtonText() == "LIVE 8" + times; }));
}

TEST (Editor, ClosingTheWindowMidEditOrWithADialogOpenChangesNothing)
{
    EditorFixture f;
    const auto thresholdBefore = valueOf (f.processor, id::threshold);
    auto answered = false;

    // An entry typed into the THRESH label but not confirmed, and a question left open.
    auto& threshold = f.editor->getMainControls().thresholdSlider;
    threshold.mouseDoubleClick (mouseEvent (threshold, threshold.getLocalBounds().getCentre().toFloat()));
    ASSERT_TRUE (f.editor->getMainControls().thresholdLabel.isBeingEdited());
    f.editor->getMainControls().thresholdLabel.getCurrentTextEditor()->setText ("-40");

    QorDialog::showConfirm (f.editor.get(), "Delete Preset", "Sure?", "Delete", "Cancel", [&] (int)
                            { answered = true; });
    ASSERT_EQ (f.editor->getOpenDialogCount(), 1);

    f.editor.reset();
    ASSERT_TRUE (tolo::deliverPendingMessages());

    EXPECT_EQ (valueOf (f.processor, id::threshold), thresholdBefore);
    EXPECT_FALSE (answered);
}

TEST (Editor, CommandsAndChangesArrivingAsTheWindowClosesDoNothing)
{
    EditorFixture f;
    const auto before = valueOf (f.processor, id::mode);

    // A change whose update is still queued, and a command sent from a deferred callback
    // that runs after the window has gone.
    f.set (id::ratio, 7.0f);
    juce::Component::SafePointer<ToloAudioProcessorEditor> window (f.editor.get());
    juce::MessageManager::callAsync ([window]
                                     {
        if (window != nullptr)
            window->handleCommandMessage (ToloAudioProcessorEditor::toggleModeCommand); });

    f.editor.reset();
    ASSERT_TRUE (tolo::deliverPendingMessages());

    EXPECT_EQ (valueOf (f.processor, id::mode), before);
}

TEST (Editor, ADeveloperKnobReachesTheEngineInTheNextBlock)
{
    auto reference = makePreparedProcessor (2);
    EditorFixture f;
    f.processor.getEngine().setFixedDriftSeed (1234);
    f.processor.prepareToPlay (48000.0, 512);

    auto& knob = f.editor->getDevPanel().getKnob (tolo::DevTuning::DevDetectorShape);
    knob.setValue (6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.processor.getDevValue ("DevDetectorShape"), 6.0f);

    auto withKnob = makeNoise (2, 512, 0.8f);
    auto without = withKnob;
    processInBlocks (f.processor, withKnob, 512);
    processInBlocks (*reference, without, 512);
    EXPECT_GT (maxDifference (withKnob, without), 1.0e-4f) << "the first block after the change already differs";
}

TEST (Editor, DeveloperPagesShowTheirOwnKnobsTitleAndButtons)
{
    EditorFixture f;
    f.command (ToloAudioProcessorEditor::toggleDevPanelCommand);
    auto& dev = f.editor->getDevPanel();

    struct Case
    {
        int page;
        const char* title;
        bool previous, next, switches;
        tolo::DevTuning::Id shown, hidden;
    };
    const Case cases[] {
        { 0, "DEV I  ATTACK / DETECTOR / LAW", false, true, false, tolo::DevTuning::DevAttackCurve, tolo::DevTuning::DevConcavity },
        { 1, "DEV II  RELEASE / COUPLING", true, true, false, tolo::DevTuning::DevMassAmount, tolo::DevTuning::DevTailStart },
        { 2, "DEV III  TAIL / LATE RECOVERY", true, false, true, tolo::DevTuning::DevLateTailStart, tolo::DevTuning::DevKneeWidth },
    };

    for (const auto& c : cases)
    {
        f.editor->setDevPage (c.page);
        EXPECT_EQ (dev.getTitle(), c.title);
        EXPECT_EQ (dev.previousPage.isEnabled(), c.previous) << c.page;
        EXPECT_EQ (dev.nextPage.isEnabled(), c.next) << c.page;
        EXPECT_EQ (dev.shapeButton.isVisible(), c.switches) << c.page;
        EXPECT_EQ (dev.v3Button.isVisible(), c.switches) << c.page;
        EXPECT_TRUE (dev.getKnob (c.shown).isVisible()) << c.page;
        EXPECT_FALSE (dev.getKnob (c.hidden).isVisible()) << c.page;
    }

    // The page buttons step between pages and stop at the ends.
    dev.previousPage.triggerClick();
    EXPECT_TRUE (f.settlesTo ([&]
                              { return dev.getPage() == 1; }));
    dev.previousPage.triggerClick();
    EXPECT_TRUE (f.settlesTo ([&]
                              { return dev.getPage() == 0; }));
}

TEST (Editor, DeveloperKnobsShowTheirValuesInTheirOwnFormats)
{
    EditorFixture f;
    auto& dev = f.editor->getDevPanel();

    struct Case
    {
        tolo::DevTuning::Id id;
        const char* caption;
        const char* text;
    };
    const Case cases[] {
        { tolo::DevTuning::DevMassAmount, "mass", "50%" },
        { tolo::DevTuning::DevAttackBlend, "atk blend", "70%" },
        { tolo::DevTuning::DevThresholdSplit1, "split 1", "-18.0dB" },
        { tolo::DevTuning::DevMassTauMs, "tau", "90ms" },
        { tolo::DevTuning::DevTailWeight, "tail", "1.20x" },
        { tolo::DevTuning::DevAttackHoldMs, "atk hold", "0.5ms" },
        { tolo::DevTuning::DevConcavity, "curve", "0.60" },
    };

    for (const auto& c : cases)
    {
        auto& knob = dev.getKnob (c.id);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.text) << c.caption;
        EXPECT_EQ (dev.getCaption (c.id).getText(), c.caption);
    }

    // Typed values go through the plain number reader: two decimals, cut; units refused.
    auto& asym = dev.getKnob (tolo::DevTuning::DevAttackAsym);
    EXPECT_DOUBLE_EQ (asym.getValueFromText ("0.015"), 0.01);
    EXPECT_DOUBLE_EQ (asym.getValueFromText ("2%"), asym.getValue());
}

TEST (Editor, OpeningAndClosingItAHundredTimesWhileAudioRunsLeavesNothingBehind)
{
    auto processor = makePreparedProcessor (2, 48000.0, 256);
    std::atomic<bool> stop { false };

    auto audio = std::async (std::launch::async, [&]
                             {
        auto block = makeNoise (2, 256, 0.5f);
        juce::MidiBuffer midi;
        auto& tree = processor->getValueTreeState();
        int blocks = 0;

        while (! stop.load())
        {
            // Automation reaches every open editor's listener from this thread.
            tree.getParameter (id::ratio)->setValueNotifyingHost ((float) (blocks % 8) / 7.0f);
            tree.getParameter (id::bypass)->setValueNotifyingHost ((float) (blocks % 2));
            processor->processBlock (block, midi);
            ++blocks;
        }

        return blocks; });

    for (int i = 0; i < 100; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (tolo::deliverPendingMessages());
        editor.reset();
    }

    stop = true;
    ASSERT_EQ (audio.wait_for (std::chrono::seconds (30)), std::future_status::ready);
    EXPECT_GT (audio.get(), 0);

    // No closed editor still listens: moving every parameter now touches none of them.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (1.0f - parameter->getValue());

    ASSERT_TRUE (tolo::deliverPendingMessages());
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}
