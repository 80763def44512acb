/*
 * Shows dialogs inside a parent component instead of in windows of their own. showEmbeddedContent
 * wraps the content in an EmbeddedDialogHost that covers the parent and registers it when the
 * parent is a DialogRegistry. It then builds one closing function that hands over the result,
 * detaches and deletes the host, and deletes the content later. Each show function passes
 * showEmbedded a factory for its content, a set-up callback that ties the buttons to the closing
 * function (1 confirm, 0 cancel) and a result callback.
 */
#include "dialogs/QorDialog.h"
#include "dialogs/ConfirmContent.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/InfoKeyListener.h"
#include "dialogs/PresetNameContent.h"
#include "dialogs/TextInputContent.h"

namespace QorDialog
{
    namespace
    {
        /** The content's look for the host and everything on it, while the dialog is shown. */
        void useDialogLook (EmbeddedDialogHost& host, QorModalContent& content)
        {
            // The look is set only when the host is not already using it.
            if (&host.getLookAndFeel() != &content.getDialogLookAndFeel())
                host.setLookAndFeel (&content.getDialogLookAndFeel());
        }

        template<typename Content>
        void connectButtons (Content& content, const CloseFunction& close)
        {
            // These are the results callers receive: 1 for the confirm button and 0 for cancel.
            content.getConfirmButton().onClick = [close]
            { close (1); };
            content.getCancelButton().onClick = [close]
            { close (0); };
        }

        void setUpTextInput (TextInputContent& content, EmbeddedDialogHost& host, const CloseFunction& close)
        {
            connectButtons (content, close);
            useDialogLook (host, content);
            // The field takes focus so typing goes into it at once.
            content.getTextField().grabKeyboardFocus();

            // Return is wired only when the content reports that it confirms on Return.
            // showTextInput builds its content with false there.
            if (content.confirmsOnReturn())
                content.onReturn = [close]
                { close (1); };
        }

        /** The caller's text callback as a content callback: the field's text as it is now. */
        template<typename Content>
        std::function<void (Content&, int)> withFieldText (std::function<void (int, juce::String)> onResult)
        {
            // An empty caller callback gives an empty function, so the closing function delivers
            // no result.
            if (onResult == nullptr)
                return {};

            return [onResult = std::move (onResult)] (Content& content, int result)
            {
                // The text is read when the dialog closes, while the content still exists.
                onResult (result, content.getTextField().getText());
            };
        }

        /** Deletes a closed dialog's content once the event that closed it has been handled:
            the click or key handler that called the closing function still runs inside it. */
        void deleteSoon (std::unique_ptr<QorModalContent> content)
        {
            if (content == nullptr)
                return;

            // A shared_ptr is used because the queued std::function must be copyable and a
            // unique_ptr is not.
            std::shared_ptr<QorModalContent> doomed (std::move (content));
            juce::MessageManager::callAsync ([doomed]() mutable
                                             { doomed.reset(); });
        }
    }

