/*
 * Tests the dialogs that are embedded over an editor-sized parent: where their parts are laid out,
 * their header and buttons, how keys and clicks reach them, what happens when they close, and how
 * a parent that keeps a dialog registry is told about them. Each test shows a dialog on a fresh
 * DialogParent, finds its host among the parent's children and the content inside that host, then
 * drives it with keys delivered as a window would deliver them, with button clicks or with close
 * functions. Results and RegistryParent record what the callbacks received. Closing is checked in
 * two stages: the host must be gone at once, but the content is deleted only after the message
 * loop runs, so tests hold SafePointers and wait with runMessageLoopUntil.
 */
#include "dialogs/ConfirmContent.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/PresetNameContent.h"
#include "dialogs/QorDialog.h"
#include "dialogs/QorDialogTextEditor.h"
#include "dialogs/TextInputContent.h"
#include "dialogs/TransparentCalloutLaf.h"
#include "widgets/Palette.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"
#include "WindowParts.h"

#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
    using namespace QorDialog;
    using SafeContent = juce::Component::SafePointer<QorModalContent>;
    using SafeHost = juce::Component::SafePointer<EmbeddedDialogHost>;

    // The component dialogs are shown over, as large as the editor. Dialogs a test leaves open
    // are deleted with it, as the editor deletes its own.
    struct DialogParent : juce::Component
    {
        // Each test builds its own parent, so no dialog, registry event or result carries over
        // from one case to the next.
        DialogParent()
        {
            // Every expected position in the layout tests follows from this size. For example, a
            // 480 x 180 confirm content centred here sits at ((832 - 480) / 2, (480 - 180) / 2) =
            // (176, 150).
            setSize (832, 480);
            // JUCE's getComponentAt finds nothing on an invisible component, and the click test
            // relies on hit-testing through this parent.
            setVisible (true);
        }

        ~DialogParent() override
        {
            // Counts down because deleting a host takes it out of the child list, which would
            // shift the index of every later child. Only dialog hosts are deleted; other children,
            // such as a button a test owns, are left alone.
            for (int i = getNumChildComponents(); --i >= 0;)
                if (auto* host = dynamic_cast<EmbeddedDialogHost*> (getChildComponent (i)))
                    delete host;
        }
    };

    // Returns the hosts in child order. A parent can hold more than one open dialog at once, as in
    // the two-dialog registration test.
    std::vector<EmbeddedDialogHost*> hostsOn (juce::Component& parent)
    {
        // Stays empty when no dialog is open, which expectClosed checks after a close.
        std::vector<EmbeddedDialogHost*> hosts;

        for (auto* child : parent.getChildren())
            if (auto* host = dynamic_cast<EmbeddedDialogHost*> (child))
                hosts.push_back (host);

        // Returned by value, so callers can compare it with an expected vector directly.
        return hosts;
    }

    /** The newest dialog host on parent, or nullptr. */
    EmbeddedDialogHost* hostOn (juce::Component& parent)
    {
        // The last host in child order is the one added most recently, so this is the dialog the
        // tests treat as newest.
        const auto hosts = hostsOn (parent);
        return hosts.empty() ? nullptr : hosts.back();
    }

    /** What a dialog host shows, or nullptr once it has been released. */
    QorModalContent* contentOf (juce::Component* host)
    {
        // Takes a null host, so a SafePointer whose host has already been deleted simply yields no
        // content.
        return host != nullptr ? tolo::WindowParts::firstOfType<QorModalContent> (*host) : nullptr;
    }

    template<typename Content>
    Content* contentOn (juce::Component& parent)
    {
        // The cast yields nullptr when the newest dialog is of another kind, so the ASSERT_NE that
        // follows catches a wrong dialog as well as a missing one.
        return dynamic_cast<Content*> (contentOf (hostOn (parent)));
    }

    // Delivers a key as the window does: to the focused component first, then up through its
    // parents until one takes it, or until the one that had it was deleted by it.
    bool pressKey (juce::Component& focused, const juce::KeyPress& key)
    {
        // Stops when a component takes the key or when the top of the parent chain is passed, and
        // returns whether the key was taken.
        for (auto* target = &focused; target != nullptr;)
        {
            // Taken before the call because handling Return or Escape can close the dialog and
            // delete this very component. Reading its parent afterwards would then touch a deleted
            // object.
            const juce::WeakReference<juce::Component> alive (target);

            // A component that takes the key ends delivery even if taking it deleted that
            // component, because nothing is read from it after this point.
            if (target->keyPressed (key))
                return true;

            // The target was deleted but did not report the key as taken, so there is nothing left
            // to climb from.
            if (alive == nullptr)
                return false;

            // Climbs past the host to the parent, which does not take dialog keys.
            target = target->getParentComponent();
        }

        return false;
    }

    // Feeds one character at a time, so the field's own key handling does the editing, including
    // replacing a selection.
    void typeText (juce::Component& focused, const juce::String& text)
    {
        // Each character's code serves as both the key code and the text character, with no
        // modifiers. A key the focused field does not take climbs upward just as a real key would.
        for (auto character : text)
            pressKey (focused, juce::KeyPress ((int) character, juce::ModifierKeys(), character));
    }

    juce::KeyPress plainReturn() { return juce::KeyPress (juce::KeyPress::returnKey); }
    // Needs the modifier explicitly. The text character 0 marks it as a key that types nothing.
    juce::KeyPress ctrlReturn() { return juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0); }
    juce::KeyPress escape() { return juce::KeyPress (juce::KeyPress::escapeKey); }

    // What the result callbacks received.
    struct Results
    {
        // One entry per result callback. The tests check both the value and that only one callback
        // came.
        std::vector<int> codes;
        // Filled only by text dialogs, in step with codes.
        std::vector<juce::String> texts;

        std::function<void (int)> forConfirm()
        {
            // Captures this, so a Results must outlive every dialog that can still call back into
            // it.
            return [this] (int result)
            { codes.push_back (result); };
        }

        std::function<void (int, juce::String)> forText()
        {
            return [this] (int result, juce::String text)
            {
                codes.push_back (result);
                texts.push_back (text);
            };
        }
    };

    // Closing takes the host away at once and deletes the content once the event that closed
    // it has been handled.
    void expectClosed (juce::Component& parent, const SafeHost& host, const SafeContent& content)
    {
        // The host is expected to be deleted at once when the dialog closes, not later.
        EXPECT_TRUE (host == nullptr) << "the host was not deleted";
        // A second check on the parent's own children, which also catches a host that was removed
        // but replaced by another.
        EXPECT_TRUE (hostsOn (parent).empty()) << "a host is still on the parent";
        // The content's deletion is deferred, so the message loop is run until its SafePointer
        // clears. A false result means it never went.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return content == nullptr; }))
            << "the closed dialog's content was never deleted";
    }

    // The four dialog shapes the table-driven tests run through show().
    enum class Kind
    {
        confirm,
        // A confirm dialog with an empty cancel text, which the confirm tests expect to show one
        // centred button.
        confirmAlone,
        textInput,
        presetName
    };

    // Fixed titles, texts and initial values for each kind. Later tests rely on them: the text
    // input starts with "first line" and the preset name with the nine characters of "My Preset".
    void show (Kind kind, juce::Component* parent, Results& results)
    {
        switch (kind)
        {
            case Kind::confirm: showConfirm (parent, "Delete Preset", "Delete \"Punch\"?", "Delete", "Cancel", results.forConfirm()); break;
            case Kind::confirmAlone: showConfirm (parent, "Save Failed", "The folder is read-only.", "OK", "", results.forConfirm()); break;
            case Kind::textInput: showTextInput (parent, "Notes", "Describe the preset", "first line", results.forText()); break;
            case Kind::presetName: showPresetName (parent, "Save Preset", "Preset name", "My Preset", results.forText()); break;
        }
    }

    // Gives the readable kind name used in failure messages.
    const char* nameOf (Kind kind)
    {
        switch (kind)
        {
            case Kind::confirm: return "confirm";
            case Kind::confirmAlone: return "confirm without cancel";
            case Kind::textInput: return "text input";
            case Kind::presetName: return "preset name";
        }

        // Reached only for a value outside the enum.
        return "";
    }

    /** A named part of a content: "content" (in the host), "message", "prompt", "field",
        "confirm", "cancel", "prefix" or "title". */
    juce::Component* partOf (QorModalContent& content, const juce::String& part)
    {
        // "content" means the content itself, with bounds in the host's coordinates. Every other
        // name is looked up by component ID and gives nullptr when no part has that ID.
        return part == "content" ? &content : tolo::WindowParts::findById (content, part);
    }

    // Content bounds are in the host's coordinates, which match the parent's because the host
    // covers it. Part bounds are in the content's coordinates.
    TEST (DialogLayout, EachContentIsCentredWithItsPartsWhereTheyBelong)
    {
        struct Case
        {
            Kind kind;
            const char* part;
            juce::Rectangle<int> bounds;
        };

        // The buttons are 128 wide with a 20 pixel gap, so a pair spans 276. In the 480-wide
        // confirm content the pair starts at (480 - 276) / 2 = 102 and the second button at 102 +
        // 148 = 250. In the 640-wide text dialogs it starts at (640 - 276) / 2 = 182. A lone
        // button sits at (480 - 128) / 2 = 176.
        const Case cases[] = {
            { Kind::confirm, "content", { 176, 150, 480, 180 } },
            { Kind::confirm, "message", { 14, 46, 452, 68 } },
            { Kind::confirm, "confirm", { 102, 136, 128, 32 } },
            { Kind::confirm, "cancel", { 250, 136, 128, 32 } },
            { Kind::confirmAlone, "content", { 176, 150, 480, 180 } },
            { Kind::confirmAlone, "confirm", { 176, 136, 128, 32 } },
            { Kind::textInput, "content", { 96, 48, 640, 384 } },
            { Kind::textInput, "prompt", { 12, 54, 616, 28 } },
            { Kind::textInput, "field", { 24, 94, 592, 212 } },
            { Kind::textInput, "confirm", { 182, 340, 128, 32 } },
            { Kind::textInput, "cancel", { 330, 340, 128, 32 } },
            { Kind::presetName, "content", { 96, 128, 640, 224 } },
            { Kind::presetName, "prompt", { 12, 86, 616, 16 } },
            { Kind::presetName, "field", { 24, 116, 592, 32 } },
            { Kind::presetName, "confirm", { 182, 180, 128, 32 } },
            { Kind::presetName, "cancel", { 330, 180, 128, 32 } },
        };

        for (const auto& c : cases)
        {
            DialogParent parent;
            Results results;
            // A fresh parent and Results for each case, so a dialog from one case can never be
            // taken for another case's host.
            show (c.kind, &parent, results);

            auto* host = hostOn (parent);
            ASSERT_NE (host, nullptr) << nameOf (c.kind);
            // The host is a layer over the whole parent, not just the dialog's area. The click
            // test depends on this.
            EXPECT_EQ (host->getBounds(), parent.getLocalBounds()) << nameOf (c.kind) << ": the layer covers the parent";

            // Safe to dereference because the host was asserted above and every kind puts content
            // in its host.
            auto* part = partOf (*contentOf (host), c.part);
            ASSERT_NE (part, nullptr) << nameOf (c.kind) << ", " << c.part;
            EXPECT_EQ (part->getBounds(), c.bounds) << nameOf (c.kind) << ", " << c.part << ": " << part->getBounds().toString();
            // The part must be shown as well as placed. The confirm-alone case checks this for the
            // single confirm button.
            EXPECT_TRUE (part->isVisible()) << nameOf (c.kind) << ", " << c.part;
        }
    }

    // The header labels share a top of 6 and a margin of 12 on both sides. Only their height
    // differs between the confirm dialog and the text dialogs.
    TEST (DialogLayout, TheHeaderShowsTheWholePrefixWithTheTitleFillingTheRest)
    {
        struct Case
        {
            Kind kind;
            const char* title;
            int headerHeight;
        };

        const Case cases[] = {
            { Kind::confirm, "Delete Preset", 28 },
            { Kind::textInput, "Notes", 36 },
            { Kind::presetName, "Save Preset", 36 },
        };

        // Measured with the bold 16-point font, so the test's expected width matches what the
        // prefix label must fit.
        const auto prefixTextWidth = QorFonts::bold (16.0f).getStringWidthFloat ("qorDSP  |");

        for (const auto& c : cases)
        {
            DialogParent parent;
            Results results;
            show (c.kind, &parent, results);

            auto* host = hostOn (parent);
            ASSERT_NE (host, nullptr) << nameOf (c.kind);
            auto& content = *contentOf (host);
            auto& prefix = dynamic_cast<juce::Label&> (*partOf (content, "prefix"));
            auto& title = dynamic_cast<juce::Label&> (*partOf (content, "title"));

            EXPECT_EQ (prefix.getText(), "qorDSP  |") << nameOf (c.kind);
            EXPECT_EQ (title.getText(), c.title) << nameOf (c.kind);

            // Both labels share the row's top and height, so the prefix and the title line up.
            for (auto* label : { &prefix, &title })
            {
                EXPECT_EQ (label->getY(), 6) << nameOf (c.kind);
                EXPECT_EQ (label->getHeight(), c.headerHeight) << nameOf (c.kind);
            }

            // The same 12-pixel margin appears at the right edge on the title's line below.
            EXPECT_EQ (prefix.getX(), 12) << nameOf (c.kind);

            // The prefix's box holds its text unsqueezed; the title runs from its end to the margin.
            const auto textArea = prefix.getBorderSize().subtractedFrom (prefix.getLocalBounds());
            // Inside the label's border there must be room for the whole text, so the prefix is
            // never squeezed or cut short.
            EXPECT_GE ((float) textArea.getWidth(), prefixTextWidth) << nameOf (c.kind);
            // Together with the previous check, this makes the label's width the text width at
            // most one pixel larger: the text width rounded up, with no spare space.
            EXPECT_LT ((float) prefix.getWidth(), prefixTextWidth + 1.0f) << nameOf (c.kind);
            // The title starts exactly where the prefix ends and takes every pixel left up to the
            // right margin.
            EXPECT_EQ (title.getX(), prefix.getRight()) << nameOf (c.kind);
            EXPECT_EQ (title.getRight(), content.getWidth() - 12) << nameOf (c.kind);
        }
    }

    // A zero width becomes 640 and a zero height becomes 384, each on its own. For 0 x 200 the
    // result is 640 x 200 at ((832 - 640) / 2, (480 - 200) / 2) = (96, 140). For 301 x 201 the
    // leftovers are 531 and 279, whose halves round down to 265 and 139.
    TEST (DialogLayout, AContentWithoutASizeIsShownAt640By384Centred)
    {
        struct Case
        {
            int width, height;
            juce::Rectangle<int> shown;
        };

        const Case cases[] = {
            { 0, 0, { 96, 48, 640, 384 } },
            { 0, 200, { 96, 140, 640, 200 } },
            { 300, 0, { 266, 48, 300, 384 } },
            { 301, 201, { 265, 139, 301, 201 } }, // odd sizes: half the leftover space, rounded down
        };

        for (const auto& c : cases)
        {
            DialogParent parent;
            // Empty setup and result functions, so this case tests only the sizing that
            // showEmbedded applies to a plain content.
            showEmbedded<QorModalContent> (
                &parent,
                [&]
                {
                    auto content = std::make_unique<QorModalContent>();
                    content->setSize (c.width, c.height);
                    return content;
                },
                {}, {});

            auto* host = hostOn (parent);
            ASSERT_NE (host, nullptr);
            EXPECT_EQ (contentOf (host)->getBounds(), c.shown) << c.width << " x " << c.height;
        }
    }

    // An empty confirm text shows as "OK", and every button text is shown upper-cased. An empty
    // cancel text hides the cancel button and moves confirm from 102 to the centred 176.
    TEST (ConfirmDialog, ButtonTextsAreUpperCasedAndAnEmptyCancelLeavesOneCentredButton)
    {
        struct Case
        {
            const char* confirmText;
            const char* cancelText;
            const char* confirmShown;
            const char* cancelShown;
            int confirmX;
        };

        const Case cases[] = {
            { "Delete", "Keep", "DELETE", "KEEP", 102 },
            { "", "Cancel", "OK", "CANCEL", 102 },
            { "Overwrite", "", "OVERWRITE", nullptr, 176 },
            { "", "", "OK", nullptr, 176 },
        };

        for (const auto& c : cases)
        {
            DialogParent parent;
            showConfirm (&parent, "Title", "Message", c.confirmText, c.cancelText, {});

            auto* content = contentOn<ConfirmContent> (parent);
            ASSERT_NE (content, nullptr);
            const auto what = juce::String (c.confirmText) + " / " + c.cancelText;

            EXPECT_EQ (content->getConfirmButton().getButtonText(), c.confirmShown) << what;
            EXPECT_EQ (content->getConfirmButton().getX(), c.confirmX) << what;
            // The cancel button still exists when it is hidden, so it is only checked for not
            // being visible.
            EXPECT_EQ (content->getCancelButton().isVisible(), c.cancelShown != nullptr) << what;

            if (c.cancelShown != nullptr)
            {
                EXPECT_EQ (content->getCancelButton().getButtonText(), c.cancelShown) << what;
            }
        }
    }

    TEST (ConfirmDialog, ButtonsAreFilledWithLightTextAndHoverPink)
    {
        DialogParent parent;
        showConfirm (&parent, "Title", "Message", "Yes", "No", {});
        auto* content = contentOn<ConfirmContent> (parent);
        ASSERT_NE (content, nullptr);

        // Both buttons are checked, so the look does not depend on which role a button has.
        for (auto* button : { &content->getConfirmButton(), &content->getCancelButton() })
        {
            // At rest the fill is the dark palette colour and the text is white.
            EXPECT_EQ (button->currentLook().background, Palette::dark);
            EXPECT_EQ (button->currentLook().text, juce::Colours::white);

            // The hover change is animated over message-loop time, so the look is read only after
            // the hover amount reaches 1.
            button->animateHoverTo (1.0f);
            EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return button->getHoverAmount() >= 1.0f; }))
                << "the highlight never arrived";
            EXPECT_EQ (button->currentLook().background, Palette::pink);
        }
    }

    // Keys that reach the host: the focus is on the host itself or on a button of the dialog.
    TEST (DialogKeys, ReturnAndEscapeOnTheHostConfirmOrCancelOnce)
    {
        // taken says whether the key is reported as handled. A result of nullopt means no callback
        // may come and the dialog must stay open.
        struct Case
        {
            const char* what;
            Kind kind;
            juce::KeyPress key;
            bool taken;
            std::optional<int> result;
        };

        // Plain Return is not taken by the host of the multi-line text dialog, which leaves Return
        // to its field. Ctrl+Return confirms every kind, and a plain letter is never taken by the
        // host.
        const Case cases[] = {
            { "confirm, Return", Kind::confirm, plainReturn(), true, 1 },
            { "confirm, Escape", Kind::confirm, escape(), true, 0 },
            { "confirm, Ctrl+Return", Kind::confirm, ctrlReturn(), true, 1 },
            { "confirm, a letter", Kind::confirm, juce::KeyPress ('a', {}, 'a'), false, std::nullopt },
            { "text input, Return", Kind::textInput, plainReturn(), false, std::nullopt },
            { "text input, Ctrl+Return", Kind::textInput, ctrlReturn(), true, 1 },
            { "text input, Escape", Kind::textInput, escape(), true, 0 },
            { "preset name, Return", Kind::presetName, plainReturn(), true, 1 },
            { "preset name, Escape", Kind::presetName, escape(), true, 0 },
        };

        for (const auto& c : cases)
        {
            DialogParent parent;
            Results results;
            show (c.kind, &parent, results);

            // Held as a SafePointer so that expectClosed can see whether the host was deleted by
            // the key.
            const SafeHost host (hostOn (parent));
            ASSERT_TRUE (host != nullptr) << c.what;
            const SafeContent content (contentOf (host));

            // Delivered to the host itself, as when the focus is on the host or on one of the
            // dialog's buttons.
            EXPECT_EQ (pressKey (*host, c.key), c.taken) << c.what;

            if (c.result.has_value())
            {
                EXPECT_EQ (results.codes, std::vector<int> { *c.result }) << c.what;
                expectClosed (parent, host, content);
            }
            else
            {
                EXPECT_TRUE (results.codes.empty()) << c.what;
                // Checks that the same host is still the newest, so the dialog stayed open and was
                // not replaced.
                EXPECT_EQ (hostOn (parent), host.getComponent()) << c.what << ": the dialog closed";
            }
        }
    }

    TEST (DialogKeys, ReturnInThePresetNameFieldConfirmsWithTheTypedName)
    {
        DialogParent parent;
        Results results;
        showPresetName (&parent, "Save Preset", "Preset name", "My Preset", results.forText());

        const SafeHost host (hostOn (parent));
        auto* content = contentOn<PresetNameContent> (parent);
        ASSERT_NE (content, nullptr);
        const SafeContent safeContent (content);
        auto& field = content->getTextField();

        // The whole initial name is selected, so the first letter typed replaces it.
        EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 9));
        // The nine characters of "My Preset" are selected at first, so the first letter typed
        // replaces all of them.
        typeText (field, "bass");
        EXPECT_EQ (field.getText(), "bass");

        // Return in the single-line field confirms at once, and the callback receives the typed
        // text, not the initial name.
        EXPECT_TRUE (pressKey (field, plainReturn()));
        EXPECT_EQ (results.codes, std::vector<int> { 1 });
        EXPECT_EQ (results.texts, std::vector<juce::String> { "bass" });
        expectClosed (parent, host, safeContent);
    }

    TEST (DialogKeys, EscapeInATextFieldIsTheFieldsAndLeavesTheDialogOpen)
    {
        // The cast to TextInputContent must succeed for the preset-name dialog too, so both kinds
        // are driven through the same field accessor.
        for (auto kind : { Kind::textInput, Kind::presetName })
        {
            DialogParent parent;
            Results results;
            show (kind, &parent, results);

            auto* host = hostOn (parent);
            auto* content = contentOn<TextInputContent> (parent);
            ASSERT_NE (content, nullptr) << nameOf (kind);
            const auto textBefore = content->getTextField().getText();

            // The field itself takes Escape, so it never climbs to the host, which would cancel
            // the dialog.
            EXPECT_TRUE (pressKey (content->getTextField(), escape())) << nameOf (kind);
            EXPECT_TRUE (results.codes.empty()) << nameOf (kind);
            EXPECT_EQ (hostOn (parent), host) << nameOf (kind);
            // Escape does not clear or restore the field: its text stays as it was.
            EXPECT_EQ (content->getTextField().getText(), textBefore) << nameOf (kind);
        }
    }

    TEST (DialogKeys, AMultiLineFieldTakesReturnAsANewLineAndCtrlReturnConfirms)
    {
        DialogParent parent;
        Results results;
        showTextInput (&parent, "Notes", "Describe the preset", "first line", results.forText());

        const SafeHost host (hostOn (parent));
        auto* content = contentOn<TextInputContent> (parent);
        ASSERT_NE (content, nullptr);
        const SafeContent safeContent (content);
        auto& field = content->getTextField();

        // Moves the caret to the end so the new line goes after "first line" rather than wherever
        // the caret first sits.
        field.setCaretPosition (field.getTotalNumChars());
        // The field takes plain Return as a line break, so the key never reaches the host and
        // nothing closes.
        EXPECT_TRUE (pressKey (field, plainReturn()));
        typeText (field, "second");

        EXPECT_EQ (field.getText(), "first line\nsecond");
        EXPECT_TRUE (results.codes.empty());
        EXPECT_EQ (hostOn (parent), host.getComponent());

        // The field leaves Ctrl+Return alone; it climbs to the host, which confirms.
        EXPECT_TRUE (pressKey (field, ctrlReturn()));
        EXPECT_EQ (results.codes, std::vector<int> { 1 });
        EXPECT_EQ (results.texts, std::vector<juce::String> { "first line\nsecond" });
        expectClosed (parent, host, safeContent);
    }

    // The editors have no dialog and no parent here, so only the editor's own handling of Return
    // is tested.
    TEST (DialogKeys, ReturnInTheFieldRunsTheHookOrElseTheUsualReturnHandling)
    {
        QorDialogTextEditor hooked, plain;
        int hookCalls = 0, hookedUsual = 0, plainUsual = 0;
        hooked.onReturnPressed = [&]
        { ++hookCalls; };
        hooked.onReturnKey = [&]
        { ++hookedUsual; };
        plain.onReturnKey = [&]
        { ++plainUsual; };

        // keyPressed is called through the Component interface, as the window's key delivery calls
        // it.
        juce::Component& hookedField = hooked;
        juce::Component& plainField = plain;
        // Both editors report Return as taken, whether or not a hook is set.
        EXPECT_TRUE (hookedField.keyPressed (plainReturn()));
        EXPECT_TRUE (plainField.keyPressed (plainReturn()));

        // The hook runs at once; the usual handling arrives as a message.
        EXPECT_EQ (hookCalls, 1);
        // Without a hook the usual Return handling arrives later as a message, so the loop runs
        // until it has come.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return plainUsual == 1; }))
            << "Return without a hook went nowhere";
        // Checked after the loop has run, so a deferred handler on the hooked editor would have
        // had time to arrive. It must not, because the hook replaces it.
        EXPECT_EQ (hookedUsual, 0);
    }

    // Confirm gives 1 and cancel gives 0. The text dialogs also pass their field's text, which is
    // still the initial text because nothing was typed.
    TEST (DialogClicks, ButtonsCloseWithTheirResult)
    {
        struct Case
        {
            Kind kind;
            const char* button;
            int result;
        };

        const Case cases[] = {
            { Kind::confirm, "confirm", 1 },
            { Kind::confirm, "cancel", 0 },
            { Kind::confirmAlone, "confirm", 1 },
            { Kind::textInput, "confirm", 1 },
            { Kind::textInput, "cancel", 0 },
            { Kind::presetName, "confirm", 1 },
            { Kind::presetName, "cancel", 0 },
        };

        for (const auto& c : cases)
        {
            DialogParent parent;
            Results results;
            show (c.kind, &parent, results);

            const SafeHost host (hostOn (parent));
            ASSERT_TRUE (host != nullptr) << nameOf (c.kind);
            const SafeContent content (contentOf (host));

            auto* button = dynamic_cast<juce::Button*> (partOf (*content, c.button));
            ASSERT_NE (button, nullptr) << nameOf (c.kind) << ", " << c.button;
            // JUCE's triggerClick posts the click as a message, so the result appears only after
            // the message loop runs.
            button->triggerClick();

            EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                    { return ! results.codes.empty(); }))
                << nameOf (c.kind) << ", " << c.button;
            EXPECT_EQ (results.codes, std::vector<int> { c.result }) << nameOf (c.kind) << ", " << c.button;
            expectClosed (parent, host, content);

            if (c.kind == Kind::textInput || c.kind == Kind::presetName)
            {
                // The text each text dialog was shown with in show().
                const juce::String initialText = c.kind == Kind::textInput ? "first line" : "My Preset";
                EXPECT_EQ (results.texts, std::vector<juce::String> { initialText }) << nameOf (c.kind);
            }
        }
    }

    TEST (DialogClicks, TheDarkLayerTakesClicksMeantForControlsBehindIt)
    {
        DialogParent parent;
        int clicksBehind = 0;
        juce::TextButton behind ("behind");
        behind.onClick = [&]
        { ++clicksBehind; };
        parent.addAndMakeVisible (behind);
        behind.setBounds (10, 10, 120, 40);

        const juce::Point<int> spot (40, 25);
        // A precondition: before the dialog opens, this spot hits the button behind.
        ASSERT_EQ (parent.getComponentAt (spot), &behind);

        Results results;
        show (Kind::confirm, &parent, results);
        const SafeHost host (hostOn (parent));
        ASSERT_TRUE (host != nullptr);
        const SafeContent content (contentOf (host));

        // The host layer covers the whole parent, so the same spot now hits the host, not the
        // button.
        auto* hit = parent.getComponentAt (spot);
        EXPECT_EQ (hit, host.getComponent()) << "a click outside the dialog reaches something behind it";

        // The click lands on the layer and does nothing there.
        const auto position = hit->getLocalPoint (&parent, spot).toFloat();
        const auto now = juce::Time::getCurrentTime();
        // A single click built by hand at the spot, in the host's coordinates, with the host as
        // both event and original component.
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, hit, hit, now, position, now, 1, false);
        // Sent straight to the host. Neither the control behind it nor the dialog may react.
        hit->mouseDown (click);
        hit->mouseUp (click);

        EXPECT_EQ (clicksBehind, 0);
        EXPECT_TRUE (results.codes.empty());
        EXPECT_EQ (hostOn (parent), host.getComponent());

        // Inside the dialog, clicks reach its buttons.
        auto& confirm = contentOn<ConfirmContent> (parent)->getConfirmButton();
        // Inside the dialog's area hit-testing goes down through the host and content to the
        // button, so the layer only blocks what lies outside the dialog.
        EXPECT_EQ (parent.getComponentAt (parent.getLocalArea (&confirm, confirm.getLocalBounds()).getCentre()), &confirm);

        // Once the dialog is gone the control behind is reachable again.
        pressKey (*host, escape());
        EXPECT_EQ (parent.getComponentAt (spot), &behind);
        expectClosed (parent, host, content);
    }

    TEST (DialogLifecycle, AResultCallbackCanShowTheNextDialogOnTheSameParent)
    {
        DialogParent parent;
        std::vector<int> first, second;

        // The result callback opens a second dialog on the same parent while the first one is
        // still closing.
        showConfirm (&parent, "Save Preset", "Overwrite \"Punch\"?", "Overwrite", "Cancel", [&] (int result)
                     {
            first.push_back (result);
            showConfirm (&parent, "Save Failed", "The preset could not be written.", "OK", "",
                         [&] (int next) { second.push_back (next); }); });

        const SafeHost firstHost (hostOn (parent));
        const SafeContent firstContent (contentOf (firstHost));
        pressKey (*firstHost, plainReturn());

        // The result is delivered inside the key delivery itself, with no message loop run.
        EXPECT_EQ (first, std::vector<int> { 1 });
        // The first host is gone even though a second host was added during its callback. Closing
        // removes only its own host.
        EXPECT_TRUE (firstHost == nullptr);
        // Exactly one host is left, so the second dialog was not removed along with the first.
        ASSERT_EQ (hostsOn (parent).size(), 1u);

        const SafeHost secondHost (hostOn (parent));
        auto* shown = contentOn<ConfirmContent> (parent);
        ASSERT_NE (shown, nullptr);
        const SafeContent secondContent (shown);
        EXPECT_EQ (shown->getMessageLabel().getText(), "The preset could not be written.");
        // The second host covers the parent just as a host shown with no dialog before it does.
        EXPECT_EQ (secondHost->getBounds(), parent.getLocalBounds());
        EXPECT_TRUE (second.empty());

        pressKey (*secondHost, escape());
        EXPECT_EQ (second, std::vector<int> { 0 });
        // Closing the second dialog does not call the first dialog's callback again.
        EXPECT_EQ (first.size(), 1u);
        expectClosed (parent, secondHost, secondContent);
        // The first dialog's content is still deleted, later, even though a new dialog was shown
        // during its close.
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return firstContent == nullptr; }));
    }

    TEST (DialogLifecycle, ClosingTwiceDeliversOneResult)
    {
        DialogParent parent;
        std::vector<int> results;
        // Copied out of the setup callback so the test can close the dialog directly, the way a
        // content could with its own controls.
        CloseFunction keptClose;

        showEmbedded<ConfirmContent> (
            &parent,
            []
            { return std::make_unique<ConfirmContent> ("Title", "Message", "OK", "Cancel"); },
            [&] (ConfirmContent&, EmbeddedDialogHost&, CloseFunction close)
            { keptClose = close; },
            [&] (ConfirmContent&, int result)
            { results.push_back (result); });

        const SafeHost host (hostOn (parent));
        const SafeContent content (contentOf (host));
        ASSERT_TRUE (keptClose != nullptr);

        // The first close delivers 1, and the second close is ignored.
        keptClose (1);
        keptClose (0); // the content still exists here: its deletion waits for the message loop

        EXPECT_EQ (results, std::vector<int> { 1 });
        expectClosed (parent, host, content);
        // Closing again after the content has been deleted still delivers nothing and does not
        // fail.
        keptClose (0);
        EXPECT_EQ (results, std::vector<int> { 1 });
    }

    TEST (DialogLifecycle, WithoutAParentNothingIsMadeOrCalledBack)
    {
        Results results;

        // Every shown kind is given a null parent. None may call back.
        for (auto kind : { Kind::confirm, Kind::textInput, Kind::presetName })
            show (kind, nullptr, results);

        bool made = false, setUp = false, resulted = false;
        // With no parent neither the factory, the setup function nor the result callback is
        // called.
        showEmbedded<QorModalContent> (
            nullptr,
            [&]
            { made = true; return std::make_unique<QorModalContent>(); },
            [&] (QorModalContent&, EmbeddedDialogHost&, CloseFunction)
            { setUp = true; },
            [&] (QorModalContent&, int)
            { resulted = true; });

        EXPECT_TRUE (results.codes.empty());
        EXPECT_FALSE (made);
        EXPECT_FALSE (setUp);
        EXPECT_FALSE (resulted);
    }

    // Keeps the count of open dialogs and the newest one, as the editor does.
    struct RegistryParent : DialogParent, DialogRegistry
    {
        // Records a call and the host's state at that moment: whether it was already a child of
        // this parent and whether it already covered it.
        struct Event
        {
            bool registering;
            juce::Component* host;
            bool onThisParent, coversThisParent;
        };

        void registerDialog (juce::Component& host) override
        {
            // Each registration makes the host the newest one.
            events.push_back ({ true, &host, host.getParentComponent() == this, host.getBounds() == getLocalBounds() });
            ++openCount;
            newest = &host;
        }

        void unregisterDialog (juce::Component& host) override
        {
            events.push_back ({ false, &host, host.getParentComponent() == this, host.getBounds() == getLocalBounds() });

            // Only the host that is leaving clears newest. An older dialog is not promoted back to
            // newest.
            if (newest.getComponent() == &host)
                newest = nullptr;

            // Kept from going below zero if an unregistration comes without a matching
            // registration.
            openCount = juce::jmax (openCount - 1, 0);
        }

        // The calls in the order they came, which the tests compare with the expected order.
        std::vector<Event> events;
        int openCount = 0;
        juce::Component::SafePointer<juce::Component> newest;
    };

    TEST (DialogRegistration, TheParentSeesEachDialogRegisterWhileShownAndUnregisterBeforeItGoes)
    {
        RegistryParent parent;
        Results results;
        show (Kind::presetName, &parent, results);

        auto* host = hostOn (parent);
        ASSERT_NE (host, nullptr);
        ASSERT_EQ (parent.events.size(), 1u);
        EXPECT_TRUE (parent.events[0].registering);
        EXPECT_EQ (parent.events[0].host, host);
        // Registration happens only after the host is on the parent and sized over it, so the
        // registry can rely on both.
        EXPECT_TRUE (parent.events[0].onThisParent) << "registered before it was on the parent";
        EXPECT_TRUE (parent.events[0].coversThisParent) << "registered before it covered the parent";
        EXPECT_EQ (parent.openCount, 1);
        EXPECT_EQ (parent.newest.getComponent(), host);

        const SafeContent content (contentOf (host));
        pressKey (*host, escape());

        ASSERT_EQ (parent.events.size(), 2u);
        EXPECT_FALSE (parent.events[1].registering);
        EXPECT_EQ (parent.events[1].host, host);
        // Unregistration comes while the host is still a child of the parent, before it is
        // removed.
        EXPECT_TRUE (parent.events[1].onThisParent) << "unregistered after it had left the parent";
        EXPECT_EQ (parent.openCount, 0);
        EXPECT_TRUE (parent.newest == nullptr);
        // Waits for the deferred content deletion so it does not outlive the test's parent.
        tolo::runMessageLoopUntil ([&]
                                   { return content == nullptr; });
    }

    TEST (DialogRegistration, BookkeepingStaysRightWhenAResultOpensTheNextDialog)
    {
        RegistryParent parent;
        std::vector<int> results;

        showConfirm (&parent, "Save Preset", "Overwrite?", "Overwrite", "Cancel", [&] (int result)
                     {
            results.push_back (result);
            showConfirm (&parent, "Save Failed", "Could not write.", "OK", "", [&] (int next) { results.push_back (next); }); });

        auto* first = hostOn (parent);
        ASSERT_NE (first, nullptr);
        const SafeContent firstContent (contentOf (first));
        pressKey (*first, plainReturn());

        auto* second = hostOn (parent);
        ASSERT_NE (second, nullptr);
        const SafeHost secondHost (second);
        const SafeContent secondContent (contentOf (second));
        // Two registrations and one unregistration: the first dialog's close plus the second
        // dialog's show.
        ASSERT_EQ (parent.events.size(), 3u);

        // The next dialog registers inside the result callback, before the first one unregisters.
        const std::pair<bool, juce::Component*> expected[] = { { true, first }, { true, second }, { false, first } };

        for (size_t i = 0; i < std::size (expected); ++i)
        {
            EXPECT_EQ (parent.events[i].registering, expected[i].first) << "event " << i;
            EXPECT_EQ (parent.events[i].host, expected[i].second) << "event " << i;
        }

        // One dialog is open and it is the second, so the bookkeeping holds despite the
        // interleaved calls.
        EXPECT_EQ (parent.openCount, 1);
        EXPECT_EQ (parent.newest.getComponent(), second);

        pressKey (*second, plainReturn());
        EXPECT_EQ (results, (std::vector<int> { 1, 1 }));
        EXPECT_EQ (parent.openCount, 0);
        EXPECT_TRUE (parent.newest == nullptr);
        expectClosed (parent, secondHost, secondContent);
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return firstContent == nullptr; }));
    }

    // Closing the newer dialog lowers the count to 1 but leaves no newest, because the registry
    // does not go back to the older one.
    TEST (DialogRegistration, ClosingTheNewestOfTwoOpenDialogsLeavesTheOtherCounted)
    {
        RegistryParent parent;
        Results results;
        show (Kind::confirm, &parent, results);
        auto* older = hostOn (parent);
        show (Kind::textInput, &parent, results);
        auto* newer = hostOn (parent);

        ASSERT_NE (older, nullptr);
        ASSERT_NE (older, newer);
        const SafeHost olderHost (older);
        const SafeContent olderContent (contentOf (older)), newerContent (contentOf (newer));
        EXPECT_EQ (parent.openCount, 2);
        EXPECT_EQ (parent.newest.getComponent(), newer);

        pressKey (*newer, escape());
        EXPECT_EQ (parent.openCount, 1);
        EXPECT_TRUE (parent.newest == nullptr);
        // Only the older host remains on the parent.
        EXPECT_EQ (hostsOn (parent), std::vector<EmbeddedDialogHost*> { older });

        pressKey (*older, escape());
        EXPECT_EQ (parent.openCount, 0);
        // Both dialogs were cancelled by Escape, the newer one first.
        EXPECT_EQ (results.codes, (std::vector<int> { 0, 0 }));
        expectClosed (parent, olderHost, olderContent);
        EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                                { return newerContent == nullptr; }));
    }

    TEST (DialogLook, TheTextFieldIsRoundedAndHasNoOutlineWithoutTheFocus)
    {
        DialogParent parent;
        // An empty initial name, so no text is painted over the pixels that are checked.
        showPresetName (&parent, "Save Preset", "Preset name", "", {});
        auto* content = contentOn<PresetNameContent> (parent);
        ASSERT_NE (content, nullptr);
        auto& field = content->getTextField();
        ASSERT_FALSE (field.hasKeyboardFocus (true)); // no window here, so nothing has the focus

        // Starts fully transparent, so any pixel the field does not paint keeps an alpha of 0.
        juce::Image canvas (juce::Image::ARGB, field.getWidth(), field.getHeight(), true);
        {
            juce::Graphics g (canvas);
            field.paintEntireComponent (g, false);
        }

        const auto middleY = field.getHeight() / 2;
        // A transparent corner shows that the field's background is rounded.
        EXPECT_EQ ((int) canvas.getPixelAt (0, 0).getAlpha(), 0) << "the corner is not rounded";
        // Pixels just inside the left and top edges hold the plain fill colour, so no outline was
        // drawn over them.
        EXPECT_EQ (canvas.getPixelAt (1, middleY), Palette::dark) << "the left edge shows an outline";
        EXPECT_EQ (canvas.getPixelAt (field.getWidth() / 2, 0), Palette::dark) << "the top edge shows an outline";
    }

    TEST (DialogLook, CallOutsWithTheTransparentLookShowOnlyTheirContent)
    {
        // The look is a single shared instance.
        EXPECT_EQ (&TransparentCalloutLaf::getInstance(), &TransparentCalloutLaf::getInstance());

        // Paints a call-out box holding a blank content and counts the pixels it painted. A null
        // look leaves JUCE's default look in place.
        const auto paintedPixels = [] (juce::LookAndFeel* look)
        {
            juce::Component parent;
            parent.setSize (400, 300);
            juce::Component content;
            content.setSize (120, 60);
            juce::CallOutBox box (content, { 150, 20, 40, 20 }, &parent);

            if (look != nullptr)
                box.setLookAndFeel (look);

            juce::Image canvas (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
            {
                juce::Graphics g (canvas);
                box.paintEntireComponent (g, false);
            }

            // Cleared before the box goes out of scope, so the shared look is no longer set on it.
            box.setLookAndFeel (nullptr);
            int painted = 0;

            for (int y = 0; y < canvas.getHeight(); ++y)
                for (int x = 0; x < canvas.getWidth(); ++x)
                    if (canvas.getPixelAt (x, y).getAlpha() != 0)
                        ++painted;

            return painted;
        };

        // A reference case: the default call-out paints a background around an empty content.
        EXPECT_GT (paintedPixels (nullptr), 0) << "the ordinary call-out paints a background";
        // With the transparent look nothing of the box itself is painted, and the blank content
        // adds nothing either.
        EXPECT_EQ (paintedPixels (&TransparentCalloutLaf::getInstance()), 0);
    }
}
