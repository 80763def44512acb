#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything sits in the fixed 832 x 480 window, in window pixels; a panel's children in
    that panel's own pixels. The editor, its screenshots and its tests all place things from
    this one table. */
namespace EditorLayout
{
    /** A rectangle known at compile time. */
    struct Box
    {
        int x, y, width, height;

        juce::Rectangle<int> toRectangle() const { return { x, y, width, height }; }
        constexpr int getRight() const noexcept { return x + width; }
        constexpr int getBottom() const noexcept { return y + height; }
    };

    inline constexpr int width = 832;
    inline constexpr int height = 480;

    /** The strip at the top that the bypass dimmer leaves uncovered. */
    inline constexpr int headerHeight = 64;

    //==============================================================================
    // The header buttons are 34 high at y 15, each placed from the control to its right.
    inline constexpr int headerY = 15;
    inline constexpr int headerButtonHeight = 34;
    inline constexpr int squareButton = 34;

    inline constexpr Box bypassButton { width - 98, headerY, 50, headerButtonHeight };
    inline constexpr Box panelButton { bypassButton.x - 46, headerY, squareButton, headerButtonHeight };
    inline constexpr Box slotBButton { panelButton.x - 46, headerY, squareButton, headerButtonHeight };
    inline constexpr Box slotAButton { slotBButton.x - squareButton, headerY, squareButton, headerButtonHeight };
    inline constexpr Box nextPresetButton { slotAButton.x - 46, headerY, squareButton, headerButtonHeight };
    inline constexpr Box previousPresetButton { 172, headerY, squareButton, headerButtonHeight };
    inline constexpr Box presetDisplay { previousPresetButton.getRight(), headerY,
                                         nextPresetButton.x - previousPresetButton.getRight(), headerButtonHeight };

    static_assert (bypassButton.x == 734 && panelButton.x == 688 && slotBButton.x == 642 && slotAButton.x == 608
                   && nextPresetButton.x == 562 && presetDisplay.width == 356);

    /** The invisible button over the logo that opens the about panel. */
    inline constexpr Box logoHitbox { 32, 0, 128, 64 };

    //==============================================================================
    // The main controls.
    inline constexpr Box inputKnob { 48, 128, 112, 112 };
    inline constexpr Box outputKnob { 48, 288, 112, 112 };
    inline constexpr Box attackKnob { 176, 128, 112, 112 };
    inline constexpr Box releaseKnob { 176, 288, 112, 112 };

    inline constexpr Box thresholdSlider { 304, 96, 80, 352 };
    inline constexpr Box ratioSlider { 424, 176, 48, 272 };
    inline constexpr Box pushSlider { 488, 176, 48, 272 };
    inline constexpr Box glowSlider { 552, 176, 48, 272 };

    inline constexpr Box thresholdLabel { 296, 412, 96, 32 };
    inline constexpr Box ratioLabel { 416, 416, 64, 24 };
    inline constexpr Box pushLabel { 480, 416, 64, 24 };
    inline constexpr Box glowLabel { 544, 416, 64, 24 };

    inline constexpr Box gainReductionMeter { 648, 128, 48, 272 };
    inline constexpr Box peakMeter { 728, 128, 48, 272 };

    /** The dimmer over everything below the header while Bypass is on. */
    inline constexpr Box bypassDimmer { 0, headerHeight, width, height > headerHeight ? height - headerHeight : 0 };

    //==============================================================================
    // The fold-out panels.
    inline constexpr Box aboutPanel { 8, 72, 240, 372 };
    inline constexpr Box infoPanel { 392, 72, 432, 240 };
    inline constexpr Box devPanel { 240, 72, 576, 328 };

    /** Children of the info panel. */
    namespace Info
    {
        inline constexpr Box modeButton { 48, 24, 128, 32 };
        inline constexpr Box dualMonoButton { 48, 64, 128, 32 };
        inline constexpr Box limiterModeButton { 48, 104, 128, 32 };
        inline constexpr Box kneeButton { 48, 144, 128, 32 };
        inline constexpr Box sidechainHpf { 48, 184, 128, 32 };
        inline constexpr Box inputTransformerButton { 256, 24, 128, 32 };
        inline constexpr Box outputTransformerButton { 256, 64, 128, 32 };
        inline constexpr Box releaseShapeKnob { 240, 112, 64, 64 };
        inline constexpr Box releaseShapeCaption { 240, 184, 64, 16 };
        inline constexpr Box mixKnob { 336, 112, 64, 64 };
        inline constexpr Box mixCaption { 336, 184, 64, 16 };
        inline constexpr Box versionLabel { 224, 200, 192, 32 };
    }

    /** Children of the about panel. */
    namespace About
    {
        // The two links side by side under the name, then the instance's settings: each a
        // caption over its buttons.
        inline constexpr Box manualButton { 16, 144, 100, 32 };
        inline constexpr Box websiteButton { 124, 144, 100, 32 };
        inline constexpr Box shortcutsCaption { 16, 188, 208, 14 };
        inline constexpr Box shortcutsButton { 16, 204, 100, 32 };
        inline constexpr Box shortcutListButton { 124, 204, 100, 32 };
        inline constexpr Box oversamplingCaption { 16, 248, 208, 14 };
        inline constexpr Box liveOversamplingButton { 16, 264, 100, 32 };
        inline constexpr Box renderOversamplingButton { 124, 264, 100, 32 };
        inline constexpr Box windowScaleCaption { 16, 308, 208, 14 };

        /** The window sizes in a row of four, left to right. */
        constexpr Box windowScaleButton (int index) noexcept { return { 16 + 53 * index, 324, 49, 32 }; }
        static_assert (windowScaleButton (3).getRight() == renderOversamplingButton.getRight());
    }

    /** Children of the developer panel: a fixed row on top and a grid of six columns and three
        rows of knobs with their captions below them. */
    namespace Dev
    {
        inline constexpr Box title { 16, 8, 256, 16 };
        inline constexpr Box previousPageButton { 488, 6, 32, 25 };
        inline constexpr Box nextPageButton { 528, 6, 32, 25 };
        inline constexpr Box v3Button { 16, 229, 64, 25 };
        inline constexpr Box shapeButton { 456, 229, 64, 25 };

        inline constexpr int numColumns = 6;
        inline constexpr int numRows = 3;
        inline constexpr int knobSize = 64;
        inline constexpr int captionHeight = 16;

        constexpr int columnX (int column) noexcept { return 16 + 88 * column; }
        constexpr int knobY (int row) noexcept { return 36 + 92 * row; }
        constexpr int captionY (int row) noexcept { return knobY (row) + 72; }

        constexpr Box knob (int column, int row) noexcept { return { columnX (column), knobY (row), knobSize, knobSize }; }

        /** A caption is centred under its knob and as wide as the column (88), so the longer
            ones ("knee width", "tail round") read at full size. */
        inline constexpr int captionWidth = 88;
        constexpr Box caption (int column, int row) noexcept
        {
            return { columnX (column) - (captionWidth - knobSize) / 2, captionY (row), captionWidth, captionHeight };
        }

        static_assert (knobY (2) == 220 && captionY (0) == 108 && captionY (2) == 292 && columnX (5) == 456);
    }
}
