/*
 * Puts BasicEngineFixture behind the engineForms::Engine interface, so callers can hold either
 * maths form through one pointer type. makeEngine is defined here and explicitly instantiated for
 * FastMaths and ExactMaths. Callers therefore need only the header, and any other Maths argument
 * fails to link.
 */
#include "support/EngineForms.h"
#include "support/EngineFixture.h"

namespace
{
    template<typename Maths>
    class FixtureEngine final : public engineForms::Engine
    {
    public:
        // Parameters and tuning values are set before the oversampling factor and preparation, so
        // that whatever preparation reads already holds the requested values. An unknown parameter
        // ID throws from the fixture's setParameter.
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
        tolo::test::BasicEngineFixture<Maths> fixture;
    };
}

template<typename Maths>
std::unique_ptr<engineForms::Engine> engineForms::makeEngine (const Settings& parameters, const Settings& tuning,
                                                              int numChannels, double sampleRate, int maximumBlockSize,
                                                              int oversamplingFactor)
{
    return std::make_unique<FixtureEngine<Maths>> (parameters, tuning, numChannels, sampleRate, maximumBlockSize,
                                                   oversamplingFactor);
}

// These two instantiations are the only ones compiled.
template std::unique_ptr<engineForms::Engine> engineForms::makeEngine<tolo::FastMaths> (
    const Settings&, const Settings&, int, double, int, int);
template std::unique_ptr<engineForms::Engine> engineForms::makeEngine<tolo::ExactMaths> (
    const Settings&, const Settings&, int, double, int, int);
