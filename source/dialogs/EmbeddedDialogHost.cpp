/*
 * Implements the dialog layer. The constructor takes the content and the closing function, paint
 * dims everything under the layer, and resized centres the content. keyPressed turns Escape into
 * result 0 and an accepted Return into result 1, both through close. If the closing function takes
 * the content back with releaseContent, the content outlives the host; otherwise the destructor
 * deletes it.
 */
#include "dialogs/EmbeddedDialogHost.h"

namespace QorDialog
{
    namespace
    {
        // Black at alpha 128 of 255, so the dialog's parent shows through at about half strength.
        const auto dimLayer = juce::Colours::black.withAlpha ((juce::uint8) 128);
    }

    EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<QorModalContent> contentToShow, CloseFunction closeFunction)
        : content (std::move (contentToShow)), closeCallback (std::move (closeFunction))
    {
        // Not opaque, so whatever lies behind the layer is still painted beneath the dimming.
        setOpaque (false);
        // Takes clicks on itself as well as on its children, so clicks outside the content stop
        // here.
        setInterceptsMouseClicks (true, true);

        if (content != nullptr)
            addAndMakeVisible (*content);

        // Needs keyboard focus for keyPressed to hear Escape and Return.
        setWantsKeyboardFocus (true);
    }

    EmbeddedDialogHost::~EmbeddedDialogHost()
    {
        // The look-and-feel may be the content's own, which goes away with it.
        setLookAndFeel (nullptr);

        if (content != nullptr)
        {
            // Detached before it is reset, so the content is not deleted while it is still a
            // child.
            removeChildComponent (content.get());
            content.reset();
        }
    }

    void EmbeddedDialogHost::setCloseCallback (CloseFunction closeFunction)
    {
        closeCallback = std::move (closeFunction);
    }

    std::unique_ptr<QorModalContent> EmbeddedDialogHost::releaseContent()
    {
        if (content != nullptr)
            removeChildComponent (content.get());

        // Moving out leaves content null, so resized and the destructor then leave it alone.
        return std::move (content);
    }

    void EmbeddedDialogHost::paint (juce::Graphics& g)
    {
        g.fillAll (dimLayer);
    }

    void EmbeddedDialogHost::resized()
    {
        if (content == nullptr)
            return;

        // A content without a size of its own gets 640 × 384. For example, a 480 × 180 content in
        // an 800 × 600 host sits at (160, 210).
        const auto w = content->getWidth() > 0 ? content->getWidth() : defaultContentWidth;
        const auto h = content->getHeight() > 0 ? content->getHeight() : defaultContentHeight;
        content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
    }

    bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
    {
        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            // Consumed even without a closing function, so Escape never leaks past a dialog.
            close (0);
            return true;
        }

        if (key.isKeyCode (juce::KeyPress::returnKey))
        {
            // Plain Return passes only when the content confirms on Return, while Ctrl+Return
            // confirms any content. Returning false otherwise lets Return reach other handlers.
            if (content == nullptr || ! (content->confirmsOnReturn() || key.getModifiers().isCtrlDown()))
                return false;

            close (1);
            return true;
        }

        return false;
    }

    void EmbeddedDialogHost::close (int result)
    {
        if (auto closing = closeCallback)
            closing (result);
    }
}
