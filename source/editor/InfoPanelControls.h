#pragma once

#include "widgets/InfoPanel.h"
#include "widgets/BarButton.h"
#include "editor/InteractiveSlider.h"
#include "editor/PolledButtonAttachment.h"
#include "editor/PolledSliderAttachment.h"
#include "editor/ScHpfAttachment.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The panel of secondary controls that "+" opens: compressor mode, stereo link, limiter mode,
    knee, sidechain high-pass, the two transformers, the DC-threshold and mix knobs and the
    version. It owns the controls and their attachments; the editor keeps the texts in step
    with the parameters when they change from elsewhere. */
class InfoPanelControls : public InfoPanel
{
public:
    /** isStereo tells whether the main input and output are both stereo (DUAL MONO needs it). */
    InfoPanelControls (juce::AudioProcessorValueTreeState& tree, std::function<bool()> stereo);
    ~InfoPanelControls() override;

    /** Texts and states of the switches from the current parameters. */
    void updateModeButton();
    void updateDualMonoButton();
    void updateKneeButton();
    void updateLimiterModeButton();

    /** The buttons whose clicks the editor acknowledges with its click flash. */
    std::array<BarButton*, 6> getButtons() noexcept;

    void resized() override;

private:
    float rawValue (const char* parameterID, float fallback) const;

    juce::AudioProcessorValueTreeState& parameters;
    std::function<bool()> isStereo;

    BarButton modeButton, dualMonoButton, limiterModeButton, kneeButton, inputTransformerButton, outputTransformerButton;
    ScHpfControl sidechainHpf;
    InteractiveSlider releaseShapeKnob, mixKnob;
    juce::Label releaseShapeCaption, mixCaption, versionLabel;

    // Attachments after the controls they bind, so they go first.
    std::vector<std::unique_ptr<PolledButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<PolledSliderAttachment>> sliderAttachments;
    std::unique_ptr<ScHpfAttachment> sidechainHpfAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelControls)
};
