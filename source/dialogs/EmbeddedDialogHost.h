#pragma once

#include "dialogs/QorModalContent.h"
#include <functional>
#include <memory>

namespace QorDialog
{
    /** The layer a dialog lives on: it covers its parent with half-transparent black, takes
        every click that lands outside the dialog so nothing behind it reacts, and carries the
        dialog content in its centre. Escape cancels; Return confirms when the content confirms
        on Return, or with Ctrl held.

        The host holds its content until the closing function takes it back with
        releaseContent; a host deleted without closing deletes its content with it. */
    class EmbeddedDialogHost : public juce::Component
    {
    public:
        using CloseFunction = std::function<void (int result)>;

        /** Size given to a content that has none of its own. */
        static constexpr int defaultContentWidth = 640;
        static constexpr int defaultContentHeight = 384;

        EmbeddedDialogHost (std::unique_ptr<QorModalContent> contentToShow, CloseFunction closeFunction);
        ~EmbeddedDialogHost() override;

        void setCloseCallback (CloseFunction closeFunction);

        /** Takes the content off the host and hands it to the caller. */
        std::unique_ptr<QorModalContent> releaseContent();

        void paint (juce::Graphics& g) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        /** Runs the closing function, if any. Closing deletes this host, so the function is
            called through a copy and nothing of the host is touched afterwards. */
        void close (int result);

        std::unique_ptr<QorModalContent> content;
        CloseFunction closeCallback;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
    };
}
