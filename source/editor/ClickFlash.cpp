/*
 * Moves one shared overlay over a clicked button and blinks it there, reparenting the overlay only
 * when the button sits in a different parent.
 */
#include "editor/ClickFlash.h"
#include "widgets/BarButton.h"
#include "widgets/EditorMetrics.h"

void showClickFlash (EphemeralOverlay& overlay, juce::Component& button, float peakAlpha, juce::Component& fallbackParent)
{
    overlay.setOverlayColour (juce::Colours::white);

    if (auto* bar = dynamic_cast<BarButton*> (&button))
    {
        const auto& r = bar->getCornerRadii();
        overlay.setCornerRadii (r[0], r[1], r[2], r[3]);
    }
    else
    {
        overlay.setCornerRadius (EditorMetrics::cornerRadius);
    }

    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : &fallbackParent;

    if (overlay.getParentComponent() != parent)
    {
        if (auto* current = overlay.getParentComponent())
            current->removeChildComponent (&overlay);

        parent->addChildComponent (overlay);
    }

    // The button's bounds are in its parent's coordinates, which is why the overlay has to share
    // that parent before taking them.
    overlay.setBounds (button.getBounds());
    overlay.toFront (false);
    overlay.flash (60, 260, peakAlpha);
}
