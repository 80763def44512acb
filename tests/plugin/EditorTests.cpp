/*
 * Opens the real ToloAudioProcessorEditor on a ToloAudioProcessor, as a host would, and exercises
 * it through clicks, commands, simulated mouse events and parameter changes, some of them from
 * other threads. Parts are found by component ID or by parameter through the WindowParts helpers.
 * Many updates are posted, polled or faded, so the tests wait with settlesTo, runMessageLoopUntil
 * or deliverPendingMessages before asserting. EditorFixture can build a mono bus layout and open
 * the editor with the info panel showing. Tests that change the window scale set it back to 100
 * before they end.
 */
#include "MessageLoop.h"
#include "WindowParts.h"
#include "core/ParameterIDs.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/QorDialog.h"
#include "editor/EditorLayout.h"
#include "editor/HoverTipWatcher.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "state/StateTestHelpers.h"
#include "support/MouseEvents.h"
#include "support/TestSignals.h"
#include <gtest/gtest.h>
#include <future>

// The real editor on a real processor, as a host opens it.

using namespace tolo::test;
namespace id = tolo::ParamID;
using tolo::WindowParts::byId;
using tolo::WindowParts::forParameter;

namespace
{
    /** A mouse press somewhere in the window, as the editor hears it from the component hit. */
    void pressAt (ToloAudioProcessorEditor& editor, juce::Point<int> inEditor)
    {
        // getComponentAt finds nothing in an invisible component, so the editor is made visible
        // first.
        editor.setVisible (true);
        auto* hit = editor.getComponentAt (inEditor);
        ASSERT_NE (hit, nullptr);
        // Converts the point from editor coordinates into the coordinates of the component that
        // was hit, so the event matches what JUCE would deliver to it.
        const auto local = hit->getLocalPoint (&editor, inEditor).toFloat();
        const auto e = mouseEvent (*hit, local, juce::ModifierKeys::leftButtonModifier);
        // The component that was hit gets the press first.
        hit->mouseDown (e);

        // The editor listens to the presses of all its children, as JUCE delivers them.
        static_cast<juce::MouseListener&> (editor).mouseDown (e);
    }

    struct EditorFixture
    {
        // A channel count of 1 switches both buses to mono; any other count keeps the processor's
        // default layout. The info panel flag is set before the editor is created, so the editor
        // opens with that state.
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
            // Deletes the editor while the processor it listens to is still alive.
            editor.reset();
        }

        void set (const char* parameterID, float value)
        {
            auto* parameter = processor.getValueTreeState().getParameter (parameterID);
            // Takes the value in plain units, converts it to 0..1, and notifies, so the editor's
            // listeners hear the change as they would host automation.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // Calls the editor's command handler directly and synchronously, without posting a
        // message.
        void command (int commandId) { editor->handleCommandMessage (commandId); }

        /** Clicks the button with this component ID and lets the click arrive. */
        void click (const char* componentID)
        {
            byId<juce::Button> (*editor, componentID).triggerClick();
            // triggerClick posts the click, so it only takes effect once pending messages have
            // been delivered.
            ASSERT_TRUE (tolo::deliverPendingMessages());
        }

        /** Runs the message loop until the condition holds: what a host's loop delivers
            (posted clicks, the parameter poll, fades) has arrived. */
        static bool settlesTo (const std::function<bool()>& condition) { return tolo::runMessageLoopUntil (condition); }

        ToloAudioProcessor processor;
        std::unique_ptr<ToloAudioProcessorEditor> editor;
    };

    BarButton& plus (EditorFixture& f) { return byId<BarButton> (*f.editor, "panelButton"); }
    juce::Component& infoPanel (EditorFixture& f) { return byId (*f.editor, "infoPanel"); }
    juce::Component& devPanel (EditorFixture& f) { return byId (*f.editor, "devPanel"); }
}

TEST (Editor, TheHostGetsTheDesignedWindow)
{
    ToloAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    ASSERT_NE (dynamic_cast<ToloAudioProcessorEditor*> (editor.get()), nullptr);
    // 832x480 is the size that the window-size and layout tests below build on.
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
        // The wrapper type applies to the next processor constructed. It is reset right after, so
        // processors built later in the binary are not tagged.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        ToloAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        juce::Component window;
        window.setSize (editor->getWidth(), editor->getHeight());
        // Putting the window on the desktop gives it a peer, without which no component can take
        // keyboard focus.
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (*editor);

        EXPECT_EQ (editor->hasKeyboardFocus (true), c.takesTheKeys) << juce::AudioProcessor::getWrapperTypeDescription (c.wrapper);
        // The editor is detached from the window before the scope ends.
        window.removeChildComponent (editor.get());
    }
}

