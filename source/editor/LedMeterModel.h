#pragma once

#include <algorithm>
#include <array>
#include <cmath>

/** The arithmetic of the two LED meters, kept free of JUCE so that the artwork generator prints
    the scales beside the LEDs from the very same table and geometry, and so each step can be
    checked on its own. */
namespace tolo::LedMeterModel
{
    inline constexpr int numLeds = 14;
    using Thresholds = std::array<float, numLeds>;

    /** dB of gain reduction at which each LED of the gain-reduction meter lights, top row first. */
    inline constexpr Thresholds gainReductionThresholds { -0.5f, -1.0f, -1.5f, -2.0f, -3.0f, -4.0f, -5.0f,
                                                          -7.0f, -9.0f, -12.0f, -15.0f, -18.0f, -22.0f, -28.0f };

    /** dBFS at which each LED of the peak meter lights, bottom row first. */
    inline constexpr Thresholds peakThresholds { -50.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f, -18.0f,
                                                 -15.0f, -12.0f, -10.0f, -7.0f, -5.0f, -3.0f, -0.5f };

    inline constexpr float gainReductionRestDb = 0.0f;
    inline constexpr float peakRestDb = -100.0f;

    /** Ticks without a new block before a meter assumes the audio stopped (about 100 ms). */
    inline constexpr int staleTickLimit = 6;

    /** At most this much recovery (gain reduction) or fall (peak) per 16 ms tick. */
    inline constexpr float gainReductionRecoveryPerTick = 0.6f;
    inline constexpr float peakFallPerTick = 1.3125f;

    enum class Kind
    {
        gainReduction,
        peak
    };

    inline const Thresholds& thresholdsFor (Kind kind) noexcept
    {
        return kind == Kind::gainReduction ? gainReductionThresholds : peakThresholds;
    }

    inline float restLevel (Kind kind) noexcept
    {
        return kind == Kind::gainReduction ? gainReductionRestDb : peakRestDb;
    }

    /** A published value made safe to show: non-finite values become the rest level. */
    inline float sanitise (Kind kind, float db) noexcept
    {
        if (kind == Kind::gainReduction)
            return std::isfinite (db) ? std::clamp (db, -60.0f, 0.0f) : 0.0f;

        if (! std::isfinite (db) || db < -100.0f)
            return -100.0f;

        return std::min (db, 6.0f);
    }

    /** The value further out of two: more reduction, or the higher peak. */
    inline float further (Kind kind, float a, float b) noexcept
    {
        return kind == Kind::gainReduction ? std::min (a, b) : std::max (a, b);
    }

    /** More reduction, or a higher peak, shows at once; the way back is rate-limited. */
    inline float applyBallistics (Kind kind, float level, float value) noexcept
    {
        if (kind == Kind::gainReduction)
            return value <= level ? value : std::min (level + gainReductionRecoveryPerTick, value);

        return value >= level ? value : std::max (level - peakFallPerTick, value);
    }

    /** Brightness of a partly reached LED from how far the level is between it and the LED
        before it: nothing below 8 %, then 10 % to 92 %, so it never looks fully lit. */
    inline float partialShape (float p) noexcept
    {
        const auto a = std::clamp (p, 0.0f, 1.0f);
        const auto s = a * a * (3.0f - 2.0f * a);

        if (s < 0.08f)
            return 0.0f;

        return std::min ((s - 0.08f) / 0.92f * 0.82f + 0.1f, 0.92f);
    }

    /** The brightness LED i should reach for the level x. */
    inline float targetBrightness (Kind kind, float x, int i) noexcept
    {
        // A level that rounds to the threshold reaches it: the dB published for a sample of
        // exactly -0.5 dBFS reads back a few millionths of a decibel below -0.5.
        constexpr float reachTolerance = 0.0001f;
        const auto& t = thresholdsFor (kind);
        const auto reached = kind == Kind::gainReduction ? x <= t[(size_t) i] + reachTolerance
                                                         : x >= t[(size_t) i] - reachTolerance;

        if (reached)
            return 1.0f;

        if (i > 0)
        {
            const auto lower = std::min (t[(size_t) i - 1], t[(size_t) i]);
            const auto upper = std::max (t[(size_t) i - 1], t[(size_t) i]);

            if (x > lower && x < upper)
            {
                const auto p = std::abs (x - t[(size_t) i - 1]) / std::max (std::abs (t[(size_t) i] - t[(size_t) i - 1]), 0.001f);
                return partialShape (p);
            }
        }

        return 0.0f;
    }

    /** One easing step of a brightness towards its target: quick to light, slow to fade.
        Returns true when the brightness moved by more than 0.003 (worth a repaint). */
    inline bool easeBrightness (float& b, float target) noexcept
    {
        const auto before = b;
        b += (target - b) * (target > b ? 0.45f : 0.15f);

        if (std::abs (target - b) <= 0.002f)
            b = target;

        b = std::clamp (b, 0.0f, 1.0f);
        return std::abs (b - before) > 0.003f;
    }

    /** Where the LEDs sit inside a meter of the given size. */
    struct Geometry
    {
        float diameter, gap, step, leftX, rightX, topY;

        /** Top edge of the LED square drawn in row r (0 is the top row). */
        float rowY (int r) const noexcept { return topY + (float) r * step; }
    };

    inline Geometry geometryFor (float width, float height) noexcept
    {
        constexpr float fullColumnHeight = 14.0f * 17.0f + 13.0f * 1.5f; // 257.5
        const auto c = std::max (0.0f, height - 2.0f);
        const auto k = std::min (c / fullColumnHeight, 1.0f);
        const auto d = 17.0f * k;
        const auto g = 1.5f * k;
        const auto x0 = (std::max (0.0f, width - 2.0f) - (2.0f * d + g)) / 2.0f + 1.0f;
        const auto y0 = (c - (13.0f * g + 14.0f * d)) / 2.0f + 1.0f;
        return { d, g, d + g, x0, x0 + d + g, y0 };
    }

    /** The colour family of LED i: every gain-reduction LED is amber; the peak meter's body is
        white, its three upper LEDs green and its top LED red. */
    enum class Tone
    {
        amber,
        white,
        green,
        red
    };

    inline Tone toneOf (Kind kind, int i) noexcept
    {
        if (kind == Kind::gainReduction)
            return Tone::amber;

        if (i == numLeds - 1)
            return Tone::red;

        return i >= numLeds - 4 ? Tone::green : Tone::white;
    }

    /** The row LED i is drawn in: the gain-reduction column fills downwards from the top,
        the peak column upwards from the bottom. */
    inline int rowOf (Kind kind, int i) noexcept
    {
        return kind == Kind::gainReduction ? i : numLeds - 1 - i;
    }
}
