#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

namespace tolo::lv2
{
    /** What an LV2 host embeds: the processor's editor in a window of its own, made a child of
        the window the host gives (or a window of its own when it gives none). The window is as
        large as the editor is drawn (its own size times its scale) and follows it when that
        changes, telling the host through onSizeChanged. */
    class EditorWindow : public juce::Component
    {
    public:
        EditorWindow (juce::AudioProcessor&, void* hostParentWindow);
        ~EditorWindow() override;

        juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

        std::function<void (int width, int height)> onSizeChanged;

        void childBoundsChanged (juce::Component* child) override;

    private:
        juce::AudioProcessor& processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        JUCE_DECLARE_NON_COPYABLE (EditorWindow)
    };
}
