#pragma once

#include "engine/DynamicsConstants.h"

namespace tolo::test
{
    /** The inputs of the dynamics stages at default settings, any of which a test may change
        before calling refresh(). */
    struct DynamicsFixture
    {
        float sampleRate = 48000.0f;
        BlockParameters parameters = readBlockParameters (ParameterPointers {});
        DevTuning devTuning;
        BlockTuning tuning {};
        DynamicsConstants constants;
        EngineSmoothers::SmoothedValues smoothed {};
        DerivedValues derived;
        ReleaseShapeTable releaseShapeTable; // never built: the release shape takes the library's maths

        DynamicsFixture() { refresh(); }

        /** Recomputes everything derived from parameters, devTuning and sampleRate. */
        void refresh()
        {
            tuning = readBlockTuning (devTuning);
            constants = makeDynamicsConstants<FastMaths> (parameters, tuning, sampleRate);
            EngineSmoothers::readSmoothedTuning (devTuning, smoothed);
            smoothed[EngineSmoothers::releaseShape] = parameters.releaseShape;
            smoothed[EngineSmoothers::push] = parameters.push;
            smoothed[EngineSmoothers::glow] = parameters.glow;
            smoothed[EngineSmoothers::smash] = parameters.smashAmount;
            derived = computeDerivedValues (smoothed, parameters.vintageAmount, tuning, sampleRate);
        }

        DynamicsInputs inputs() const { return { constants, tuning, smoothed, derived, releaseShapeTable }; }
    };
}
