#include "engine/ColourFilters.h"

namespace tolo
{
    void ColourFilters::prepare (double sampleRate)
    {
        using Design = juce::dsp::IIR::ArrayCoefficients<double>;

        const auto at = [sampleRate] (float hz)
        { return belowNyquist (hz, sampleRate); };
        const auto gain = [] (double exponent)
        { return std::pow (10.0, exponent); };
        const auto sr = sampleRate;

        const std::array<std::array<double, 6>, numRows> designs {
            Design::makeLowShelf (sr, at (60.0f), 0.7f, gain (0.055f)),
            Design::makeHighShelf (sr, at (10000.0f), 0.7f, gain (-0.05f)),
            Design::makeLowPass (sr, at (4500.0f), 0.70710677f),
            Design::makePeakFilter (sr, at (1500.0f), 0.707f, gain (0.25f)),
            Design::makeHighShelf (sr, at (9000.0f), 0.707f, gain (-0.4f)),
            Design::makeLowShelf (sr, at (150.0f), 0.7f, gain (0.3f)),
            Design::makePeakFilter (sr, at (750.0f), 0.707f, gain (0.2f)),
            Design::makePeakFilter (sr, at (60.0f), 0.707f, gain (0.15f)),
            Design::makePeakFilter (sr, at (150.0f), 0.707f, gain (0.1f)),
            Design::makePeakFilter (sr, at (750.0f), 0.5f, gain (0.05f)),
            Design::makeHighShelf (sr, at (1500.0f), 0.5f, gain (0.075f)),
            Design::makeHighPass (sr, at (15.0f), 0.707f),
        };

        for (size_t row = 0; row < designs.size(); ++row)
        {
            coefficients[row] = BiquadCoefficients::fromDesign (designs[row]);
            states[row].reset();
        }
    }
}