TEST (Editor, HeaderButtonsSitWhereTheLayoutChainsThem)
{
    EditorFixture f;

    struct Case
    {
        const char* button;
        juce::Rectangle<int> expected;
    };
    // Each button starts where the one before it ends, or 12 pixels later between groups. For
    // example, previousPreset spans 172..206, presetDisplay spans 206..562, nextPreset ends at
    // 596, and slotA starts at 608. Bypass, 50 wide from 734, ends at 784.
    const Case cases[] {
        { "previousPreset", { 172, 15, 34, 34 } },
        { "presetDisplay", { 206, 15, 356, 34 } },
        { "nextPreset", { 562, 15, 34, 34 } },
        { "slotA", { 608, 15, 34, 34 } },
        { "slotB", { 642, 15, 34, 34 } },
        { "panelButton", { 688, 15, 34, 34 } },
        { "bypass", { 734, 15, 50, 34 } },
    };

    for (const auto& c : cases)
    {
        auto& button = byId (*f.editor, c.button);
        // Converts the button's bounds into editor coordinates, so the check holds however deeply
        // the button is nested.
        EXPECT_EQ (f.editor->getLocalArea (&button, button.getLocalBounds()), c.expected) << c.button;
    }

    EXPECT_EQ (byId<BarButton> (*f.editor, "presetDisplay").getButtonText(), " Default ");
}

TEST (Editor, TheInfoPanelComesBackOpenWithTheButtonReadingMinus)
{
    for (auto open : { false, true })
    {
        EditorFixture f (2, open);
        EXPECT_EQ (infoPanel (f).isVisible(), open);
        EXPECT_EQ (infoPanel (f).getAlpha(), 1.0f) << "shown at once, without a fade";
        // The plus button reads "-" and is toggled on whenever a panel is open.
        EXPECT_EQ (plus (f).getButtonText(), open ? "-" : "+");
        EXPECT_EQ (plus (f).getToggleState(), open);
    }
}

TEST (Editor, PlusClosesTheDeveloperPanelAndLeavesTheInfoPanelShut)
{
    EditorFixture f;
    // Opening the developer panel turns the plus button to "-" even though the info panel stays
    // shut.
    f.command (ToloAudioProcessorEditor::toggleDevPanelCommand);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return devPanel (f).isVisible(); }));
    ASSERT_EQ (plus (f).getButtonText(), "-");

    // The first press only closes the developer panel, and the processor's info flag stays false.
    plus (f).triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return ! devPanel (f).isVisible(); }));

    EXPECT_FALSE (infoPanel (f).isVisible());
    EXPECT_FALSE (f.processor.infoPanelVisible());
    EXPECT_EQ (plus (f).getButtonText(), "+");

    // A second press opens the info panel and remembers it in the saved state.
    plus (f).triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return infoPanel (f).isVisible(); }));
    EXPECT_TRUE (f.processor.infoPanelVisible());
    EXPECT_EQ (plus (f).getButtonText(), "-");
}

TEST (Editor, TheDeveloperPanelCommandClosesTheInfoPanelAndClearsItsFlag)
{
    EditorFixture f (2, true);
    ASSERT_TRUE (infoPanel (f).isVisible());

    f.command (ToloAudioProcessorEditor::toggleDevPanelCommand);
    // The command hides the info panel synchronously, so no loop has to run before this check.
    EXPECT_FALSE (infoPanel (f).isVisible()) << "hidden at once";
    EXPECT_FALSE (f.processor.infoPanelVisible());
    EXPECT_TRUE (devPanel (f).isVisible());
    EXPECT_EQ (plus (f).getButtonText(), "-");

    // The info panel command closes the developer panel at once and opens the info panel.
    f.command (ToloAudioProcessorEditor::toggleInfoPanelCommand);
    EXPECT_FALSE (devPanel (f).isVisible());
    EXPECT_TRUE (infoPanel (f).isVisible());
    EXPECT_TRUE (f.processor.infoPanelVisible());
}

