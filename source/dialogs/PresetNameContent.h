#pragma once

#include "dialogs/TextInputContent.h"

namespace QorDialog
{
    /** Asks for a preset name: a single-line text input in a shorter panel (640 × 224), with
        the prompt and the one-line field centred between the header and the buttons. */
    class PresetNameContent : public TextInputContent
    {
    public:
        PresetNameContent (const juce::String& title, const juce::String& prompt, const juce::String& initialText);
        ~PresetNameContent() override;

    protected:
        void layOutPromptAndField (int headerBand) override;

    private:
        static constexpr int standardWidth = 640;
        static constexpr int standardHeight = 224;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
    };
}
