#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every colour of the interface, named for the role it plays. The painted artwork takes its
    ink from here too, so the pictures and the controls drawn over them always match. */
namespace Palette
{
    // The brand green: lit switches, the value labels and the peak meter's upper LEDs.
    inline const juce::Colour green { 0xff21833c };
    inline const juce::Colour greenHover { 0xff519d6a };

    // Controls that are off, and the dark ink printed on the panel.
    inline const juce::Colour dark { 0xff2d2d2d };
    inline const juce::Colour darkHover { 0xff4c4c4c };

    // The links of the about panel and the hover of every dialog button.
    inline const juce::Colour pink { 0xffd368ac };
    inline const juce::Colour pinkHover { 0xffdc91c2 };

    // The limiter switch at AGGRO is white; hovering tints it green.
    inline const juce::Colour aggroHover { 0xff7db68f };

    // Header buttons without a filled style.
    inline const juce::Colour plainButton { 0xff383838 };
    inline const juce::Colour plainButtonHover { 0xff4c4c4c };

    inline const juce::Colour lightText { 0xfff2f0e9 };
    inline const juce::Colour darkText { 0xff1c1c1c };
    inline const juce::Colour disabledText { 0xff8e8e8e };

    // Soft dark highlight of the logo hit-box.
    inline const juce::Colour hitboxHighlight { 0xff1c1c1c };

    // LEDs: unlit, gain reduction, and the peak meter's body, upper and top LEDs.
    inline const juce::Colour ledUnlit = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 0xe6);
    inline const juce::Colour ledAmber { 0xfff5bf4d };
    inline const juce::Colour ledWhite { 0xfff1eee7 };
    inline const juce::Colour ledRed { 0xffc01c2c };

    // The red double blink over an A/B button after a copy, paste or reset.
    inline const juce::Colour slotFlash { 0xffb84444 };

    // Selected text in a caption's entry field: the caption's own ink, faint behind the text.
    inline constexpr float selectionTintAlpha = 0.22f;

    // Fill of the translucent overlays unless a caller picks another.
    inline const juce::Colour overlayDefault { 0x33ffffff };
}
