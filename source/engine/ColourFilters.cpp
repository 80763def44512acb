/*
 * Designs the fixed tone filters of the colour stages and clears their states. design turns each
 * entry of rowDesigns into JUCE biquad coefficients. BiquadCoefficients::fromDesign then
 * normalises them into the coefficients array that Run copies from. prepare designs every row
 * directly at the given rate. prepareOversampled instead searches, row by row, for a frequency and
 * Q at the higher rate whose magnitude response matches the base-rate design; both methods clear
 * every state afterwards.
 */
#include "engine/ColourFilters.h"
#include <complex>

namespace tolo
{
    namespace
    {
        enum class Shape
        {
            lowShelf,
            highShelf,
            lowPass,
            highPass,
            peak
        };

        /** One row's design: its shape, frequency, Q and, for shelves and peaks, the gain as a
            power of ten. */
        struct RowDesign
        {
            Shape shape;
            float frequency, q, gainExponent;
        };

        // The table is indexed by the Row enum, so its entries must stay in the enum's order. A
        // gain exponent of 0.25 means a gain of 10^0.25 ≈ 1.78.
        constexpr std::array<RowDesign, ColourFilters::numRows> rowDesigns { {
            { Shape::lowShelf, 60.0f, 0.7f, 0.055f },
            { Shape::highShelf, 10000.0f, 0.7f, -0.05f },
            { Shape::lowPass, 4500.0f, 0.70710677f, 0.0f },
            { Shape::peak, 1500.0f, 0.707f, 0.25f },
            { Shape::highShelf, 9000.0f, 0.707f, -0.4f },
            { Shape::lowShelf, 150.0f, 0.7f, 0.3f },
            { Shape::peak, 750.0f, 0.707f, 0.2f },
            { Shape::peak, 60.0f, 0.707f, 0.15f },
            { Shape::peak, 150.0f, 0.707f, 0.1f },
            { Shape::peak, 750.0f, 0.5f, 0.05f },
            { Shape::highShelf, 1500.0f, 0.5f, 0.075f },
            { Shape::highPass, 15.0f, 0.707f, 0.0f },
        } };

        std::array<double, 6> design (const RowDesign& row, double sampleRate, float frequency, float q)
        {
            using Design = juce::dsp::IIR::ArrayCoefficients<double>;
            // At 22050 Hz, the 10 kHz shelf is designed at 9922.5 Hz instead.
            const auto hz = belowNyquist (frequency, sampleRate);
            const auto gain = std::pow (10.0, (double) row.gainExponent);

            switch (row.shape)
            {
                case Shape::lowShelf: return Design::makeLowShelf (sampleRate, hz, q, gain);
                case Shape::highShelf: return Design::makeHighShelf (sampleRate, hz, q, gain);
                case Shape::lowPass: return Design::makeLowPass (sampleRate, hz, q);
                case Shape::highPass: return Design::makeHighPass (sampleRate, hz, q);
                // The peak design follows the switch, so every path returns a design.
                case Shape::peak: break;
            }

            return Design::makePeakFilter (sampleRate, hz, q, gain);
        }

        double magnitudeDb (const std::array<double, 6>& c, double frequency, double sampleRate)
        {
            const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
            // The response is evaluated at z = e^(-jω) on the unnormalised design. The ratio does
            // not depend on a0, so no normalisation is needed.
            const auto response = (c[0] + c[1] * z + c[2] * z * z) / (c[3] + c[4] * z + c[5] * z * z);
            // The floor keeps a zero of the response from reaching log10(0); such a zero reads as
            // -240 dB.
            return 20.0 * std::log10 (juce::jmax (std::abs (response), 1.0e-12));
        }

        /** A row designed for oversampledRate whose response over the audible band is the one
            the row has at the base rate. A bilinear design bends a filter's response towards
            the top of its band, so the same design at a higher rate sounds slightly different
            there (the input's 10 kHz shelf by 0.12 dB at 14 kHz); the frequency and Q are
            refitted to the base-rate response instead, a coarse-to-fine search over both. */
        std::array<double, 6> matchedDesign (const RowDesign& row, double baseRate, double oversampledRate)
        {
            constexpr int numPoints = 48;
            // At 44.1 kHz the fit covers up to 18 kHz, and at 32 kHz only up to 14.4 kHz.
            const auto top = juce::jmin (18000.0, 0.45 * baseRate);
            std::array<double, numPoints> frequencies, targets;

            for (int i = 0; i < numPoints; ++i)
            {
                // The points are log-spaced, from exactly 20 Hz at i = 0 to top at i = 47.
                frequencies[(size_t) i] = 20.0 * std::pow (top / 20.0, i / (numPoints - 1.0));
                targets[(size_t) i] = magnitudeDb (design (row, baseRate, row.frequency, row.q), frequencies[(size_t) i], baseRate);
            }

            // Returns the largest absolute dB difference over the points, so the search minimises
            // the worst deviation rather than the average.
            const auto worstError = [&] (float frequency, float q)
            {
                const auto candidate = design (row, oversampledRate, frequency, q);
                auto worst = 0.0;

                for (int i = 0; i < numPoints; ++i)
                    worst = juce::jmax (worst, std::abs (magnitudeDb (candidate, frequencies[(size_t) i], oversampledRate) - targets[(size_t) i]));

                return worst;
            };

            auto frequency = row.frequency, q = row.q;
            auto error = worstError (frequency, q);

            // The steps run from 8 % down to 0.0625 %, halving each time, for eight passes.
            for (auto step = 0.08f; step > 0.0005f; step *= 0.5f)
            {
                for (auto improved = true; improved;)
                {
                    improved = false;

                    // Each pass scales either the frequency or Q up or down by the step and keeps
                    // only strict improvements. It repeats until none of the four moves helps, so
                    // it always ends.
                    for (const auto& [frequencyScale, qScale] : { std::pair { 1.0f + step, 1.0f }, { 1.0f - step, 1.0f }, { 1.0f, 1.0f + step }, { 1.0f, 1.0f - step } })
                    {
                        const auto candidateError = worstError (frequency * frequencyScale, q * qScale);

                        if (candidateError < error)
                        {
                            error = candidateError;
                            frequency *= frequencyScale;
                            q *= qScale;
                            improved = true;
                        }
                    }
                }
            }

            // If no move ever helped, this is the row's own frequency and Q designed at the
            // oversampled rate.
            return design (row, oversampledRate, frequency, q);
        }
    }

    void ColourFilters::prepare (double sampleRate)
    {
        for (size_t row = 0; row < rowDesigns.size(); ++row)
            coefficients[row] = BiquadCoefficients::fromDesign (design (rowDesigns[row], sampleRate, rowDesigns[row].frequency, rowDesigns[row].q));

        // Without this, states left from the earlier coefficients would feed the newly designed
        // filters.
        reset();
    }

    void ColourFilters::prepareOversampled (double baseRate, int factor)
    {
        for (size_t row = 0; row < rowDesigns.size(); ++row)
            coefficients[row] = BiquadCoefficients::fromDesign (matchedDesign (rowDesigns[row], baseRate, baseRate * factor));

        reset();
    }

    void ColourFilters::reset() noexcept
    {
        for (auto& state : states)
            state.reset();
    }
}
