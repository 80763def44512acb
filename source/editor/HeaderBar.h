#pragma once

#include "widgets/BarButton.h"
#include "editor/PolledButtonAttachment.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The header strip: the preset bar ("<", the preset display, ">"), the A and B slot buttons,
    the panel button "+" and BYP, which is bound to Bypass. It owns and places the seven
    buttons; what most of them do is the editor's. It takes no clicks on its empty parts, so
    the logo's hit-box under it still works. */
class HeaderBar : public juce::Component
{
public:
    explicit HeaderBar (juce::AudioProcessorValueTreeState& parameters);
    ~HeaderBar() override;

    BarButton previousPreset, presetDisplay, nextPreset, slotA, slotB, panelButton, bypass;

    /** The seven buttons, in the order they are brought to the front. */
    std::array<BarButton*, 7> buttonsInStackingOrder() noexcept;

    /** Shows "-" (toggled on) while a fold-out panel is open, else "+", without notifying. */
    void showPanelOpen (bool open);

    void resized() override;

private:
    std::unique_ptr<PolledButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
