#include "MessageLoop.h"
#include "WindowParts.h"
#include "core/ParameterIDs.h"
#include "dialogs/ConfirmContent.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/InfoKeyListener.h"
#include "dialogs/PresetCalloutContent.h"
#include "dialogs/PresetNameContent.h"
#include "dialogs/QorDialog.h"
#include "dialogs/QorStateMenu.h"
#include "dialogs/ShortcutListContent.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "state/StateClipboard.h"
#include "state/StateTestHelpers.h"
#include "support/MouseEvents.h"
#include "support/PollTicks.h"
#include "support/TestSignals.h"
#include "widgets/Palette.h"
#include <gtest/gtest.h>
#include <future>

// The preset bar, the browser, saving and deleting, A/B compare and the keyboard, in the real
// editor on a real processor. Presets live in the run's own temporary home.

using namespace tolo::test;
namespace id = tolo::ParamID;
using tolo::WindowParts::byId;
using tolo::WindowParts::forParameter;

namespace
{
    /** Puts a window on screen, so keyboard focus behaves as in a host, and asks for the
        keyboard focus until the window system has handed it over, as a host's window has once
        the user works in it: until then no component inside can take the focus (a dialog's
        text field or Return key included), and the window can take it only once it is mapped,
        which on a loaded machine can take longer than a tick. */
    bool showFocused (juce::Component& window)
    {
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        return tolo::runMessageLoopUntil ([&]
                                          {
                                              auto* peer = window.getPeer();
                                              if (peer == nullptr)
                                                  return false;
                                              if (! peer->isFocused())
                                                  peer->grabFocus();
                                              return peer->isFocused(); });
    }

    struct Window
    {
        Window()
        {
            editor.reset (dynamic_cast<ToloAudioProcessorEditor*> (processor.createEditor()));
            EXPECT_TRUE (showFocused (*editor));
            settle();
        }

        ~Window()
        {
            editor.reset();
            tolo::deliverPendingMessages();

            for (const auto& file : createdPresets)
                file.deleteFile();
        }

        void set (const char* parameterID, float value)
        {
            auto* parameter = processor.getValueTreeState().getParameter (parameterID);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        /** Saves the live settings as a user preset straight through the store. */
        juce::File savePreset (const juce::String& name)
        {
            const auto result = processor.getPresetActions().saveUserPreset (name, tolo::ExistingPreset::replace);
            EXPECT_TRUE (result.wasSaved()) << name;
            const auto file = processor.getPresetStore().getPresetFile (result.reference);
            createdPresets.add (file);
            return file;
        }

        /** Picks a preset, "Save Preset" or "Delete Current Preset" in the browser. */
        void choose (PresetBrowserItem::Kind kind, const juce::String& key = {})
        {
            ASSERT_TRUE (tolo::WindowParts::chooseInPresetBrowser (*editor, kind, key)) << key;
            settle();
        }

        void loadPreset (const juce::String& key) { choose (PresetBrowserItem::Kind::preset, key); }

        BarButton& button (const char* componentID) const { return byId<BarButton> (*editor, componentID); }

        /** Whether the button reads in light text, as the live slot's does. */
        bool showsLit (const char* componentID) const { return button (componentID).currentLook().text == Palette::lightText; }

        /** Clicks the button with this component ID and lets the click arrive. */
        void click (const char* componentID)
        {
            button (componentID).triggerClick();
            settle();
        }

        /** The open preset browser and slot menu, or nullptr. */
        PresetCalloutContent* browser() const { return tolo::WindowParts::firstOfType<PresetCalloutContent> (*editor); }
        QorStateMenu* stateMenu() const { return tolo::WindowParts::firstOfType<QorStateMenu> (*editor); }

        /** The call-out box that shows this content, or nullptr. */
        static juce::CallOutBox* boxOf (juce::Component* content)
        {
            return content != nullptr ? dynamic_cast<juce::CallOutBox*> (content->getParentComponent()) : nullptr;
        }

        /** Closes the call-out showing this content, as a click elsewhere does. */
        void dismiss (juce::Component* content)
        {
            if (auto* box = boxOf (content))
                box->dismiss();

            settle();
        }

        /** A right click on a slot button, which opens its menu. */
        void rightClick (const char* componentID)
        {
            auto& slot = button (componentID);
            const auto now = juce::Time::getCurrentTime();
            slot.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier, 1.0f, 0, 0, 0, 0, &slot, &slot, now, { 5.0f, 5.0f }, now, 1, false });
            settle();
        }

        /** Picks an entry of the open slot menu. */
        void chooseInStateMenu (const char* entryID)
        {
            ASSERT_NE (stateMenu(), nullptr);
            byId<juce::Button> (*stateMenu(), entryID).triggerClick();
            settle();
        }

        juce::String display() const { return button ("presetDisplay").getButtonText(); }
        juce::String activeKey() const { return processor.isStateA() ? processor.presetA() : processor.presetB(); }
        void settle() { ASSERT_TRUE (pollTicks.settle()); }