// Every control shows its value with its unit and reads back what it shows, what a host's lane
// shows, and a value typed with or without the unit; another control's unit is refused.
TEST (Editor, EveryControlReadsAValueWithOrWithoutItsUnit)
{
    EditorFixture f;

    const struct
    {
        const char* parameterID;
        double value;
        const char* shown;
        const char* typed;
        double typedValue;
    } cases[] {
        { id::inputGain, -12.0, "-12.00dB", "\xe2\x88\x92"
                                            "6 dB",
          -6.0 },
        { id::outputGain, 4.5, "4.50dB", "3", 3.0 },
        { id::threshold, -24.0, "-24.00dB", "-20dB", -20.0 },
        { id::attack, 12.5, "12.5ms", "30 ms", 30.0 },
        { id::release, 250.0, "250ms", "120 MS", 120.0 },
        { id::ratio, 2.0, "4:1", "8", 4.0 },
        { id::evenSaturation, 42.0, "42%", "7 %", 7.0 },
        { id::mix, 0.5, "50%", "75", 0.75 },
    };

    for (const auto& c : cases)
    {
        auto* parameter = f.processor.getValueTreeState().getParameter (c.parameterID);
        ASSERT_NE (parameter, nullptr) << c.parameterID;
        auto& slider = forParameter<InteractiveSlider> (*f.editor, c.parameterID);
        // Sets only the slider, without notification, so the parameter itself keeps its value.
        slider.setValue (c.value, juce::dontSendNotification);

        // Ratio's value is shown as a ratio: 2.0 reads "4:1", and typed "8" reads as 4.0. Mix is a
        // fraction shown as a percentage: 0.5 reads "50%", and "75" reads 0.75.
        EXPECT_EQ (slider.getTextFromValue (c.value), c.shown) << c.parameterID;
        EXPECT_DOUBLE_EQ (slider.getValueFromText (c.shown), c.value) << c.parameterID;
        // The parameter's own text for the same value, as a host's automation lane shows it, must
        // read back through the slider too.
        const auto hostText = parameter->getText (parameter->convertTo0to1 ((float) c.value), 0);
        EXPECT_NEAR (slider.getValueFromText (hostText), c.value, 1.0e-6) << c.parameterID << " " << hostText;
        // The typed text may hold byte escapes, so it is read through CharPointer_UTF8.
        EXPECT_NEAR (slider.getValueFromText (juce::CharPointer_UTF8 (c.typed)), c.typedValue, 1.0e-6) << c.parameterID << " " << c.typed;
        // A foreign unit is refused, which leaves the value that was set at the top of the loop.
        EXPECT_DOUBLE_EQ (slider.getValueFromText ("5 Hz"), c.value) << c.parameterID;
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
          { ASSERT_TRUE (tolo::WindowParts::chooseInPresetBrowser (*f.editor, PresetBrowserItem::Kind::preset, "Factory/Snare Over The Top")); } },
        { "slot switch", [] (EditorFixture& f)
          {
              // Ratio is changed while slot B is active. After switching back to A, the caption is
              // allowed to settle, so the later switch to B is what brings the ratio change into
              // view.
              f.click ("slotB");
              f.set (id::ratio, 7.0f);
              f.click ("slotA");
              ASSERT_TRUE (f.settlesTo ([&]
                                        { return byId<juce::Label> (*f.editor, "RATIO").getText() == "RATIO"; }));
              f.click ("slotB");
          } },
    };

    for (const auto& [what, change] : changes)
    {
        EditorFixture f;
        auto& label = byId<juce::Label> (*f.editor, "RATIO");
        ASSERT_EQ (label.getText(), "RATIO") << what;

        change (f);
        // Timed from when the change was made, so the hold check below measures the whole time the
        // name was shown.
        const auto changedAt = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (f.settlesTo ([&]
                                  { return label.getText() == "SMASH"; }))
            << what;
        // Waits up to 4000 ms for the caption to return.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return label.getText() == "RATIO"; },
                                                4000))
            << what << ": the name stays";
        // The caption must have shown the name for at least 1500 ms.
        EXPECT_GE (juce::Time::getMillisecondCounter() - changedAt, 1500u) << what << ": shown for less than the hold";
    }
}

