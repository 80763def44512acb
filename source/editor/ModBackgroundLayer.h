#pragma once

#include "widgets/AnimatedValue.h"
#include "editor/PrescaledArtwork.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The vintage background, laid over the normal one and cross-faded in and out with a
    smoothstep curve when the compressor mode changes. */
class ModBackgroundLayer : public juce::Component
{
public:
    ModBackgroundLayer();

    void setImage (const juce::Image& newImage);

    /** Jumps to an opacity without a fade (clamped to 0..1). */
    void setAlphaNow (float newAlpha);

    /** Starts a 150 ms cross-fade towards fully shown (on) or hidden (off). */
    void fadeTo (bool on);

    float getCurrentAlpha() const noexcept { return fade.getValue(); }
    bool isFading() const noexcept { return fade.isAnimating(); }

    void paint (juce::Graphics& g) override;

private:
    PrescaledArtwork image;
    AnimatedValue fade { TimedRamp::Shape::smoothstep, [this]
                         { repaint(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModBackgroundLayer)
};