        /** The dialog on top of the window, or nullptr. */
        QorDialog::EmbeddedDialogHost* dialog() const
        {
            for (int i = editor->getNumChildComponents(); --i >= 0;)
                if (auto* host = dynamic_cast<QorDialog::EmbeddedDialogHost*> (editor->getChildComponent (i)))
                    return host;

            return nullptr;
        }

        template<typename Content>
        Content* dialogContent() const
        {
            auto* host = dialog();
            return host != nullptr ? tolo::WindowParts::firstOfType<Content> (*host) : nullptr;
        }

        /** Waits for a dialog of this kind (the preset actions ask after a message round). */
        template<typename Content>
        Content* waitForDialog() const
        {
            Content* found = nullptr;
            tolo::runMessageLoopUntil ([&]
                                       { return (found = dialogContent<Content>()) != nullptr; },
                                       2000);
            return found;
        }

        /** Types a name into the save dialog and confirms it. */
        void saveThroughDialog (const juce::String& typed)
        {
            choose (PresetBrowserItem::Kind::save);
            auto* nameDialog = waitForDialog<QorDialog::PresetNameContent>();
            ASSERT_NE (nameDialog, nullptr);
            nameDialog->getTextField().setText (typed);
            nameDialog->getConfirmButton().triggerClick();
            settle();
        }

        tolo::test::PollTicks pollTicks;
        ToloAudioProcessor processor;
        std::unique_ptr<ToloAudioProcessorEditor> editor;
        juce::Array<juce::File> createdPresets;
    };

    juce::KeyPress letter (juce::juce_wchar c, juce::ModifierKeys mods = {})
    {
        return juce::KeyPress (c, mods, c);
    }

    juce::KeyPress ctrl (juce::juce_wchar c, juce::ModifierKeys extra = {})
    {
        return juce::KeyPress (c, extra.withFlags (juce::ModifierKeys::commandModifier), 0);
    }

    /** A key pressed in the window, delivered as the window system delivers it: to whatever
        has the keyboard focus, then up through its parents and their key listeners. */
    bool press (Window& w, const juce::KeyPress& key)
    {
        auto* peer = w.editor->getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }
}

//==============================================================================
TEST (PresetBar, StepsWrapAroundTheSortedListAtBothEnds)
{
    Window w;
    const auto list = w.processor.getPresetActions().getPresetList();
    ASSERT_GE (list.size(), 19);

    struct Case
    {
        const char* what;
        juce::String from;
        int direction;
        juce::String expected;
    };
    const Case cases[] {
        { "> on the last loads the first", list[list.size() - 1], 1, list[0] },
        { "< on the first loads the last", list[0], -1, list[list.size() - 1] },
        { "> in the middle loads the next", list[3], 1, list[4] },
        { "an empty key: > loads the second", "", 1, list[1] },
        { "an empty key: < loads the last", "", -1, list[list.size() - 1] },
    };

    for (const auto& c : cases)
    {
        // As a project restored with that preset name in slot A.
        w.processor.setPresetA (c.from);
        w.settle();
        w.click (c.direction > 0 ? "nextPreset" : "previousPreset");
        EXPECT_EQ (w.activeKey(), c.expected) << c.what;
        EXPECT_EQ (w.display(), " " + c.expected.fromLastOccurrenceOf ("/", false, false) + " ") << c.what;
    }
}

TEST (PresetBar, TheDisplayCarriesAStarExactlyWhileTheLiveSlotIsDirty)
{
    Window w;
    ASSERT_EQ (w.display(), " Default ");

    w.set (id::threshold, -30.0f);
    w.settle();
    EXPECT_EQ (w.display(), " Default * ");

    // Back to where the preset had it: clean again.
    w.set (id::threshold, -10.0f);
    w.settle();
    EXPECT_EQ (w.display(), " Default ");

    // Bypass never makes a slot dirty.
    w.set (id::bypass, 1.0f);
    w.settle();
    EXPECT_EQ (w.display(), " Default ");

    // The switches with controls of their own mark it too, at once.
    for (const auto* switchID : { id::mode, id::dualMono, id::safeLimiterMode })
    {
        const auto before = valueOf (w.processor, switchID);
        w.set (switchID, before > 0.5f ? 0.0f : 1.0f);
        w.settle();
        EXPECT_EQ (w.display(), " Default * ") << switchID;
        w.set (switchID, before);
        w.settle();
        EXPECT_EQ (w.display(), " Default ") << switchID;
    }
}

TEST (PresetBar, LoadingKeepsBypassAndCleansTheSlot)
{
    Window w;
    w.set (id::bypass, 1.0f);
    w.set (id::threshold, -40.0f);
    w.loadPreset ("Factory/Vox Rock Drive");
    w.settle();

    EXPECT_EQ (valueOf (w.processor, id::bypass), 1.0f);
    EXPECT_NEAR (valueOf (w.processor, id::threshold), -27.37f, 0.01f);
    EXPECT_EQ (w.activeKey(), "Factory/Vox Rock Drive");
    EXPECT_EQ (w.display(), " Vox Rock Drive ");
    EXPECT_FALSE (w.processor.dirtyA());
}