// A control the mouse rests on for half a second names itself and its value in the window's
// own tip; a press hides it, so a drag shows only the control's read-out.
TEST (Editor, RestingTheMouseOnAControlShowsItsNameAndValue)
{
    EditorFixture f;
    // A desktop window gives the editor a peer, so the injected mouse events go through JUCE's
    // real hit testing and hover tracking.
    f.editor->addToDesktop (0);
    f.editor->setVisible (true);
    auto* peer = f.editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto mouse = [peer] (juce::Point<int> at, juce::ModifierKeys mods = {})
    {
        // With no modifiers the event is a move, or a release after a press; with
        // leftButtonModifier it is a press, or a drag while held.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    // The tip on show beside the control, never over it.
    const auto tipFor = [&f] (juce::Component& control)
    {
        // Returns the first visible HoverTip child, checking on the way that it does not overlap
        // the control.
        for (auto* child : f.editor->getChildren())
            if (auto* tip = dynamic_cast<HoverTip*> (child); tip != nullptr && tip->isVisible())
            {
                EXPECT_FALSE (tip->getBounds().intersects (f.editor->getLocalArea (&control, control.getLocalBounds())));
                return tip;
            }

        // Typed as HoverTip* so that both returns in the lambda agree.
        return static_cast<HoverTip*> (nullptr);
    };
    const auto centreOf = [&f] (juce::Component& control)
    { return f.editor->getLocalArea (&control, control.getLocalBounds()).getCentre(); };

    auto& fader = forParameter<InteractiveSlider> (*f.editor, id::threshold);
    mouse (centreOf (fader));
    const auto restingSince = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return tipFor (fader) != nullptr; }));
    // The tip may appear only after the mouse has rested for restMs.
    EXPECT_GE (juce::Time::getMillisecondCounter() - restingSince, HoverTipWatcher::restMs);
    EXPECT_EQ (tipFor (fader)->getName(), "Threshold");
    // -10.00 dB is the threshold a fresh processor starts with, as the drag assertion in the LV2
    // tests also relies on.
    EXPECT_EQ (tipFor (fader)->getValue(), "-10.00 dB");

    // Kept current while it shows.
    f.set (id::threshold, -24.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return tipFor (fader) != nullptr && tipFor (fader)->getValue() == "-24.00 dB"; }));

    // A press hides it, and it stays away through the drag.
    mouse (centreOf (fader), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (tipFor (fader), nullptr);
    mouse (centreOf (fader).translated (0, -20), juce::ModifierKeys::leftButtonModifier);
    // Waits 200 ms longer than the rest time, so a tip that had restarted during the drag would
    // have shown by now.
    tolo::runMessageLoop ((int) HoverTipWatcher::restMs + 200);
    EXPECT_EQ (tipFor (fader), nullptr);
    // A move with no button pressed ends the press.
    mouse (centreOf (fader).translated (0, -20));

    // Somewhere without a control: nothing; a switch of the info panel: its name and setting.
    f.command (ToloAudioProcessorEditor::toggleInfoPanelCommand);
    auto& trafo = forParameter<BarButton> (*f.editor, id::inputTransformer);
    // Moving to an empty spot first hides any tip, so the one checked next belongs to the switch.
    mouse ({ 780, 460 });
    mouse (centreOf (trafo));
    ASSERT_TRUE (f.settlesTo ([&]
                              { return tipFor (trafo) != nullptr; }));
    EXPECT_EQ (tipFor (trafo)->getName(), "Input Transformer");
    EXPECT_EQ (tipFor (trafo)->getValue(), "On");

    mouse ({ 780, 460 });
    // Leaving the control hides the tip at once, with no loop run in between.
    EXPECT_EQ (tipFor (trafo), nullptr);
}

