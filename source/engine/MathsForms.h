#pragma once

#include "engine/FastExpDecay.h"
#include "engine/FastTanh.h"
#include <cmath>

/** The two forms of the engine's maths, which its per-sample functions and its engine class
    take as a template argument. The plug-in runs FastMaths: inlined approximations of tanh and
    e^−x, and the tables and series of ReleaseShapeTable and NearOnePower. ExactMaths takes the
    library's functions everywhere instead, for the tests and the benchmark to measure what the
    approximations change. (For general arguments the library's expf, logf and powf are as quick
    as the inlined forms tried here, so both forms call them directly.) */
namespace tolo
{
    struct FastMaths
    {
        static float tanh (float x) noexcept { return fastTanh (x); }

        /** e^−x for x ≥ 0. */
        static float expDecay (float x) noexcept { return fastExpDecay (x); }

        /** Whether the release's shape comes from a table and near-one powers from a series. */
        static constexpr bool usesTables = true;
    };

    struct ExactMaths
    {
        static float tanh (float x) noexcept { return std::tanh (x); }
        static float expDecay (float x) noexcept { return std::exp (-x); }
        static constexpr bool usesTables = false;
    };
}