// A preset load changes values, which reach the host one by one, and the slot's preset name,
// which the project stores; telling a host its latency or parameter list changed too makes some
// restart processing or read every parameter again.
TEST (PresetBar, ALoadTellsTheHostOnlyThatTheProjectChanged)
{
    struct HostDisplay : juce::AudioProcessorListener
    {
        int latency = 0, parameterInfo = 0, programs = 0, state = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latency += details.latencyChanged ? 1 : 0;
            parameterInfo += details.parameterInfoChanged ? 1 : 0;
            programs += details.programChanged ? 1 : 0;
            state += details.nonParameterStateChanged ? 1 : 0;
        }
    } host;

    Window w;
    w.processor.addListener (&host);
    w.loadPreset ("Factory/Vox Rock Drive");
    w.settle();
    w.processor.removeListener (&host);

    EXPECT_EQ (host.latency, 0);
    EXPECT_EQ (host.parameterInfo, 0);
    EXPECT_EQ (host.programs, 0);
    EXPECT_GE (host.state, 1);
}

// A factory preset chosen in the host's own menu loads as the browser loads it, and the open
// window shows its name, clean; only the factory folder is reachable that way.
TEST (PresetBar, APresetChosenInTheHostsMenuLoadsAndShowsAsFromTheBrowser)
{
    Window w;
    w.set (id::threshold, -40.0f);
    w.set (id::bypass, 1.0f);
    w.settle();

    for (const auto* outside : { "User/Mine", "Factory/../User/Mine", "Kick Snappy", "" })
    {
        w.processor.loadPresetChosenByHost (outside);
        EXPECT_EQ (w.activeKey(), "Factory/Default") << outside;
    }

    // From another thread, as a host restores a state: the call waits for the message thread.
    auto choice = std::async (std::launch::async, [&w]
                              { w.processor.loadPresetChosenByHost ("Factory/Kick Snappy"); });
    ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return w.activeKey() == "Factory/Kick Snappy"; }));
    choice.wait();
    w.settle();

    EXPECT_EQ (w.display(), " Kick Snappy ");
    EXPECT_NEAR (valueOf (w.processor, id::threshold), -21.28f, 1.0e-4f);
    EXPECT_EQ (valueOf (w.processor, id::bypass), 1.0f) << "Bypass is the user's, as with the browser";
    EXPECT_FALSE (w.processor.getSlots().isDirty (0));
    EXPECT_FALSE (w.processor.getEditHistory().canUndo()) << "the window's steps came before the host's choice";

    // As published: a factory file edited on disk does not change what the host's menu gives.
    const auto file = w.processor.getPresetStore().getPresetFile ("Factory/Snare Smack");
    const auto original = file.loadFileAsString();
    file.replaceWithText (original.replace ("id=\"Attack\" value=\"", "id=\"Attack\" value=\"4"));
    w.processor.loadPresetChosenByHost ("Factory/Snare Smack");
    file.replaceWithText (original);
    EXPECT_LT (valueOf (w.processor, id::attack), 40.0f);
}

TEST (PresetBar, AVanishedPresetLoadsDefaultAndSaysSo)
{
    Window w;
    w.set (id::threshold, -22.0f);
    const auto file = w.savePreset ("Soon Gone");
    w.set (id::threshold, -35.0f);

    // Gone while the browser lists it.
    w.click ("presetDisplay");
    ASSERT_NE (w.browser(), nullptr);
    file.deleteFile();
    w.loadPreset ("User/Soon Gone");
    auto* message = w.waitForDialog<QorDialog::ConfirmContent>();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (byId<juce::Label> (*message, "title").getText(), "Preset Missing");
    EXPECT_EQ (message->getMessageLabel().getText(),
               "The preset \"User/Soon Gone\" could not be found.\n\nLoading \"Default\" instead.");
    EXPECT_FALSE (message->getCancelButton().isVisible());
    EXPECT_EQ (valueOf (w.processor, id::threshold), -10.0f) << "the default's values";
    EXPECT_EQ (w.display(), " Default ");
}

//==============================================================================
TEST (PresetSave, NamesAreCleanedRefusedOrAskedAboutAsTheyShouldBe)
{
    Window w;

    // A name that cleans to nothing, or to a device name, is refused.
    for (const auto* typed : { "CON", "..." })
    {
        w.saveThroughDialog (typed);
        auto* message = w.waitForDialog<QorDialog::ConfirmContent>();
        ASSERT_NE (message, nullptr) << typed;
        EXPECT_EQ (byId<juce::Label> (*message, "title").getText(), "Invalid Name") << typed;
        message->getConfirmButton().triggerClick();
        w.settle();
    }

    // A colon becomes a space, and the new preset is loaded and named.
    w.set (id::threshold, -25.0f);
    w.saveThroughDialog ("Kick: Tight");
    const auto saved = w.processor.getPresetStore().getUserFolder().getChildFile ("Kick Tight.qor");
    w.createdPresets.add (saved);
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (w.activeKey(), "User/Kick Tight");
    EXPECT_EQ (w.display(), " Kick Tight ");

    // Saving under that name again asks first; Cancel leaves the file alone.
    const auto before = saved.loadFileAsString();
    w.set (id::threshold, -45.0f);
    w.saveThroughDialog ("Kick Tight");
    auto* question = w.waitForDialog<QorDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (byId<juce::Label> (*question, "title").getText(), "Overwrite Preset");
    EXPECT_EQ (question->getMessageLabel().getText(), "\"Kick Tight\" already exists. Overwrite it?");
    question->getCancelButton().triggerClick();
    w.settle();
    EXPECT_EQ (saved.loadFileAsString(), before);
}

