#pragma once

/** The measures every control of the interface shares. */
namespace EditorMetrics
{
    /** Corner radius of buttons, panels, dialogs and overlays. */
    inline constexpr float cornerRadius = 12.0f;

    /** Hover highlights, panel fades and cross-fades all take this long. */
    inline constexpr int fadeMs = 150;

    /** Interval of every animation timer (about 60 frames a second). */
    inline constexpr int frameIntervalMs = 16;
}
