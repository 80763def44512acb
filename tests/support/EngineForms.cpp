#include "support/EngineForms.h"
#include "support/EngineFixture.h"

// Compiled once for each form: in the exact one, tolo below names the renamed namespace.

namespace
{
#if TOLO_EXACT_MATHS
    constexpr auto thisForm = engineForms::Maths::exact;
#else
    constexpr auto thisForm = engineForms::Maths::fast;
#endif

    class FixtureEngine final : public engineForms::Engine
    {
    public:
        FixtureEngine (const engineForms::Settings& parameters, const engineForms::Settings& tuning,
                       int numChannels, double sampleRate, int maximumBlockSize, int oversamplingFactor)
        {
            for (const auto& [id, value] : parameters)
                fixture.setParameter (id, value);

            for (const auto& [name, value] : tuning)
                fixture.getTuning().setDevValue (name, value);

            fixture.getEngine().setOversampling (oversamplingFactor);
            fixture.prepare (numChannels, sampleRate, maximumBlockSize);
        }

        void process (juce::AudioBuffer<float>& block) noexcept override { fixture.process (block); }

    private:
        tolo::test::EngineFixture fixture;
    };
}

template<>
std::unique_ptr<engineForms::Engine> engineForms::makeEngine<thisForm> (const Settings& parameters, const Settings& tuning,
                                                                        int numChannels, double sampleRate, int maximumBlockSize,
                                                                        int oversamplingFactor)
{
    return std::make_unique<FixtureEngine> (parameters, tuning, numChannels, sampleRate, maximumBlockSize, oversamplingFactor);
}