TEST (PresetSave, TheDialogProposesTheCurrentUserPresetsName)
{
    Window w;
    const auto proposal = [&w]
    {
        w.choose (PresetBrowserItem::Kind::save);
        auto* nameDialog = w.waitForDialog<QorDialog::PresetNameContent>();
        const auto text = nameDialog != nullptr ? nameDialog->getTextField().getText() : juce::String ("<no dialog>");

        if (nameDialog != nullptr)
            nameDialog->getCancelButton().triggerClick();

        w.settle();
        return text;
    };

    EXPECT_EQ (proposal(), "My Preset") << "a factory preset is current";

    w.savePreset ("Drums");
    w.loadPreset ("User/Drums");
    EXPECT_EQ (proposal(), "Drums");
}

TEST (PresetDelete, RefusesFactoryPresetsAndVanishedFilesAndDeletesUserPresets)
{
    Window w;

    // Neither a factory preset nor a user preset whose file has gone can be deleted: the
    // browser's action is unavailable, and choosing it asks nothing and deletes nothing.
    const auto gone = w.savePreset ("Gone Already");
    const std::pair<const char*, std::function<void()>> unavailable[] {
        { "a factory preset", [&w]
          { w.loadPreset ("Factory/Kick Snappy"); } },
        { "a vanished file", [&w, &gone]
          {
              w.loadPreset ("User/Gone Already");
              gone.deleteFile();
          } },
    };

    for (const auto& [what, makeCurrent] : unavailable)
    {
        makeCurrent();
        w.choose (PresetBrowserItem::Kind::deleteCurrent);
        EXPECT_EQ (w.dialog(), nullptr) << what;
        EXPECT_EQ (w.browser(), nullptr) << what;
    }

    EXPECT_TRUE (w.processor.getPresetStore().getPresetFile ("Factory/Kick Snappy").existsAsFile());

    // A user preset goes after the question, and the factory default takes its place.
    const auto file = w.savePreset ("Old Take");
    w.loadPreset ("User/Old Take");
    w.choose (PresetBrowserItem::Kind::deleteCurrent);
    auto* question = w.waitForDialog<QorDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getMessageLabel().getText(), "Are you sure you want to permanently delete\n\"User/Old Take\"?");
    question->getConfirmButton().triggerClick();
    w.settle();

    EXPECT_FALSE (file.existsAsFile());
    EXPECT_FALSE (tolo::WindowParts::chooseInPresetBrowser (*w.editor, PresetBrowserItem::Kind::preset, "User/Old Take"))
        << "still listed";
    w.dismiss (w.browser());
    EXPECT_EQ (w.activeKey(), "Factory/Default");
}

//==============================================================================
TEST (PresetBrowser, OpensUnderTheBarFoldsSectionsAndRemembersThem)
{
    Window w;
    w.click ("presetDisplay");
    auto* box = Window::boxOf (w.browser());
    ASSERT_NE (box, nullptr);
    const auto topLeft = box->getPosition();
    EXPECT_EQ (topLeft, juce::Point<int> (172, 55)) << "x of \"<\", 6 px under the display";
    EXPECT_EQ (box->getHeight(), 400) << "19 factory presets and the rest: capped";
    EXPECT_TRUE ((bool) w.button ("presetDisplay").getProperties()["menuHoverLock"]);

    // Folding the factory section shrinks the browser and keeps its top-left.
    auto* content = w.browser();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0,
                                  content, content, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    content->listBoxItemClicked (0, click);
    EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return box->getHeight() < 400; }))
        << "the folded browser kept its height";
    EXPECT_EQ (box->getPosition(), topLeft);

    // A press on the display closes it; another press right after does not reopen it.
    // Both presses are delivered in one round, the second well within 220 ms of the first.
    auto& display = w.button ("presetDisplay");
    display.triggerClick();
    display.triggerClick();
    ASSERT_TRUE (tolo::deliverPendingMessages());
    EXPECT_EQ (w.browser(), nullptr) << "open after two presses";
    EXPECT_FALSE ((bool) display.getProperties()["menuHoverLock"]);

    // Opened again once that guard is over, the factory section is still folded.
    ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                            {
                                                if (w.browser() == nullptr)
                                                    display.triggerClick();

                                                return w.browser() != nullptr; }));
    EXPECT_LT (Window::boxOf (w.browser())->getHeight(), 400);
    w.dismiss (w.browser());
}

