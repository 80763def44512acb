// tolo_screenshots: opens Tolo's editor on a real processor, puts it in each of the states a
// producer meets (panels, pages, bypass, vintage, read-outs, text entry, dialogs) and writes
// each as a PNG at 1x and 2x, so the window can be judged without a host.
//
//   tolo_screenshots [OUTPUT_DIR]     (default: ./screenshots; run on a display, e.g. xvfb-run)
//
// Presets go to a temporary home folder, never to the user's own.

#include "HeadlessDisplay.h"
#include "MessageLoop.h"
#include "WindowParts.h"
#include "core/ParameterIDs.h"
#include "dialogs/PresetCalloutContent.h"
#include "dialogs/PresetNameContent.h"
#include "dialogs/QorDialog.h"
#include "plugin/ToloAudioProcessorEditor.h"

#include <cstdlib>
#include <functional>
#include <iostream>

namespace
{
    namespace id = tolo::ParamID;
    using tolo::WindowParts::byId;
    using tolo::WindowParts::forParameter;
    using Row = PresetBrowserItem::Kind;

    // One picture to take: setUp runs on a fresh processor and its open editor once the window has
    // had 100 ms to show, beforeOpening runs before the editor is made (for state the editor reads
    // only as it opens), and settleMs is how long the message loop runs after setUp before the
    // snapshot.
    struct Scene
    {
        // Also the PNG file name, written once under 1x and once under 2x.
        const char* name;
        std::function<void (ToloAudioProcessor&, ToloAudioProcessorEditor&)> setUp;
        std::function<void (ToloAudioProcessor&)> beforeOpening = {};
        // Scenes override this where timing matters: hover_tip waits 700 ms, slot_B_blink only 60.
        int settleMs = 400; // long enough for every fade, read-out and deferred dialog
    };

