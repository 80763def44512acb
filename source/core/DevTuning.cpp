#include "core/DevTuning.h"
#include <limits>

namespace tolo
{
    namespace
    {
        constexpr auto unbounded = std::numeric_limits<float>::infinity();

        /** A value whose engine range is its panel range. */
        constexpr DevTuning::Entry value (const char* name, float defaultValue, float panelMin, float panelMax)
        {
            return { name, defaultValue, panelMin, panelMax, panelMin, panelMax, false };
        }

        /** A value the engine holds to a narrower range than the panel offers (or leaves alone). */
        constexpr DevTuning::Entry value (const char* name, float defaultValue, float panelMin, float panelMax,
                                          float engineMin, float engineMax)
        {
            return { name, defaultValue, panelMin, panelMax, engineMin, engineMax, false };
        }

        constexpr DevTuning::Entry toggle (const char* name, float defaultValue)
        {
            return { name, defaultValue, 0.0f, 1.0f, 0.0f, 1.0f, true };
        }
    }

    // clang-format off
    const std::array<DevTuning::Entry, DevTuning::numValues> DevTuning::entries { {
        value  ("DevConcavity",             0.6f,    0.05f,  8.0f),
        value  ("DevStageSplit",            0.4f,    0.0f,   1.0f),
        value  ("DevTailWeight",            1.2f,    0.05f,  20.0f),
        value  ("DevMassAmount",            0.05f,   0.0f,   0.5f, 0.0f, 0.35f),
        value  ("DevMassTauMs",             90.0f,   2.0f,   600.0f, 5.0f, 500.0f),
        value  ("DevMassDepth",             0.8f,    0.0f,   4.0f),
        value  ("DevAsymSkew",              0.04f,   0.0f,   0.35f),
        value  ("DevRipple",                0.04f,   0.0f,   1.0f),
        value  ("DevReleaseActivation",     1.0f,    0.0f,   2.0f),
        value  ("DevStageWidth",            0.8f,    0.01f,  6.0f),
        value  ("DevDetectorBlend",         1.0f,    0.0f,   3.0f),
        value  ("DevAttackCurve",           1.0f,    0.1f,   5.0f),
        value  ("DevAttackHoldMs",          0.5f,    0.0f,   20.0f),
        value  ("DevAttackOvershoot",       0.03f,   0.0f,   0.8f),
        value  ("DevAttackBlend",           0.7f,    0.0f,   1.0f),
        value  ("DevAttackRippleDamp",      0.65f,   0.0f,   1.0f),
        value  ("DevAttackAsym",            0.02f,   0.0f,   0.25f),
        value  ("DevReleaseHangMs",         0.0f,    0.0f,   80.0f),
        value  ("DevReleaseFloorDrag",      0.03f,   0.0f,   0.25f),
        value  ("DevReleaseBounce",         0.01f,   0.0f,   0.2f),
        value  ("DevPeakRmsBlend",          0.25f,   0.0f,   1.0f),
        value  ("DevDetectorSpeed",         1.0f,    0.1f,   5.0f),
        value  ("DevDetectorShape",         1.0f,    0.05f,  8.0f),
        value  ("DevDetectorSaturation",    0.03f,   0.0f,   0.5f),
        value  ("DevDetectorAsym",          0.03f,   0.0f,   1.0f),
        value  ("DevDetectorMemory",        0.25f,   0.0f,   1.0f),
        value  ("DevThresholdSplit1",       -18.0f,  -40.0f, 0.0f, -unbounded, unbounded),
        value  ("DevThresholdSplit2",       -6.0f,   -30.0f, 6.0f, -unbounded, unbounded),
        value  ("DevCompressionEven",       1.0f,    0.0f,   6.0f),
        value  ("DevCompressionOdd",        1.0f,    0.0f,   6.0f),
        value  ("DevKneeCurvature",         1.0f,    0.05f,  8.0f),
        value  ("DevKneeWidth",             6.0f,    0.1f,   18.0f),
        value  ("DevAttackReleaseCoupling", 0.35f,   0.0f,   3.0f),
        value  ("DevGrDepthCoupling",       0.8f,    0.0f,   4.0f),
        value  ("DevHitDensityMemory",      0.3f,    0.0f,   3.0f),
        value  ("DevStereoLinkBehavior",    1.0f,    0.0f,   3.0f),
        value  ("DevTailStart",             0.55f,   0.0f,   1.0f),
        value  ("DevTailStretch",           1.0f,    0.1f,   12.0f),
        value  ("DevTailCurvature",         1.0f,    0.05f,  8.0f),
        value  ("DevTailFloor",             0.0f,    0.0f,   1.0f),
        value  ("DevTailBloom",             0.0f,    0.0f,   1.0f),
        value  ("DevTailMemory",            0.0f,    0.0f,   3.0f),
        value  ("DevTailAsym",              0.0f,    0.0f,   1.0f),
        value  ("DevTailDrag",              0.0f,    0.0f,   1.0f),
        value  ("DevTailReset",             1.0f,    0.0f,   1.0f),
        toggle ("DevShapeMatchMod",         0.0f),
        value  ("DevAttackShoulder",        1.0f,    0.05f,  12.0f),
        value  ("DevAttackShoulderLength",  0.2f,    0.0f,   1.0f),
        value  ("DevReleaseShoulder",       1.0f,    0.05f,  12.0f),
        value  ("DevReleaseShoulderLength", 0.25f,   0.0f,   1.0f),
        value  ("DevLateTailRoundness",     1.5f,    0.05f,  16.0f),
        value  ("DevLateTailStart",         0.55f,   0.05f,  0.95f),
        toggle ("DevV3",                    0.0f)
    } };
    // clang-format on

    DevTuning::DevTuning()
    {
        for (size_t i = 0; i < entries.size(); ++i)
            values[i].store (entries[i].defaultValue, std::memory_order_relaxed);
    }

    int DevTuning::indexOf (const juce::String& name)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (name == entries[i].name)
                return (int) i;

        return -1;
    }

    float DevTuning::getDevValue (const juce::String& name) const
    {
        const auto index = indexOf (name);
        return index >= 0 ? get ((Id) index) : 0.0f;
    }

    void DevTuning::setDevValue (const juce::String& name, float value)
    {
        if (const auto index = indexOf (name); index >= 0)
            set ((Id) index, value);
    }

    bool DevTuning::getDevFlag (const juce::String& name) const
    {
        return getDevValue (name) > 0.5f;
    }

    void DevTuning::setDevFlag (const juce::String& name, bool on)
    {
        setDevValue (name, on ? 1.0f : 0.0f);
    }
}