// The window size from the about panel scales the whole window, is saved with the instance,
// follows a state the host restores, and combines with the host's own display scale.
TEST (Editor, TheWindowSizeScalesTheWholeWindowAsHostsSeeIt)
{
    EditorFixture f;
    juce::Component host; // what a host embeds the editor in
    host.addAndMakeVisible (*f.editor);
    // Measures the editor through its transform in the host component, so scaling shows up here
    // even though the editor's own bounds stay the same.
    const auto drawnSize = [&]
    {
        const auto area = host.getLocalArea (f.editor.get(), f.editor->getLocalBounds());
        return juce::String (area.getWidth()) + "x" + juce::String (area.getHeight());
    };
    ASSERT_EQ (drawnSize(), "832x480");

    const auto sizeButton = [&f] (int percent) -> BarButton&
    { return byId<BarButton> (*f.editor, "windowScale" + juce::String (percent)); };
    // Each size is 832x480 times the percentage; 150% gives 1248x720. The list ends at 100 to
    // return to the start.
    const std::pair<int, const char*> choices[] { { 150, "1248x720" }, { 200, "1664x960" }, { 125, "1040x600" }, { 100, "832x480" } };

    for (const auto& [percent, size] : choices)
    {
        sizeButton (percent).triggerClick();
        EXPECT_TRUE (f.settlesTo ([&, expected = juce::String (size)]
                                  { return drawnSize() == expected; }))
            << percent << ": " << drawnSize();
        EXPECT_EQ (f.processor.getWindowScale(), percent);
        EXPECT_TRUE (sizeButton (percent).getToggleState());
    }

    // The host's scale for a dense display multiplies the chosen size.
    sizeButton (125).triggerClick();
    // The host's factor multiplies the chosen size: 832x480 times 1.25 is 1040x600, and times 2
    // that is 2080x1200.
    f.editor->setScaleFactor (2.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return drawnSize() == "2080x1200"; }))
        << drawnSize();
    f.editor->setScaleFactor (1.0f);

    // A state the host restores brings its own size, also while the window is open.
    juce::MemoryBlock saved;
    // The state is saved while 125% is chosen.
    f.processor.getStateInformation (saved);
    sizeButton (200).triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return drawnSize() == "1664x960"; }));
    // Restoring while the window is open brings back 125%, or 1040x600, over the 200% just chosen.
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
        const auto& button = forParameter<BarButton> (*f.editor, id::dualMono);
        // With mono buses, dual mono has no channels to split, so the button is disabled and reads
        // MONO.
        EXPECT_EQ (button.isEnabled(), channels == 2) << channels;
        EXPECT_EQ (button.getButtonText(), channels == 2 ? "STEREO" : "MONO") << channels;
    }

    EditorFixture f;
    f.set (id::dualMono, 1.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return forParameter<BarButton> (*f.editor, id::dualMono).getButtonText() == "DUAL MONO"; }));
}

TEST (Editor, TheLimiterButtonCyclesOffSafeAggroOff)
{
    EditorFixture f (2, true);
    auto& limiter = forParameter<BarButton> (*f.editor, id::safeLimiterMode);
    // The limiter is set to OFF first, so the cycle starts from a known step.
    f.set (id::safeLimiterMode, 0.0f);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return limiter.getButtonText() == "OFF"; }));

    // Each click steps forward: OFF to SAFE (1), to AGGRO (2), back round to OFF (0), then SAFE
    // again.
    const std::pair<const char*, float> steps[] { { "SAFE", 1.0f }, { "AGGRO", 2.0f }, { "OFF", 0.0f }, { "SAFE", 1.0f } };

    for (const auto& [text, index] : steps)
    {
        limiter.triggerClick();
        EXPECT_TRUE (f.settlesTo ([&limiter, expected = juce::String (text)]
                                  { return limiter.getButtonText() == expected; }));
        EXPECT_EQ (valueOf (f.processor, id::safeLimiterMode), index) << text;
        // The button keeps the step index in its modeIndex property, mirroring the parameter.
        EXPECT_EQ ((int) limiter.getProperties()["modeIndex"], (int) index) << text;
    }
}

TEST (Editor, TheSwitchesFollowTheirParameters)
{
    EditorFixture f (2, true);
    auto& vintage = byId<ModBackgroundLayer> (*f.editor, "vintageLayer");
    auto& mode = forParameter<BarButton> (*f.editor, id::mode);
    auto& knee = forParameter<BarButton> (*f.editor, id::kneeType);

    f.set (id::mode, 1.0f);
    f.set (id::kneeType, 0.0f);
    // The vintage layer fades and the buttons update from a poll, so the test waits for both
    // before checking.
    ASSERT_TRUE (f.settlesTo ([&]
                              { return vintage.getCurrentAlpha() == 1.0f
                                       && knee.getButtonText() == "HARD KNEE"; }));
    EXPECT_EQ (mode.getButtonText(), "VINTAGE");
    EXPECT_TRUE (mode.getToggleState());
    EXPECT_EQ (knee.getButtonText(), "HARD KNEE");
    EXPECT_FLOAT_EQ (vintage.getCurrentAlpha(), 1.0f);

    // The mode button flips the parameter itself.
    mode.triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return vintage.getCurrentAlpha() == 0.0f; }));
    // The click flips mode from 1 to 0, and the layer fades out to alpha 0.
    EXPECT_EQ (valueOf (f.processor, id::mode), 0.0f);
    EXPECT_EQ (mode.getButtonText(), "CLASSIC");
    EXPECT_FLOAT_EQ (vintage.getCurrentAlpha(), 0.0f);
}