//==============================================================================
TEST (SlotCompare, SwitchingKeepsEachSlotsSettingsAndMarksTheLiveButton)
{
    Window w;
    w.set (id::threshold, -20.0f);
    w.click ("slotB");
    EXPECT_FALSE (w.processor.isStateA());
    EXPECT_TRUE (w.showsLit ("slotB"));
    EXPECT_FALSE (w.showsLit ("slotA"));

    w.set (id::threshold, -40.0f);
    w.click ("slotA");
    EXPECT_EQ (valueOf (w.processor, id::threshold), -20.0f);

    // Clicking the live slot again changes nothing.
    w.click ("slotA");
    EXPECT_EQ (valueOf (w.processor, id::threshold), -20.0f);
    EXPECT_TRUE (w.showsLit ("slotA"));
}

TEST (SlotCompare, CopyAToBMakesBAnExactCopyAndBlinksIt)
{
    Window w;
    w.set (id::threshold, -31.0f);
    w.processor.getSlots().setPresetReference (0, "Factory/Guitar Juice");

    w.editor->handleCommandMessage (ToloAudioProcessorEditor::copyToOtherSlotCommand);
    EXPECT_EQ (w.processor.presetB(), "Factory/Guitar Juice");
    const auto& flash = byId (*w.editor, "slotFlash");
    EXPECT_TRUE (flash.isVisible());
    EXPECT_EQ (flash.getBounds(), w.button ("slotB").getBounds());

    // A double blink: the flash rises, fades and rises again 340 ms after the first. The
    // thresholds leave each phase a window of over 100 ms, so a slow message loop (a sanitizer
    // build) still sees every one.
    const auto bright = [&flash]
    { return flash.isVisible() && flash.getAlpha() > 0.25f; };

    EXPECT_TRUE (tolo::runMessageLoopUntil (bright, 1000));
    EXPECT_TRUE (tolo::runMessageLoopUntil ([&flash]
                                            { return ! flash.isVisible() || flash.getAlpha() < 0.15f; },
                                            1000));
    EXPECT_TRUE (tolo::runMessageLoopUntil (bright, 1000)) << "no second blink";

    w.click ("slotB");
    EXPECT_EQ (valueOf (w.processor, id::threshold), -31.0f);
}

TEST (SlotCompare, AStateCopiedInOneWindowPastesIntoSlotBOfAnother)
{
    Window first, second;
    first.set (id::threshold, -28.0f);
    first.processor.getSlots().setPresetReference (0, "Factory/Snare Smack");
    first.settle();
    ASSERT_TRUE (first.processor.dirtyA());
    first.rightClick ("slotA");
    first.chooseInStateMenu ("copyState");

    second.rightClick ("slotB");
    second.chooseInStateMenu ("pasteState");
    EXPECT_EQ (second.processor.presetB(), "Factory/Snare Smack");
    EXPECT_TRUE (second.processor.dirtyB());

    second.click ("slotB");
    EXPECT_EQ (valueOf (second.processor, id::threshold), -28.0f);
}

TEST (SlotCompare, PasteIsGreyedOutUntilSomethingWasCopied)
{
    if (tolo::StateClipboard::shared().canPaste())
        GTEST_SKIP() << "another test in this process already copied a state";

    Window w;
    w.rightClick ("slotA");
    auto* menu = w.stateMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_FALSE (byId<BarButton> (*menu, "pasteState").isEnabled());
    EXPECT_EQ (byId<BarButton> (*menu, "copyToOther").getButtonText(), "Copy A to B");
    w.dismiss (menu);
}

TEST (SlotCompare, ResetPutsTheLiveSlotBackToTheDefaults)
{
    Window w;
    w.loadPreset ("Factory/Kick Saturated");
    w.set (id::bypass, 1.0f);
    w.rightClick ("slotA");
    w.chooseInStateMenu ("resetToDefault");

    EXPECT_EQ (valueOf (w.processor, id::threshold), -10.0f);
    EXPECT_EQ (valueOf (w.processor, id::bypass), 1.0f) << "Bypass belongs to no slot";
    EXPECT_EQ (w.processor.presetA(), "Factory/Default");
    EXPECT_EQ (w.display(), " Default ");
    EXPECT_EQ (w.stateMenu(), nullptr);
}

TEST (SlotCompare, ARightClickOnAWithTheBrowserOpenClosesTheBrowserAndOpensTheMenu)
{
    Window w;
    w.click ("presetDisplay");
    ASSERT_NE (w.browser(), nullptr);

    w.rightClick ("slotA");
    EXPECT_EQ (w.browser(), nullptr);
    EXPECT_NE (w.stateMenu(), nullptr);
    EXPECT_TRUE (w.processor.isStateA()) << "a right click never switches";
    w.dismiss (w.stateMenu());
}

