/*
 * Runs one end-to-end test. A real processor and its editor save a user preset through the preset
 * browser's name dialog. Two separate runs of the render executable then list that preset and
 * render with it, and the browser finally deletes it after a confirmation dialog. The helper
 * render starts the executable as a child process and collects its combined output and exit code.
 * waitForDialog pumps the message loop until a dialog content of the requested type appears inside
 * the editor. The steps depend on this order, because each later one relies on the file the step
 * before it wrote or removed.
 */
#include "MessageLoop.h"
#include "WindowParts.h"
#include "dialogs/ConfirmContent.h"
#include "dialogs/PresetNameContent.h"
#include "plugin/ToloAudioProcessorEditor.h"
#include "support/ScopedTestHome.h"
#include <gtest/gtest.h>

// A preset's life as a producer lives it: saved in the window, found and used by the renderer
// from a script, deleted in the window's browser. The run has a home folder of its own, which
// the renderer inherits.

namespace
{
    // Outcome of one renderer run. exitCode stays -1 when the process could not be started, so a
    // failed launch also fails the exit-code checks.
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Puts the renderer executable ahead of the given arguments and blocks until the child ends,
    // for at most 60 seconds. stdout and stderr are read together, so messages from either stream
    // reach the failure output.
    Run render (const juce::StringArray& arguments)
    {
        juce::StringArray command { TOLO_RENDER_EXECUTABLE };
        command.addArray (arguments);

        juce::ChildProcess child;
        Run run;

        if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            run.output = child.readAllProcessOutput();
            child.waitForProcessToFinish (60000);
            run.exitCode = (int) child.getExitCode();
        }

        return run;
    }

    // Dialogs open after the click returns, so this keeps running the message loop for up to three
    // seconds and searches the editor's child components on each pass. It returns nullptr when no
    // Content appeared, and every caller asserts against that.
    template<typename Content>
    Content* waitForDialog (ToloAudioProcessorEditor& editor)
    {
        Content* found = nullptr;
        tolo::runMessageLoopUntil ([&]
                                   { return (found = tolo::WindowParts::firstOfType<Content> (editor)) != nullptr; },
                                   3000);
        return found;
    }
}

TEST (PresetRoundTrip, SavedInTheWindowUsedByTheRendererDeletedInTheBrowser)
{
    // Declared first, so it is destroyed last and is still in place while both renderer children
    // run.
    const tolo::test::ScopedHomeFolder home;
    const auto folder = tolo::test::makeTemporaryFolder ("tolo-round-trip");

    ToloAudioProcessor processor;
    // createEditor returns a base-class pointer, and the dynamic_cast gives the concrete editor
    // that WindowParts searches. The unique_ptr lets the editor be destroyed explicitly before the
    // processor that created it.
    std::unique_ptr<ToloAudioProcessorEditor> editor (dynamic_cast<ToloAudioProcessorEditor*> (processor.createEditor()));
    editor->setVisible (true);

    // Saved through the window: the name dialog, typed, confirmed.
    auto* threshold = processor.getValueTreeState().getParameter ("threshold");
    // -36 dB differs from the -10 dB default, so the saved preset carries a value a fresh state
    // would not have.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-36.0f));
    ASSERT_TRUE (tolo::WindowParts::chooseInPresetBrowser (*editor, PresetBrowserItem::Kind::save));
    auto* nameDialog = waitForDialog<QorDialog::PresetNameContent> (*editor);
    ASSERT_NE (nameDialog, nullptr);
    nameDialog->getTextField().setText ("Late Night Bus");
    nameDialog->getConfirmButton().triggerClick();

    // The save completes after the confirm click, so the loop waits for the file to appear instead
    // of checking for it at once.
    const auto file = processor.getPresetStore().getUserFolder().getChildFile ("Late Night Bus.qor");
    ASSERT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return file.existsAsFile(); }));

    // Listed and used by the renderer.
    const auto list = render ({ "--list-presets" });
    EXPECT_EQ (list.exitCode, 0) << list.output;
    // The listing is read one line per preset, and the saved preset must appear under the User
    // prefix.
    EXPECT_TRUE (juce::StringArray::fromLines (list.output).contains ("User/Late Night Bus")) << list.output;

    const auto rendered = render ({ "--seed", "1", "--preset", "User/Late Night Bus",
                                    "--state-out", folder.getChildFile ("state.bin").getFullPathName(),
                                    "--demo", folder.getChildFile ("out.wav").getFullPathName() });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());
    juce::MemoryBlock saved;
    ASSERT_TRUE (folder.getChildFile ("state.bin").loadFileAsData (saved));
    // getXmlFromBinary returns null for data not in the processor's binary state format, and the
    // next assertion catches that case.
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (state, nullptr);
    // The renderer's final state must name exactly the preset saved above, which proves it loaded
    // that preset by name.
    EXPECT_EQ (state->getStringAttribute ("presetA"), "User/Late Night Bus");

    // Deleted through the browser's action and its question.
    ASSERT_TRUE (tolo::WindowParts::chooseInPresetBrowser (*editor, PresetBrowserItem::Kind::deleteCurrent));
    auto* question = waitForDialog<QorDialog::ConfirmContent> (*editor);
    ASSERT_NE (question, nullptr);
    question->getConfirmButton().triggerClick();
    EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return ! file.exists(); }));
    // A fresh renderer run after the deletion must no longer list the name, so the listing follows
    // the files on disk.
    const auto after = render ({ "--list-presets" });
    EXPECT_FALSE (juce::StringArray::fromLines (after.output).contains ("User/Late Night Bus")) << after.output;

    // The editor is released before the processor goes out of scope, and the temporary folder is
    // removed last.
    editor.reset();
    folder.deleteRecursively();
}