TEST (Editor, BypassDimsEverythingBelowTheHeader)
{
    EditorFixture f;
    auto& dimmer = byId (*f.editor, "bypassDimmer");
    ASSERT_FALSE (dimmer.isVisible());

    f.command (ToloAudioProcessorEditor::toggleBypassCommand);
    EXPECT_EQ (valueOf (f.processor, id::bypass), 1.0f);
    ASSERT_TRUE (f.settlesTo ([&]
                              { return dimmer.isVisible() && dimmer.getAlpha() >= 0.79f; }));
    EXPECT_NEAR (dimmer.getAlpha(), 0.8f, 0.01f);
    // The dimmer starts at y 64 and is 416 tall, so it reaches the bottom of the 480-pixel window
    // and leaves the 64-pixel header uncovered.
    EXPECT_EQ (f.editor->getLocalArea (&dimmer, dimmer.getLocalBounds()), juce::Rectangle<int> (0, 64, 832, 416));
    EXPECT_TRUE (byId<BarButton> (*f.editor, "bypass").getToggleState());

    f.command (ToloAudioProcessorEditor::toggleBypassCommand);
    EXPECT_EQ (valueOf (f.processor, id::bypass), 0.0f);
    EXPECT_TRUE (f.settlesTo ([&]
                              { return ! dimmer.isVisible(); }));

    // A window opened on a bypassed plug-in is dimmed from the start.
    EditorFixture bypassed;
    bypassed.set (id::bypass, 1.0f);
    // The fixture's first editor is replaced with one created after bypass was set. It is checked
    // without running the loop, so it must be dimmed as soon as it is constructed.
    bypassed.editor.reset (dynamic_cast<ToloAudioProcessorEditor*> (bypassed.processor.createEditor()));
    EXPECT_TRUE (byId (*bypassed.editor, "bypassDimmer").isVisible());
}

TEST (Editor, AClickAwayClosesTheAboutPanelButNotAClickOnItOrOnTheLogo)
{
    EditorFixture f;
    byId<juce::Button> (*f.editor, "logoHitbox").triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return byId (*f.editor, "aboutPanel").isVisible(); }));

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
        // A previous case that clicked away has closed the panel, so it is opened again.
        if (! byId (*f.editor, "aboutPanel").isVisible())
        {
            byId<juce::Button> (*f.editor, "logoHitbox").triggerClick();
            ASSERT_TRUE (f.settlesTo ([&]
                                      { return byId (*f.editor, "aboutPanel").isVisible(); }));
        }

        pressAt (*f.editor, c.point);
        // Delivers anything the press posted before visibility is checked.
        ASSERT_TRUE (tolo::deliverPendingMessages());
        EXPECT_EQ (byId (*f.editor, "aboutPanel").isVisible(), c.staysOpen) << c.where;
    }
}