    // Takes the value in the parameter's own units (a dB, a ratio, a choice index) and maps it
    // through convertTo0to1, because setValueNotifyingHost wants 0..1; an unknown ID changes
    // nothing.
    void setParameter (ToloAudioProcessor& processor, const char* parameterID, float value)
    {
        if (auto* parameter = processor.getValueTreeState().getParameter (parameterID))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // A single click at position, with the target as both the event and originating component, the
    // same time for the event and its mouse-down, pressure 1, and no drag since the press.
    juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &target, &target, now, position, now, 1, false };
    }

    /** Grabs a slider and drags it by dy pixels, leaving it held so its read-out shows. */
    void holdAndDrag (juce::Slider& slider, float dy)
    {
        // Pressed at the centre and moved dy pixels; no mouseUp follows, so the slider stays held.
        // A negative dy moves up, as in knob_readout's -60.
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (mouseEvent (slider, centre, juce::ModifierKeys::leftButtonModifier));
        slider.mouseDrag (mouseEvent (slider, centre.translated (0.0f, dy), juce::ModifierKeys::leftButtonModifier));
    }

    /** Rests the mouse on a control, as the window system reports it. */
    void restMouseOn (juce::Component& control)
    {
        // Goes through the window's peer so hover and tooltip timing run as for a real mouse;
        // before the window is on screen there is no peer and nothing happens. The control's
        // centre is converted into the peer component's coordinates.
        if (auto* peer = control.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->getComponent().getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat(), {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    /** Saves the live settings as a user preset, so the browser has a user section. */
    void saveUserPreset (ToloAudioProcessor& processor, const char* name, float thresholdDb)
    {
        // The threshold stays at this value afterwards. All scenes share one home folder, so a
        // name saved in an earlier scene may already exist; replace keeps a second save of "My
        // Take" from being refused.
        setParameter (processor, id::threshold, thresholdDb);
        processor.getPresetActions().saveUserPreset (name, tolo::ExistingPreset::replace);
    }

    /** The save dialog, once it is up. */
    QorDialog::PresetNameContent* saveDialog (ToloAudioProcessorEditor& editor)
    {
        // The dialog appears from a browser choice only after the loop has run, so the search
        // waits 100 ms; it returns null if none was found, and every caller checks for that.
        tolo::runMessageLoop (100);
        return tolo::WindowParts::firstOfType<QorDialog::PresetNameContent> (editor);
    }

    // Each scene gets its own processor and editor, but the temporary home folder is shared, so
    // presets saved and the window size chosen carry into the scenes after them.
    const Scene scenes[] {
        { "editor_defaults", [] (auto&, auto&) {} },
        { "info_panel", [] (auto&, auto& editor)
          { editor.handleCommandMessage (ToloAudioProcessorEditor::toggleInfoPanelCommand); } },
        { "info_panel_at_open", [] (auto&, auto&) {}, [] (auto& processor)
          { processor.setInfoPanelVisible (true); } },
        { "about_panel", [] (auto&, auto& editor)
          { byId<juce::Button> (editor, "logoHitbox").triggerClick(); } },
        { "about_panel_shortcuts_off", [] (auto&, auto& editor)
          { byId<juce::Button> (editor, "logoHitbox").triggerClick(); },
          [] (auto& processor)
          { processor.setUiShortcutsEnabled (false); } },
        { "shortcut_list", [] (auto&, auto& editor)
          { QorDialog::showShortcutList (&editor); } },
        { "about_panel_oversampling", [] (auto&, auto& editor)
          { byId<juce::Button> (editor, "logoHitbox").triggerClick(); },
          [] (auto& processor)
          {
              // Different live and offline factors, so the panel shows both.
              processor.setLiveOversampling (4);
              processor.setOfflineOversampling (8);
          } },
        { "dev_page_1", [] (auto&, auto& editor)
          { editor.handleCommandMessage (ToloAudioProcessorEditor::toggleDevPanelCommand); } },
        { "dev_page_2", [] (auto&, auto& editor)
          {
              editor.handleCommandMessage (ToloAudioProcessorEditor::toggleDevPanelCommand);
              // Each click moves on one page; dev_page_3 clicks twice.
              byId<juce::Button> (editor, "nextDevPage").triggerClick();
          } },
        { "dev_page_3", [] (auto&, auto& editor)
          {
              editor.handleCommandMessage (ToloAudioProcessorEditor::toggleDevPanelCommand);
              byId<juce::Button> (editor, "nextDevPage").triggerClick();
              byId<juce::Button> (editor, "nextDevPage").triggerClick();
          } },
        { "bypass_on", [] (auto& processor, auto&)
          { setParameter (processor, id::bypass, 1.0f); } },
        { "vintage_mode", [] (auto& processor, auto& editor)
          {
              // A choice parameter takes its index here: 1 is the second choice.
              setParameter (processor, id::mode, 1.0f);
              editor.handleCommandMessage (ToloAudioProcessorEditor::toggleInfoPanelCommand);
          } },
        { "aggro_limiter_hard_knee_dual_mono", [] (auto& processor, auto& editor)
          {
              // Plain values again, converted by setParameter: choice indices for the limiter and
              // knee, the raw value for the filter.
              setParameter (processor, id::safeLimiterMode, 2.0f);
              setParameter (processor, id::kneeType, 0.0f);
              setParameter (processor, id::dualMono, 1.0f);
              setParameter (processor, id::sidechainHpf, 111.0f);
              editor.handleCommandMessage (ToloAudioProcessorEditor::toggleInfoPanelCommand);
          } },
        { "knob_readout", [] (auto&, auto& editor)
          { holdAndDrag (forParameter<InteractiveSlider> (editor, id::attack), -60.0f); } },
        { "gain_knob_readout", [] (auto&, auto& editor)
          { holdAndDrag (forParameter<InteractiveSlider> (editor, id::inputGain), 200.0f); } },
        { "fader_readout", [] (auto&, auto& editor)
          { holdAndDrag (forParameter<InteractiveSlider> (editor, id::threshold), 40.0f); } },
        { "hover_tip", [] (auto&, auto& editor)
          { restMouseOn (forParameter<InteractiveSlider> (editor, id::release)); },
          {},
          700 },
        { "ratio_after_automation", [] (auto& processor, auto&)
          { setParameter (processor, id::ratio, 7.0f); } },
        { "inline_edit_knob", [] (auto&, auto& editor)
          {
              // A double-click opens the knob's inline editor; its text field is found through the
              // child label, and the text is inserted without pressing Return, so it stays
              // mid-entry.
              auto& knob = forParameter<InteractiveSlider> (editor, id::release);
              knob.mouseDoubleClick (mouseEvent (knob, knob.getLocalBounds().getCentre().toFloat()));

              // Half-way through typing a new value.
              for (auto* child : knob.getChildren())
                  if (auto* label = dynamic_cast<juce::Label*> (child))
                      if (auto* field = label->getCurrentTextEditor())
                          field->insertTextAtCaret ("250");
          } },
        { "inline_edit_label", [] (auto&, auto& editor)
          {
              // Opened but left untyped, to show the field as it first appears.
              auto& fader = forParameter<InteractiveSlider> (editor, id::evenSaturation);
              fader.mouseDoubleClick (mouseEvent (fader, fader.getLocalBounds().getCentre().toFloat()));
          } },
        { "preset_display_dirty", [] (auto& processor, auto&)
          { setParameter (processor, id::threshold, -24.0f); } },
        { "preset_browser", [] (auto& processor, auto& editor)
          {
              saveUserPreset (processor, "My Take", -20.0f);
              saveUserPreset (processor, "Snare Crack", -30.0f);
              tolo::WindowParts::chooseInPresetBrowser (editor, Row::preset, "Factory/Kick Snappy");
              editor.handleCommandMessage (ToloAudioProcessorEditor::openPresetBrowserCommand);
          } },
        { "preset_browser_factory_folded", [] (auto& processor, auto& editor)
          {
              saveUserPreset (processor, "My Take", -20.0f);
              saveUserPreset (processor, "Snare Crack", -30.0f);
              // The loop runs before the search so the callout is open; then its first list row is
              // clicked. If no callout is found, nothing is clicked.
              tolo::WindowParts::chooseInPresetBrowser (editor, Row::preset, "User/My Take");
              editor.handleCommandMessage (ToloAudioProcessorEditor::openPresetBrowserCommand);
              tolo::runMessageLoop (100);

              if (auto* content = tolo::WindowParts::firstOfType<PresetCalloutContent> (editor))
                  content->listBoxItemClicked (0, mouseEvent (*content, {}));
          } },
        { "save_dialog_typed", [] (auto&, auto& editor)
          {
              tolo::WindowParts::chooseInPresetBrowser (editor, Row::save);

              // Nothing is typed if the dialog never appeared.
              if (auto* dialog = saveDialog (editor))
                  dialog->getTextField().setText ("Snare Crack");
          } },
        { "overwrite_question", [] (auto& processor, auto& editor)
          {
              saveUserPreset (processor, "Snare Crack", -30.0f);
              tolo::WindowParts::chooseInPresetBrowser (editor, Row::save);

              if (auto* dialog = saveDialog (editor))
              {
                  dialog->getTextField().setText ("Snare Crack");
                  // The name was saved at the start of this scene, so confirming it asks whether
                  // to overwrite.
                  dialog->getConfirmButton().triggerClick();
              }
          } },
        { "preset_missing", [] (auto& processor, auto& editor)
          {
              // Gone from the folder while the browser lists it.
              saveUserPreset (processor, "Gone Soon", -30.0f);
              editor.handleCommandMessage (ToloAudioProcessorEditor::openPresetBrowserCommand);
              tolo::runMessageLoop (100);
              // The browser is opened first so its list already holds the preset; the file is then
              // deleted and the stale entry chosen.
              processor.getPresetStore().getPresetFile ("User/Gone Soon").deleteFile();
              tolo::WindowParts::chooseInPresetBrowser (editor, Row::preset, "User/Gone Soon");
          } },
        { "state_menu_on_A", [] (auto&, auto& editor)
          {
              auto& slotA = byId<BarButton> (editor, "slotA");
              // A right-button press and release at (5, 5) in the button's own coordinates.
              const auto rightClick = mouseEvent (slotA, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier);
              slotA.mouseDown (rightClick);
              slotA.mouseUp (rightClick);
          } },
        { "slot_B_blink", [] (auto&, auto& editor)
          { editor.handleCommandMessage (ToloAudioProcessorEditor::copyToOtherSlotCommand); },
          {},
          60 },
        { "dialog_confirm", [] (auto&, auto& editor)
          {
              // No callback: the dialog is only shown, never answered.
              QorDialog::showConfirm (&editor, "Delete Preset", "Are you sure you want to permanently delete\n\"User/My Take\"?",
                                      "Delete", "Cancel", {});
          } },
        { "dialog_message", [] (auto&, auto& editor)
          {
              QorDialog::showConfirm (&editor, "Preset Missing",
                                      "The preset \"User/Gone\" could not be found.\n\nLoading \"Default\" instead.", "OK", {}, {});
          } },
        { "dialog_text_input", [] (auto&, auto& editor)
          {
              QorDialog::showTextInput (&editor, "Notes", "Write a note for this setting", "Snare: more crack,\nless ring.", {});
          } },
        { "dialog_preset_name", [] (auto&, auto& editor)
          {
              QorDialog::showPresetName (&editor, "Save Preset", "Enter a name for the new preset", "My Preset", {});
          } },
        // Last: the size chosen becomes the default of every instance made after it.
        { "window_size_150", [] (auto&, auto& editor)
          {
              // The about panel holds the window scale buttons, so it is opened first.
              byId<juce::Button> (editor, "logoHitbox").triggerClick();
              byId<BarButton> (editor, "windowScale150").triggerClick();
          } },
    };

    // The old file is deleted first because juce::FileOutputStream writes after the end of an
    // existing file, which would leave the new PNG behind the old bytes.
    bool writeImage (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    // Every processor installs the factory presets: keep them out of the user's own folder.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tolo-screenshots-home", "");
    // Pointing HOME here makes every per-user location the processors use resolve inside this
    // folder.
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    auto ok = true;
    // Done before the JUCE runtime starts, so its display connection sees the prepared display.
    tolo::prepareDisplayWithoutWindowManager();

    {
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        // A relative argument is taken from the working directory; an absolute one is used as
        // given.
        const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "screenshots"));

        for (const auto& scene : scenes)
        {
            // A new processor per scene, so parameter state does not leak from one picture to the
            // next.
            ToloAudioProcessor processor;

            if (scene.beforeOpening)
                scene.beforeOpening (processor);

            // The editor is owned here; the window only shows it, so the editor must be cleared
            // from the window before it is destroyed.
            std::unique_ptr<ToloAudioProcessorEditor> editor (dynamic_cast<ToloAudioProcessorEditor*> (processor.createEditor()));
            juce::DocumentWindow window ("Tolo", juce::Colours::black, 0, true);
            window.setUsingNativeTitleBar (true);
            // The second argument sizes the window to the editor.
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            // Lets the window show and lay out before setUp clicks or drags anything in it.
            tolo::runMessageLoop (100);

            scene.setUp (processor, *editor);

            tolo::runMessageLoop (scene.settleMs);

            // Pictures are taken as the window is drawn: at its chosen size, then twice that.
            const auto windowScale = (float) processor.getWindowScale() / 100.0f;

            // With a window scale of 150, the pictures are taken at 1.5 and 3.0.
            for (const auto scale : { windowScale, 2.0f * windowScale })
            {
                // The exact comparison holds because scale is copied from windowScale itself.
                const auto folder = root.getChildFile (scale == windowScale ? "1x" : "2x");
                folder.createDirectory();
                const auto file = folder.getChildFile (juce::String (scene.name) + ".png");

                // Only the editor's own bounds, without the native title bar, with child
                // components drawn at the chosen scale.
                if (! writeImage (editor->createComponentSnapshot (editor->getLocalBounds(), true, scale), file))
                {
                    std::cerr << "tolo_screenshots: cannot write " << file.getFullPathName() << "\n";
                    ok = false;
                }
            }

            // Cleared first so the window never points at a destroyed editor; the window itself
            // goes at the end of the loop body.
            window.clearContentComponent();
            editor.reset();
        }

        std::cout << "Screenshots written to " << root.getFullPathName() << "\n";
    }

    // Removed only after the JUCE runtime has shut down, so nothing still has its files open.
    home.deleteRecursively();
    // A failed image still lets the other scenes run, but the exit code is 1.
    return ok ? 0 : 1;
}
