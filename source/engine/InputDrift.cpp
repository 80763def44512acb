#include "engine/InputDrift.h"
#include "engine/TargetClones.h"

namespace tolo
{
    namespace
    {
        constexpr double glideSeconds = 0.023;
        constexpr double drawPeriodSeconds = 0.05;
        constexpr float depth = 0.01f;
    }

    void InputDrift::prepare (double sampleRate)
    {
        if (fixedSeed.has_value())
            random.setSeed (*fixedSeed);
        else
            random.setSeedRandomly();

        period = juce::jmax (1, juce::roundToInt (drawPeriodSeconds * sampleRate));
        countdown = period;

        for (auto& s : smoothers)
        {
            s.reset (sampleRate, glideSeconds);
            s.setCurrentAndTargetValue (1.0f);
        }
    }

    void InputDrift::freeze() noexcept
    {
        for (auto& s : smoothers)
            s.setTargetValue (1.0f);

        countdown = period;
    }

    float InputDrift::draw() noexcept
    {
        return 1.0f + (random.nextFloat() - 0.5f) * depth;
    }

    // Built twice, as the sample loop that calls it is: the build for processors with FMA
    // fuses the draw's multiply and add, and so rounds each gain as the sample loop always has.
    TOLO_TARGET_CLONES void InputDrift::drawTargets (bool linked) noexcept
    {
        const auto gain = draw();
        smoothers[0].setTargetValue (gain);
        smoothers[1].setTargetValue (linked ? gain : draw());
        countdown = juce::jmax (period, 1) - 1;
    }

    void InputDrift::skip (int numSamples) noexcept
    {
        for (auto& s : smoothers)
            s.skip (numSamples);
    }
}