TEST (Editor, TheShortcutsButtonFlipsTheSavedFlag)
{
    EditorFixture f;
    auto& shortcuts = byId<BarButton> (*f.editor, "shortcuts");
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
    auto& live = byId<BarButton> (*f.editor, "liveOversampling");
    auto& render = byId<BarButton> (*f.editor, "renderOversampling");
    const auto& settings = f.processor.getOversampling();
    // The sign the buttons put after the factor.
    const auto times = juce::String::fromUTF8 ("\xc3\x97");

    EXPECT_EQ (live.getButtonText(), "LIVE OFF");
    EXPECT_EQ (render.getButtonText(), "RENDER = LIVE");
    EXPECT_FALSE (live.getToggleState() || render.getToggleState());

    live.triggerClick();
    // Two clicks from off reach 4, and the right-click below steps from 4 back to 2.
    live.triggerClick();
    ASSERT_TRUE (f.settlesTo ([&]
                              { return settings.getLive() == 4; }));
    EXPECT_EQ (live.getButtonText(), "LIVE 4" + times);
    EXPECT_TRUE (live.getToggleState());
    // The latency the processor reports follows the live factor the engine uses.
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
    // Render starts out following live, and stepping back from there wraps round to 8.
    EXPECT_EQ (settings.getOffline(), 8) << "backwards from following playback wraps round to the highest";
    EXPECT_EQ (render.getButtonText(), "RENDER 8" + times);
    EXPECT_TRUE (render.getToggleState());
    render.triggerClick();
    // A click from 8 wraps forward to following live.
    EXPECT_TRUE (f.settlesTo ([&]
                              { return settings.getOffline() == tolo::OversamplingSettings::sameAsLive; }));

    // A restore while the panel is hidden shows when the panel opens.
    ToloAudioProcessor other;
    other.setLiveOversampling (8);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    // The restore brings a live setting of 8 while the about panel is hidden. Clicking the logo
    // opens the panel, whose buttons must then show the restored setting.
    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    byId<juce::Button> (*f.editor, "logoHitbox").triggerClick();
    EXPECT_TRUE (f.settlesTo ([&]
                              { return live.getButtonText() == "LIVE 8" + times; }));
}

TEST (Editor, ClosingTheWindowMidEditOrWithADialogOpenChangesNothing)
{
    EditorFixture f;
    const auto thresholdBefore = valueOf (f.processor, id::threshold);
    auto answered = false;

    // An entry typed into the THRESH label but not confirmed, and a question left open.
    auto& threshold = forParameter<InteractiveSlider> (*f.editor, id::threshold);
    // A double-click on the fader opens the THRESH label's text editor.
    threshold.mouseDoubleClick (mouseEvent (threshold, threshold.getLocalBounds().getCentre().toFloat()));
    ASSERT_TRUE (byId<juce::Label> (*f.editor, "THRESH").isBeingEdited());
    byId<juce::Label> (*f.editor, "THRESH").getCurrentTextEditor()->setText ("-40");

    QorDialog::showConfirm (f.editor.get(), "Delete Preset", "Sure?", "Delete", "Cancel", [&] (int)
                            { answered = true; });
    ASSERT_NE (tolo::WindowParts::firstOfType<QorDialog::EmbeddedDialogHost> (*f.editor), nullptr);

    f.editor.reset();
    // Delivers anything the deletion left posted, such as the label's commit or the dialog's
    // answer.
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
    // A SafePointer becomes null when the editor is deleted, so the deferred call sees that the
    // window has gone.
    juce::Component::SafePointer<ToloAudioProcessorEditor> window (f.editor.get());
    juce::MessageManager::callAsync ([window]
                                     {
        if (window != nullptr)
            window->handleCommandMessage (ToloAudioProcessorEditor::toggleModeCommand); });

    // The editor is deleted before the queued ratio update and the deferred command are delivered.
    // Both must then find it gone and change nothing.
    f.editor.reset();
    ASSERT_TRUE (tolo::deliverPendingMessages());

    EXPECT_EQ (valueOf (f.processor, id::mode), before);
}

TEST (Editor, ADeveloperKnobReachesTheEngineInTheNextBlock)
{
    auto reference = makePreparedProcessor (2);
    EditorFixture f;
    f.processor.getEngine().setFixedDriftSeed (1234);
    // The processor is prepared after the editor exists, with the engine's drift seed fixed
    // beforehand.
    f.processor.prepareToPlay (48000.0, 512);

    auto& knob = byId<InteractiveSlider> (*f.editor, "DevDetectorShape");
    // A synchronous notification makes the knob's listener run at once, so the dev value is set
    // without a message loop.
    knob.setValue (6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.processor.getDevValue ("DevDetectorShape"), 6.0f);

    auto withKnob = makeNoise (2, 512, 0.8f);
    // Both processors get the same noise. Only one has the knob change, so any difference in
    // output comes from it.
    auto without = withKnob;
    processInBlocks (f.processor, withKnob, 512);
    processInBlocks (*reference, without, 512);
    // A single 512-sample block must already differ by more than 1e-4 somewhere.
    EXPECT_GT (maxDifference (withKnob, without), 1.0e-4f) << "the first block after the change already differs";
}