//==============================================================================
TEST (Shortcuts, LettersAndShiftArrowsRunTheirCommands)
{
    Window w;

    struct Case
    {
        const char* what;
        juce::KeyPress key;
        std::function<bool()> happened;
    };
    const Case cases[] {
        { "I opens the info panel", letter ('i'), [&]
          { return byId (*w.editor, "infoPanel").isVisible(); } },
        { "B bypasses", letter ('b'), [&]
          { return valueOf (w.processor, id::bypass) == 1.0f; } },
        { "M switches to Vintage", letter ('M'), [&]
          { return valueOf (w.processor, id::mode) == 1.0f; } },
        { "Shift+G opens the developer panel like G", letter ('G', juce::ModifierKeys::shiftModifier),
          [&]
          { return byId (*w.editor, "devPanel").isVisible(); } },
        { "A switches to slot B", letter ('a'), [&]
          { return ! w.processor.isStateA(); } },
        { "Shift+Right steps to the next preset", juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0),
          [&]
          { return w.activeKey() != "Factory/Default"; } },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (press (w, c.key)) << c.what;
        w.settle();
        EXPECT_TRUE (c.happened()) << c.what;
    }

    // Right without Shift, and keys that stand for nothing, are left to others.
    const auto key = w.activeKey();
    press (w, juce::KeyPress (juce::KeyPress::rightKey));
    press (w, letter ('z'));
    w.settle();
    EXPECT_EQ (w.activeKey(), key);
}

// The about panel's LIST opens a list that names every key the window answers to.
TEST (Shortcuts, TheListFromTheAboutPanelNamesEveryKeyThatDoesSomething)
{
    Window w;
    w.button ("shortcutList").triggerClick();
    auto* list = w.waitForDialog<QorDialog::ShortcutListContent>();
    ASSERT_NE (list, nullptr);

    // The list shows the window's own description of its keys.
    juce::StringArray listedKeys;

    for (const auto& row : QorDialog::InfoKeyListener::describeShortcuts())
        listedKeys.addTokens (row.keys, ",", {});

    listedKeys.trim();

    // The window's own key listener, telling which command each key stands for.
    juce::Component window;
    const QorDialog::InfoKeyListener keys (
        window, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, []
        { return true; },
        []
        { return false; });

    for (auto c = 'A'; c <= 'Z'; ++c)
        EXPECT_TRUE (keys.commandFor (letter (c)) == 0 || listedKeys.contains (juce::String::charToString (c))) << c << " is not listed";

    const std::pair<juce::KeyPress, const char*> combinations[] {
        { ctrl ('z'), "Ctrl + Z" },
        { ctrl ('z', juce::ModifierKeys::shiftModifier), "Ctrl + Shift + Z" },
        { ctrl ('y'), "Ctrl + Y" },
        { juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0), "Shift + Left / Right" },
    };

    for (const auto& [key, words] : combinations)
    {
        EXPECT_NE (keys.commandFor (key), 0) << words;
        EXPECT_TRUE (listedKeys.contains (words)) << words << " is not listed";
    }

    EXPECT_EQ (keys.commandFor (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0)), 0);

    // Return closes it, as every dialog.
    press (w, juce::KeyPress (juce::KeyPress::returnKey));
    w.settle();
    EXPECT_EQ (w.dialog(), nullptr);
}

// In a host the window sits inside the host's own component, which has no shortcuts: after a
// value is typed into a caption and its entry closes with Return or Escape, the keys must be
// the window's again at once, as they are after a knob's entry.
TEST (Shortcuts, WorkAgainAsSoonAsACaptionsEntryClosesWithItsKeys)
{
    for (const auto closingKey : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (closingKey == juce::KeyPress::returnKey ? "Return" : "Escape");
        ToloAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* tolo = dynamic_cast<ToloAudioProcessorEditor*> (editor.get());
        ASSERT_NE (tolo, nullptr);

        juce::Component host;
        host.setSize (editor->getWidth(), editor->getHeight());
        host.addAndMakeVisible (*editor);
        ASSERT_TRUE (showFocused (host));
        ASSERT_TRUE (tolo::deliverPendingMessages());

        auto& caption = byId<juce::Label> (*tolo, "THRESH");
        caption.showEditor();
        auto* entry = caption.getCurrentTextEditor();
        ASSERT_NE (entry, nullptr);
        entry->grabKeyboardFocus();
        entry->setText ("-20");

        auto* peer = host.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (closingKey));
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return ! caption.isBeingEdited(); }));
        ASSERT_TRUE (tolo::deliverPendingMessages());

        EXPECT_TRUE (peer->handleKeyPress (letter ('b')));
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return valueOf (processor, id::bypass) == 1.0f; }));

        host.removeChildComponent (editor.get());
    }
}

