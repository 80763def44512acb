#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tolo
{
    namespace
    {
        using Buffers = std::array<std::vector<float>, 2>;

        constexpr double twoPi = 6.283185307179586;
        constexpr double stepSeconds = 60.0 / 120.0 / 4.0; // sixteenth notes at 120 BPM
        constexpr int stepsPerBar = 16;

        /** xorshift32: tiny, and unlike std::rand its sequence is fixed, so the demo never changes. */
        struct Noise
        {
            std::uint32_t state = 0x1234567u;

            float next() // uniform in [-1, 1)
            {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                return (float) (state * (2.0 / 4294967296.0) - 1.0);
            }
        };

        /** One-pole high-pass (trapezoidal, so it passes the top octave at full level), used to take
        the low end out of noise for snare and hats. */
        struct HighPass
        {
            float g, state = 0.0f;

            HighPass (double cutoffHz, double sampleRate)
            {
                const double w = std::tan (0.5 * twoPi * std::min (cutoffHz, 0.45 * sampleRate) / sampleRate);
                g = (float) (w / (1.0 + w));
            }

            float process (float x)
            {
                const float v = (x - state) * g;
                const float lowPass = v + state;
                state = lowPass + v;
                return x - lowPass;
            }
        };

        /** Number of samples until an exponential decay with time constant tau reaches -80 dB. */
        std::size_t decayLength (double tau, double sampleRate)
        {
            return (std::size_t) (tau * std::log (1.0e4) * sampleRate);
        }

        void add (Buffers& out, std::size_t pos, float left, float right)
        {
            if (pos < out[0].size())
            {
                out[0][pos] += left;
                out[1][pos] += right;
            }
        }

        /** Sine with a fast downward pitch sweep for the thump, plus a 2 ms noise click for the beater. */
        void addKick (Buffers& out, double sampleRate, std::size_t start, float gain, Noise& noise)
        {
            double phase = 0.0;

            for (std::size_t i = 0, n = decayLength (0.11, sampleRate); i < n; ++i)
            {
                const double t = (double) i / sampleRate;
                const double freq = 46.0 + 120.0 * std::exp (-t / 0.03);
                phase += twoPi * freq / sampleRate;

                const auto body = (float) (std::sin (phase) * std::exp (-t / 0.11));
                const auto click = noise.next() * (float) (0.4 * std::exp (-t / 0.002));
                const float s = gain * (body + click);
                add (out, start + i, s, s);
            }
        }

        /** Two tuned drum-head modes in the centre, plus high-passed noise that is partly different
        in each channel so the rattle of the snare wires has a little width. */
        void addSnare (Buffers& out, double sampleRate, std::size_t start, float gain, Noise& noise)
        {
            HighPass hpLeft (1200.0, sampleRate), hpRight (1200.0, sampleRate);
            double phase = 0.0;

            for (std::size_t i = 0, n = decayLength (0.07, sampleRate); i < n; ++i)
            {
                const double t = (double) i / sampleRate;
                phase += twoPi * (185.0 + 60.0 * std::exp (-t / 0.01)) / sampleRate;

                const auto body = (float) ((std::sin (phase) + 0.5 * std::sin (1.8 * phase)) * std::exp (-t / 0.045));
                const float common = noise.next();
                const float env = 0.8f * (float) std::exp (-t / 0.07);
                const float left = hpLeft.process (0.8f * common + 0.35f * noise.next()) * env;
                const float right = hpRight.process (0.8f * common + 0.35f * noise.next()) * env;
                add (out, start + i, gain * (0.45f * body + left), gain * (0.45f * body + right));
            }
        }

        /** Hi-hat: twice high-passed noise with a short (closed) or long (open) decay, panned 30 % right. */
        void addHat (Buffers& out, double sampleRate, std::size_t start, float gain, bool open, Noise& noise)
        {
            const double tau = open ? 0.09 : 0.014;
            const double panAngle = (0.3 + 1.0) * twoPi / 8.0; // equal-power pan law
            const auto leftGain = (float) std::cos (panAngle), rightGain = (float) std::sin (panAngle);
            HighPass hp1 (7000.0, sampleRate), hp2 (7000.0, sampleRate);

            for (std::size_t i = 0, n = decayLength (tau, sampleRate); i < n; ++i)
            {
                const auto s = gain * hp2.process (hp1.process (noise.next())) * (float) std::exp (-(double) i / sampleRate / tau);
                add (out, start + i, s * leftGain, s * rightGain);
            }
        }

        /** Sawtooth plus a sine for weight, through a resonant state-variable low-pass whose cutoff
        falls after each note-on (the "pluck"). Short attack and release keep the notes click-free. */
        void addBass (Buffers& out, double sampleRate, std::size_t start, std::size_t length, int midiNote, float gain)
        {
            const double freq = 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
            const auto attack = std::max<std::size_t> (1, (std::size_t) (0.004 * sampleRate));
            const auto release = std::max<std::size_t> (1, (std::size_t) (0.015 * sampleRate));
            const double damping = 1.0 / 1.6; // 1 / Q: a little resonance for some bite
            double phase = 0.0, ic1 = 0.0, ic2 = 0.0;

            for (std::size_t i = 0; i < length + release; ++i)
            {
                const double t = (double) i / sampleRate;
                phase += freq / sampleRate;
                phase -= std::floor (phase);
                const double osc = (2.0 * phase - 1.0) + 0.6 * std::sin (twoPi * phase);

                // Trapezoidal SVF: stays stable while the cutoff moves every sample.
                const double cutoff = std::min (110.0 + 1500.0 * std::exp (-t / 0.07), 0.45 * sampleRate);
                const double g = std::tan (twoPi * 0.5 * cutoff / sampleRate);
                const double a1 = 1.0 / (1.0 + g * (g + damping)), a2 = g * a1, a3 = g * a2;
                const double v3 = osc - ic2;
                const double v1 = a1 * ic1 + a2 * v3;
                const double v2 = ic2 + a2 * ic1 + a3 * v3;
                ic1 = 2.0 * v1 - ic1;
                ic2 = 2.0 * v2 - ic2;

                double env = std::min (1.0, (double) i / (double) attack) * (1.0 - 0.3 * t);
                if (i >= length)
                    env *= 1.0 - (double) (i - length) / (double) release;

                const auto s = (float) ((double) gain * env * v2);
                add (out, start + i, s, s);
            }
        }

        /** One bar of the pattern. Drums: 'X' accent, 'x' soft, 'o' open hat. Bass: 'R' root,
        '3' minor third, '5' fifth, 'O' octave, '-' holds the previous note, '.' is a rest. */
        struct Bar
        {
            const char* kick;
            const char* snare;
            const char* hats;
            const char* bass;
            int rootNote; // MIDI note of the bass root
            float level[2]; // level of each half bar, shapes the dynamics across the demo
        };

        // Drums alone to start, full groove, a break of bass and hats in the second half of bar 4,
        // then the loudest bar. The roots walk A - F - G - A (i - VI - VII - i in A minor).
        const Bar pattern[] = {
            { "X.......X.x.....", "....X.......X...", "X.x.X.x.X.x.X.x.", "................", 33, { 0.6f, 0.6f } },
            { "X.......X.x.....", "....X.......X...", "X.x.X.x.X.x.X.o.", "R--R-O-.R--R5-O-", 33, { 0.8f, 0.8f } },
            { "X.......X.x.....", "....X.......X..x", "X.x.X.x.X.x.X.x.", "R--R-O-.R--R3-5-", 29, { 0.8f, 0.8f } },
            { "X.......X.......", "....X...........", "X.x.X.x.x.x.x.o.", "R--R-O-.R-----5-", 31, { 0.8f, 0.5f } },
            { "X.......X.x...x.", "....X.......X.xx", "X.x.X.x.X.x.X.o.", "R--R-O-.R--R5-O-", 33, { 1.0f, 1.0f } },
        };

        float velocity (char c)
        {
            return c == 'X' ? 1.0f : (c == 'x' ? 0.55f : (c == 'o' ? 0.8f : 0.0f));
        }

        int bassInterval (char c)
        {
            return c == '3' ? 3 : (c == '5' ? 7 : (c == 'O' ? 12 : 0));
        }
    }

    std::array<std::vector<float>, 2> DemoSignal::render (double sampleRate)
    {
        if (! (sampleRate > 0.0))
            return {};

        const auto numSamples = (std::size_t) std::lround (lengthSeconds * sampleRate);
        Buffers out { std::vector<float> (numSamples, 0.0f), std::vector<float> (numSamples, 0.0f) };
        Noise noise;

        const auto stepStart = [sampleRate] (int step)
        { return (std::size_t) std::lround (step * stepSeconds * sampleRate); };

        for (int bar = 0; bar < (int) std::size (pattern); ++bar)
        {
            const Bar& b = pattern[bar];

            for (int step = 0; step < stepsPerBar; ++step)
            {
                const auto pos = stepStart (bar * stepsPerBar + step);
                const float level = b.level[step < stepsPerBar / 2 ? 0 : 1];

                if (const float v = velocity (b.kick[step]); v > 0.0f)
                    addKick (out, sampleRate, pos, 0.9f * v * level, noise);

                if (const float v = velocity (b.snare[step]); v > 0.0f)
                    addSnare (out, sampleRate, pos, 0.6f * v * level, noise);

                // A few percent of random level per hit stops the hats sounding like a machine gun.
                if (const float v = velocity (b.hats[step]); v > 0.0f)
                    addHat (out, sampleRate, pos, 0.5f * v * level * (1.0f + 0.08f * noise.next()), b.hats[step] == 'o', noise);

                const char note = b.bass[step];
                if (note != '-' && note != '.')
                {
                    int end = step + 1;
                    while (end < stepsPerBar && b.bass[end] == '-')
                        ++end;

                    // Slightly detached notes: cut 20 ms before the next step to leave room for the release.
                    const auto span = stepStart (bar * stepsPerBar + end) - pos, gap = (std::size_t) (0.02 * sampleRate);
                    const auto length = span > gap ? span - gap : 0;
                    addBass (out, sampleRate, pos, length, b.rootNote + bassInterval (note), 0.35f * level);
                }
            }
        }

        // Raised-cosine fade over the last 0.2 s, reaching exactly zero on the final sample.
        const auto fadeLength = std::min (numSamples, (std::size_t) std::lround (0.2 * sampleRate));
        for (std::size_t i = 0; i < fadeLength; ++i)
        {
            const double x = fadeLength > 1 ? (double) i / (double) (fadeLength - 1) : 1.0;
            const auto gain = (float) (0.5 * (1.0 + std::cos (0.5 * twoPi * x)));
            for (auto& channel : out)
                channel[numSamples - fadeLength + i] *= gain;
        }

        // Normalise so the louder channel peaks at -1 dBFS.
        float peak = 0.0f;
        for (const auto& channel : out)
            for (float s : channel)
                peak = std::max (peak, std::abs (s));

        if (peak > 0.0f)
        {
            const auto scale = (float) (std::pow (10.0, -1.0 / 20.0) / (double) peak);
            for (auto& channel : out)
                for (auto& s : channel)
                    s *= scale;
        }

        return out;
    }
}