    void showEmbeddedContent (juce::Component* parent, std::unique_ptr<QorModalContent> content,
                              ContentSetUp setUp, ContentResult onResult)
    {
        // Nothing is shown for a null parent or null content.
        if (parent == nullptr || content == nullptr)
            return;

        const juce::Component::SafePointer<juce::Component> safeParent (parent);
        const juce::Component::SafePointer<QorModalContent> safeContent (content.get());
        auto* host = new EmbeddedDialogHost (std::move (content), {});
        const juce::Component::SafePointer<EmbeddedDialogHost> safeHost (host);

        // Every copy of the closing function shares this flag, so a dialog closes once even
        // when a second click or key arrives before its content is gone.
        auto closed = std::make_shared<bool> (false);

        CloseFunction close = [safeParent, safeContent, safeHost, closed, onResult = std::move (onResult)] (int result)
        {
            if (*closed)
                return;

            *closed = true;

            // The result is delivered before any teardown, so onResult can still read the content.
            if (onResult != nullptr && safeContent != nullptr)
                onResult (*safeContent, result);

            auto* closingHost = safeHost.getComponent();

            if (closingHost == nullptr)
                return;

            // The host's look belongs to its content, which outlives the host only briefly, so it
            // is cleared first.
            closingHost->setLookAndFeel (nullptr);

            if (auto* p = safeParent.getComponent())
            {
                if (auto* registry = dynamic_cast<DialogRegistry*> (p))
                    registry->unregisterDialog (*closingHost);

                p->removeChildComponent (closingHost);
            }

            // The content is taken out of the host so that deleting the host does not delete it.
            // deleteSoon frees it later.
            auto closedContent = closingHost->releaseContent();
            delete closingHost;
            deleteSoon (std::move (closedContent));
        };

        host->setCloseCallback (close);

        parent->addAndMakeVisible (host);
        // The host covers the whole parent.
        host->setBounds (0, 0, parent->getWidth(), parent->getHeight());
        host->toFront (true);
        host->grabKeyboardFocus();

        if (auto* registry = dynamic_cast<DialogRegistry*> (parent))
            registry->registerDialog (*host);

        // Set-up runs last, once the host is in place. The safe pointers skip it if showing the
        // host has already closed or deleted it.
        if (setUp != nullptr && safeHost != nullptr && safeContent != nullptr)
            setUp (*safeContent, *host, close);
    }

    void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                      const juce::String& confirmText, const juce::String& cancelText,
                      std::function<void (int)> onResult)
    {
        // Adapts a result-only callback to the content callback, ignoring the content. It stays
        // empty when onResult is empty.
        std::function<void (ConfirmContent&, int)> delivered;

        if (onResult != nullptr)
            delivered = [onResult = std::move (onResult)] (ConfirmContent&, int result)
            { onResult (result); };

        showEmbedded<ConfirmContent> (
            parent,
            [=]
            { return std::make_unique<ConfirmContent> (title, message, confirmText, cancelText); },
            [] (ConfirmContent& content, EmbeddedDialogHost& host, CloseFunction close)
            {
                connectButtons (content, close);
                useDialogLook (host, content);
            },
            std::move (delivered));
    }

    void showShortcutList (juce::Component* parent)
    {
        // No result callback is needed: the list only needs closing.
        showEmbedded<ShortcutListContent> (
            parent,
            []
            { return std::make_unique<ShortcutListContent> (InfoKeyListener::describeShortcuts()); },
            [] (ShortcutListContent& content, EmbeddedDialogHost& host, CloseFunction close)
            {
                connectButtons (content, close);
                useDialogLook (host, content);
            },
            {});
    }

    void showTextInput (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                        const juce::String& initialText, std::function<void (int, juce::String)> onResult)
    {
        showEmbedded<TextInputContent> (
            parent,
            [=]
            { return std::make_unique<TextInputContent> (title, prompt, initialText, false); },
            [] (TextInputContent& content, EmbeddedDialogHost& host, CloseFunction close)
            {
                setUpTextInput (content, host, close);
            },
            withFieldText<TextInputContent> (std::move (onResult)));
    }

    void showPresetName (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                         const juce::String& initialText, std::function<void (int, juce::String)> onResult)
    {
        showEmbedded<PresetNameContent> (
            parent,
            [=]
            { return std::make_unique<PresetNameContent> (title, prompt, initialText); },
            [] (PresetNameContent& content, EmbeddedDialogHost& host, CloseFunction close)
            {
                setUpTextInput (content, host, close);

                // The whole name is selected, so typing replaces it.
                auto& field = content.getTextField();
                field.setHighlightedRegion ({ 0, field.getTotalNumChars() });
                // Set here as well, so Return confirms the preset name whatever confirmsOnReturn
                // reports.
                content.onReturn = [close]
                { close (1); };
            },
            withFieldText<PresetNameContent> (std::move (onResult)));
    }
}