// The Standalone's window holds an Options button above the editor. When the window system
// activates the window, JUCE hands the keys to the first part that takes them, that button;
// the editor must take them back so the shortcuts work before any click. In a plug-in's window
// the keys stay where the host puts them.
TEST (Shortcuts, InTheStandaloneTheEditorHoldsTheKeysOnceItsWindowIsActive)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        const auto standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (standalone ? "Standalone" : "VST3");
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        ToloAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (processor.wrapperType, wrapper);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

        juce::Component window;
        juce::TextButton options ("Options");
        window.setSize (editor->getWidth(), editor->getHeight() + 30);
        options.setBounds (0, 0, 80, 24);
        editor->setTopLeftPosition (0, 30);
        window.addAndMakeVisible (options);
        window.addAndMakeVisible (*editor);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        ASSERT_TRUE (tolo::deliverPendingMessages());

        options.grabKeyboardFocus();
        ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return options.hasKeyboardFocus (false) || editor->hasKeyboardFocus (true); }));
        const auto editorHoldsTheKeys = tolo::runMessageLoopUntil ([&]
                                                                   { return editor->hasKeyboardFocus (true); },
                                                                   300);
        EXPECT_EQ (editorHoldsTheKeys, standalone);

        window.removeChildComponent (editor.get());
    }
}

TEST (Shortcuts, NothingHappensWhileTheyAreOffOrWhileTyping)
{
    Window w;

    w.processor.setUiShortcutsEnabled (false);
    EXPECT_FALSE (press (w, letter ('b')));
    EXPECT_EQ (valueOf (w.processor, id::bypass), 0.0f);
    w.processor.setUiShortcutsEnabled (true);

    // Typing "a" into the preset name types it; it does not switch slots.
    w.choose (PresetBrowserItem::Kind::save);
    auto* nameDialog = w.waitForDialog<QorDialog::PresetNameContent>();
    ASSERT_NE (nameDialog, nullptr);
    // The X server moves focus to the new window in its own time.
    ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                            {
                                                nameDialog->getTextField().grabKeyboardFocus();
                                                return nameDialog->getTextField().hasKeyboardFocus (true); }));
    nameDialog->getTextField().setText ({});
    press (w, letter ('a'));
    EXPECT_EQ (nameDialog->getTextField().getText(), "a");
    EXPECT_TRUE (w.processor.isStateA());

    nameDialog->getCancelButton().triggerClick();
    w.settle();

    // With a question open and no text field in it, A still switches the slots behind it.
    QorDialog::showConfirm (w.editor.get(), "Delete Preset", "Sure?", "Delete", "Cancel", {});
    w.settle();
    EXPECT_TRUE (press (w, letter ('a')));
    EXPECT_FALSE (w.processor.isStateA());
}

//==============================================================================
namespace
{
    /** A drag of a slider by the mouse, from press to release. */
    void drag (juce::Slider& slider, float dy)
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const auto at = [&slider, centre] (juce::Point<float> position)
        { return mouseEvent (slider, position, centre, juce::ModifierKeys::leftButtonModifier); };
        slider.mouseDown (at (centre));
        slider.mouseDrag (at (centre.translated (0.0f, dy)));
        slider.mouseUp (at (centre.translated (0.0f, dy)));
    }

    /** Types a value into a knob's own entry and presses Return. */
    void typeInto (InteractiveSlider& knob, const juce::String& text)
    {
        knob.mouseDoubleClick (mouseEvent (knob, {}, {}, {}, 2));

        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (auto* field = label->getCurrentTextEditor())
                {
                    field->setText (text);
                    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                }
    }

    tolo::EditSnapshot stateOf (Window& w)
    {
        return tolo::EditSnapshot::capture (w.processor.getSlots(), w.processor.getValueTreeState());
    }
}

// Ctrl+Z puts back exactly what one change made in the window changed, and Ctrl+Shift+Z or
// Ctrl+Y makes it again.
TEST (Undo, EachChangeInTheWindowIsOneStepBackAndForth)
{
    const std::pair<const char*, std::function<void (Window&)>> changes[] {
        { "a drag", [] (Window& w)
          { drag (forParameter<InteractiveSlider> (*w.editor, id::threshold), -60.0f); } },
        { "a typed value", [] (Window& w)
          { typeInto (forParameter<InteractiveSlider> (*w.editor, id::attack), "30 ms"); } },
        { "a button", [] (Window& w)
          { w.button ("bypass").triggerClick(); } },
        { "a switch in the panel", [] (Window& w)
          { forParameter<BarButton> (*w.editor, id::inputTransformer).triggerClick(); } },
        { "a preset load", [] (Window& w)
          { w.loadPreset ("Factory/Snare Over The Top"); } },
        { "a slot switch", [] (Window& w)
          { w.editor->handleCommandMessage (ToloAudioProcessorEditor::switchSlotCommand); } },
        { "a copy to the other slot", [] (Window& w)
          { w.editor->handleCommandMessage (ToloAudioProcessorEditor::copyToOtherSlotCommand); } },
    };

    for (const auto& [what, change] : changes)
    {
        Window w;

        // Some history first, and slot B unlike A, so a copy changes something.
        w.editor->handleCommandMessage (ToloAudioProcessorEditor::switchSlotCommand);
        drag (forParameter<InteractiveSlider> (*w.editor, id::ratio), -80.0f);
        w.editor->handleCommandMessage (ToloAudioProcessorEditor::switchSlotCommand);
        w.settle();

        const auto before = stateOf (w);
        const auto displayBefore = w.display();
        change (w);
        w.settle();
        const auto after = stateOf (w);
        const auto displayAfter = w.display();
        ASSERT_NE (after, before) << what << " changed nothing";

        EXPECT_TRUE (press (w, ctrl ('z'))) << what;
        w.settle();
        EXPECT_EQ (stateOf (w), before) << what << ": undo";
        EXPECT_EQ (w.display(), displayBefore) << what << ": undo";

        EXPECT_TRUE (press (w, ctrl ('z', juce::ModifierKeys::shiftModifier))) << what;
        w.settle();
        EXPECT_EQ (stateOf (w), after) << what << ": redo";
        EXPECT_EQ (w.display(), displayAfter) << what << ": redo";

        press (w, ctrl ('z'));
        press (w, ctrl ('y'));
        w.settle();
        EXPECT_EQ (stateOf (w), after) << what << ": redo with Ctrl+Y";
    }
}

