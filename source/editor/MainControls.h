#pragma once

#include "editor/GRLedBar.h"
#include "editor/InteractiveSlider.h"
#include "editor/PeakLedBar.h"
#include "editor/PolledSliderAttachment.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The face of the compressor: the input, output, attack and release knobs, the threshold,
    ratio, PUSH and GLOW faders with their value labels, and the two LED meters. It owns the
    controls and their attachments and takes no clicks on its empty parts. */
class MainControls : public juce::Component
{
public:
    MainControls (juce::AudioProcessorValueTreeState& tree, tolo::MeterValues& meters,
                  LedBar::ChannelCount channelCount);
    ~MainControls() override;

    /** A ratio change that did not come from the fader (automation, a preset, the other slot)
        shows the new ratio in the RATIO caption, which comes back after the same hold as after
        a move of the fader. Nothing happens while the fader is held or its caption typed into. */
    void showRatioChange();

    /** True while one of the value labels is being typed into. */
    bool isEditingAValueLabel() const;

    void resized() override;

private:
    /** The eight sliders of the face. */
    std::array<InteractiveSlider*, 8> getSliders() noexcept;

    InteractiveSlider inputKnob, outputKnob, attackKnob, releaseKnob;
    InteractiveSlider thresholdSlider, ratioSlider, pushSlider, glowSlider;
    juce::Label thresholdLabel, ratioLabel, pushLabel, glowLabel;
    GRLedBar gainReductionMeter;
    PeakLedBar peakMeter;
    juce::AudioProcessorValueTreeState& parameters;
    std::vector<std::unique_ptr<PolledSliderAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainControls)
};
