/*
 * Paints the hit-box's only visible part, a rounded highlight. Its strength follows a
 * PanelToggleHitboxButton's animated hover amount; any other button gets full strength while
 * highlighted or held down.
 */
#include "editor/QorDSPHitboxLNF.h"
#include "widgets/EditorMetrics.h"
#include "widgets/Palette.h"
#include "editor/PanelToggleHitboxButton.h"

juce::uint8 QorDSPHitboxLNF::highlightAlpha (float hoverAmount)
{
    // Capped at 80 %: a full hover of 1 gives 0.8 × 255 ≈ 204; the clamps keep any out-of-range
    // amount within a byte.
    const auto a = hoverAmount * 0.8f;

    if (a <= 0.0f)
        return 0;

    if (a >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (a * 255.0f);
}

void QorDSPHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float amount = 0.0f;

    if (auto* hitbox = dynamic_cast<PanelToggleHitboxButton*> (&button))
        amount = hitbox->getHoverAmount();
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        amount = 1.0f;

    // A nearly zero amount draws nothing, rather than an almost invisible fill.
    if (amount <= 0.001f)
        return;

    g.setColour (Palette::hitboxHighlight.withAlpha (highlightAlpha (amount)));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), EditorMetrics::cornerRadius);
}