// Automation is the host's to undo: it makes no step, and undoing a drag leaves alone what the
// host moved since.
TEST (Undo, HostAutomationIsNeitherAStepNorUndone)
{
    Window w;
    drag (forParameter<InteractiveSlider> (*w.editor, id::threshold), -60.0f);
    w.settle();
    const auto beforeTheDrag = -10.0f;
    ASSERT_NE (valueOf (w.processor, id::threshold), beforeTheDrag);

    std::async (std::launch::async, [&w]
                {
                    w.set (id::threshold, -40.0f);
                    w.set (id::attack, 40.0f); })
        .wait();
    w.settle();

    press (w, ctrl ('z'));
    w.settle();
    EXPECT_FLOAT_EQ (valueOf (w.processor, id::threshold), beforeTheDrag) << "the drag was not undone";
    EXPECT_FLOAT_EQ (valueOf (w.processor, id::attack), 40.0f) << "undo moved what automation set";
    EXPECT_TRUE (w.processor.getSlots().isDirty (0)) << "the changed mark must follow the values automation left";

    // The drag was the only step.
    EXPECT_FALSE (w.processor.getEditHistory().canUndo());
}

TEST (Undo, KeepsTwoHundredStepsAndLetsAHostRestoreStartAfresh)
{
    Window w;
    auto& threshold = forParameter<InteractiveSlider> (*w.editor, id::threshold);

    for (int i = 0; i < tolo::EditHistory::maxSteps + 20; ++i)
        drag (threshold, i % 2 == 0 ? -4.0f : 4.0f);

    int undone = 0;

    while (w.processor.getEditHistory().undo())
        ++undone;

    EXPECT_EQ (undone, tolo::EditHistory::maxSteps);

    juce::MemoryBlock saved;
    w.processor.getStateInformation (saved);
    drag (threshold, -10.0f);
    ASSERT_TRUE (w.processor.getEditHistory().canUndo());
    w.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (w.processor.getEditHistory().canUndo());
    EXPECT_FALSE (w.processor.getEditHistory().undo());
}

// A window closed in the middle of a drag ends the drag's gesture, so the next window's
// changes are steps as ever.
TEST (Undo, AWindowClosedInTheMiddleOfADragLeavesUndoWorking)
{
    Window w;
    auto& fader = forParameter<InteractiveSlider> (*w.editor, id::threshold);
    const auto centre = fader.getLocalBounds().getCentre().toFloat();
    fader.mouseDown (mouseEvent (fader, centre, juce::ModifierKeys::leftButtonModifier));
    w.editor.reset();

    w.editor.reset (dynamic_cast<ToloAudioProcessorEditor*> (w.processor.createEditor()));
    ASSERT_TRUE (showFocused (*w.editor));
    drag (forParameter<InteractiveSlider> (*w.editor, id::threshold), -60.0f);
    w.settle();

    EXPECT_TRUE (press (w, ctrl ('z')));
    w.settle();
    EXPECT_FLOAT_EQ (valueOf (w.processor, id::threshold), -10.0f);
}

// Keys typed into a text field are the field's, Ctrl+Z included, and switched-off shortcuts
// leave undo to the host.
TEST (Undo, TheKeysAreLeftAloneWhileTypingOrWhileShortcutsAreOff)
{
    Window w;
    drag (forParameter<InteractiveSlider> (*w.editor, id::threshold), -60.0f);
    w.settle();
    const auto dragged = stateOf (w);

    w.processor.setUiShortcutsEnabled (false);
    EXPECT_FALSE (press (w, ctrl ('z')));
    w.processor.setUiShortcutsEnabled (true);

    w.choose (PresetBrowserItem::Kind::save);
    auto* nameDialog = w.waitForDialog<QorDialog::PresetNameContent>();
    ASSERT_NE (nameDialog, nullptr);
    nameDialog->getTextField().grabKeyboardFocus();
    press (w, ctrl ('z'));
    w.settle();
    EXPECT_EQ (stateOf (w), dragged);
}
