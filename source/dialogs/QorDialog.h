#pragma once

#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/QorModalContent.h"
#include <functional>
#include <memory>
#include <type_traits>

/** Dialogs drawn inside a parent component (the editor) instead of windows of their own.
    Every result arrives through a callback: 1 confirmed, 0 cancelled. With a null parent
    nothing is shown and no callback ever runs. Message thread only. */
namespace QorDialog
{
    using CloseFunction = EmbeddedDialogHost::CloseFunction;

    using ContentSetUp = std::function<void (QorModalContent& content, EmbeddedDialogHost& host, CloseFunction close)>;
    using ContentResult = std::function<void (QorModalContent& content, int result)>;

    /** Shows content over parent. setUp wires the content to close (buttons, keys, focus);
        closing runs onResult while the content still exists, then takes the host off its
        parent and deletes it; the content is deleted once the event that closed it has been
        handled. A result callback may show the next dialog on the same parent. When parent
        is a DialogRegistry, the host registers itself on showing and unregisters on closing. */
    void showEmbeddedContent (juce::Component* parent, std::unique_ptr<QorModalContent> content,
                              ContentSetUp setUp, ContentResult onResult);

    /** showEmbeddedContent for one kind of content: makeContent is called only when there is
        a parent, and setUp and onResult receive the content as the kind it was made. */
    template<typename Content>
    void showEmbedded (juce::Component* parent,
                       std::function<std::unique_ptr<Content>()> makeContent,
                       std::function<void (Content& content, EmbeddedDialogHost& host, CloseFunction close)> setUp,
                       std::function<void (Content& content, int result)> onResult)
    {
        static_assert (std::is_base_of_v<QorModalContent, Content>, "a dialog content is a QorModalContent");

        if (parent == nullptr || makeContent == nullptr)
            return;

        ContentSetUp anySetUp;
        ContentResult anyResult;

        if (setUp != nullptr)
            anySetUp = [setUp = std::move (setUp)] (QorModalContent& c, EmbeddedDialogHost& host, CloseFunction close)
            {
                setUp (static_cast<Content&> (c), host, std::move (close));
            };

        if (onResult != nullptr)
            anyResult = [onResult = std::move (onResult)] (QorModalContent& c, int result)
            {
                onResult (static_cast<Content&> (c), result);
            };

        showEmbeddedContent (parent, makeContent(), std::move (anySetUp), std::move (anyResult));
    }

    /** A question or message with a confirm button and, unless cancelText is empty, a
        cancel button. Return confirms, Escape cancels. */
    void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                      const juce::String& confirmText, const juce::String& cancelText,
                      std::function<void (int result)> onResult);

    /** Lists the keyboard shortcuts, with an OK button; Return and Escape close it too. */
    void showShortcutList (juce::Component* parent);

    /** Asks for a multi-line text; Ctrl+Return confirms. The callback gets the text as it is
        when the dialog closes. */
    void showTextInput (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                        const juce::String& initialText, std::function<void (int result, juce::String text)> onResult);

    /** Asks for a preset name on one line, with the initial text selected; Return confirms. */
    void showPresetName (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                         const juce::String& initialText, std::function<void (int result, juce::String text)> onResult);
}
