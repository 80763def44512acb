#include "dialogs/PresetNameContent.h"

namespace QorDialog
{
    namespace
    {
        constexpr int promptHeight = 16;
        constexpr int fieldHeight = 32;
        constexpr int buttonRowHeight = 44;
        constexpr int promptAndFieldHeight = 68; // prompt, gap, field and the space below it
    }

    PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& prompt, const juce::String& initialText)
        : TextInputContent (title, prompt, initialText, true)
    {
        setSize (standardWidth, standardHeight);
    }

    PresetNameContent::~PresetNameContent() = default;

    void PresetNameContent::layOutPromptAndField (int headerBand)
    {
        const auto w = getWidth();
        const auto h = getHeight();

        // The prompt and the field sit in the middle of the space between header and buttons.
        const auto offset = juce::jmax ((h - buttonRowHeight - headerBand - promptAndFieldHeight) / 2, 0);
        getPromptLabel().setBounds (12, headerBand + 6 + offset, juce::jmax (w - 24, 0), promptHeight);
        getTextField().setBounds (24, headerBand + 36 + offset, juce::jmax (w - 48, 0), fieldHeight);
    }
}