TEST (Editor, DeveloperPagesShowTheirOwnKnobsTitleAndButtons)
{
    EditorFixture f;
    f.command (ToloAudioProcessorEditor::toggleDevPanelCommand);
    const auto title = [&f]
    { return byId<juce::Label> (*f.editor, "devPageTitle").getText(); };
    const auto shows = [&f] (const char* componentID)
    { return byId (*f.editor, componentID).isVisible(); };
    const auto enabled = [&f] (const char* componentID)
    { return byId (*f.editor, componentID).isEnabled(); };

    struct Case
    {
        const char* title;
        bool previous, next, switches;
        const char* shownKnob;
        const char* hiddenKnob;
    };
    const Case cases[] {
        { "DEV I  ATTACK / DETECTOR / LAW", false, true, false, "DevAttackCurve", "DevConcavity" },
        { "DEV II  RELEASE / COUPLING", true, true, false, "DevMassAmount", "DevTailStart" },
        { "DEV III  TAIL / LATE RECOVERY", true, false, true, "DevLateTailStart", "DevKneeWidth" },
    };

    // ">" steps through the pages.
    for (const auto& c : cases)
    {
        // The first page is checked as the panel opens; each later page is reached with one click
        // on the next-page button.
        if (&c != cases)
            f.click ("nextDevPage");

        EXPECT_EQ (title(), c.title);
        EXPECT_EQ (enabled ("previousDevPage"), c.previous) << c.title;
        EXPECT_EQ (enabled ("nextDevPage"), c.next) << c.title;
        EXPECT_EQ (shows ("DevShapeMatchMod"), c.switches) << c.title;
        EXPECT_EQ (shows ("DevV3"), c.switches) << c.title;
        EXPECT_TRUE (shows (c.shownKnob)) << c.title;
        EXPECT_FALSE (shows (c.hiddenKnob)) << c.title;
    }

    // "<" steps back.
    for (const auto* expected : { cases[1].title, cases[0].title })
    {
        // The previous-page button steps from III to II, then to I. triggerClick posts the click,
        // so the test waits for the title.
        byId<juce::Button> (*f.editor, "previousDevPage").triggerClick();
        EXPECT_TRUE (f.settlesTo ([&]
                                  { return title() == expected; }));
    }
}

TEST (Editor, DeveloperKnobsShowTheirValuesInTheirOwnFormats)
{
    EditorFixture f;

    struct Case
    {
        const char* id;
        const char* caption;
        const char* text;
    };
    const Case cases[] {
        { "DevMassAmount", "mass", "50%" },
        { "DevAttackBlend", "atk blend", "70%" },
        { "DevThresholdSplit1", "split 1", "-18.0dB" },
        { "DevMassTauMs", "tau", "90ms" },
        { "DevTailWeight", "tail", "1.20x" },
        { "DevAttackHoldMs", "atk hold", "0.5ms" },
        { "DevConcavity", "curve", "0.60" },
    };

    for (const auto& c : cases)
    {
        auto& knob = byId<InteractiveSlider> (*f.editor, c.id);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.text) << c.caption;
        EXPECT_EQ (byId<juce::Label> (*f.editor, c.id + juce::String ("Caption")).getText(), c.caption);
    }

    // Typed values go through the plain number reader: two decimals, cut; units refused.
    auto& asym = byId<InteractiveSlider> (*f.editor, "DevAttackAsym");
    // Cut, not rounded: 0.015 reads as 0.01, not 0.02.
    EXPECT_DOUBLE_EQ (asym.getValueFromText ("0.015"), 0.01);
    // A unit is refused, which leaves the knob's current value.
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
        // The editor is owned here and deleted at the end of each pass.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Lets the updates posted by the audio thread reach the open editor before it is deleted.
        ASSERT_TRUE (tolo::deliverPendingMessages());
        editor.reset();
    }

    stop = true;
    // Waits up to 30 seconds for the audio thread to finish, and requires that it processed at
    // least one block.
    ASSERT_EQ (audio.wait_for (std::chrono::seconds (30)), std::future_status::ready);
    EXPECT_GT (audio.get(), 0);

    // No closed editor still listens: moving every parameter now touches none of them.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (1.0f - parameter->getValue());

    ASSERT_TRUE (tolo::deliverPendingMessages());
    // After the hundred openings and closings, the processor holds no active editor.
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}
