#include "DevTuning.h"

namespace tolo
{
    const std::array<DevTuning::Entry, DevTuning::numValues> DevTuning::entries { {
        { "DevConcavity",             0.6f,   0.05f, 8.0f,   false },
        { "DevStageSplit",            0.4f,   0.0f,  1.0f,   false },
        { "DevTailWeight",            1.2f,   0.05f, 20.0f,  false },
        { "DevMassAmount",            0.05f,  0.0f,  0.5f,   false },
        { "DevMassTauMs",             90.0f,  2.0f,  600.0f, false },
        { "DevMassDepth",             0.8f,   0.0f,  4.0f,   false },
        { "DevAsymSkew",              0.04f,  0.0f,  0.35f,  false },
        { "DevRipple",                0.04f,  0.0f,  1.0f,   false },
        { "DevReleaseActivation",     1.0f,   0.0f,  2.0f,   false },
        { "DevStageWidth",            0.8f,   0.01f, 6.0f,   false },
        { "DevDetectorBlend",         1.0f,   0.0f,  3.0f,   false },
        { "DevAttackCurve",           1.0f,   0.1f,  5.0f,   false },
        { "DevAttackHoldMs",          0.5f,   0.0f,  20.0f,  false },
        { "DevAttackOvershoot",       0.03f,  0.0f,  0.8f,   false },
        { "DevAttackBlend",           0.7f,   0.0f,  1.0f,   false },
        { "DevAttackRippleDamp",      0.65f,  0.0f,  1.0f,   false },
        { "DevAttackAsym",            0.02f,  0.0f,  0.25f,  false },
        { "DevReleaseHangMs",         0.0f,   0.0f,  80.0f,  false },
        { "DevReleaseFloorDrag",      0.03f,  0.0f,  0.25f,  false },
        { "DevReleaseBounce",         0.01f,  0.0f,  0.2f,   false },
        { "DevPeakRmsBlend",          0.25f,  0.0f,  1.0f,   false },
        { "DevDetectorSpeed",         1.0f,   0.1f,  5.0f,   false },
        { "DevDetectorShape",         1.0f,   0.05f, 8.0f,   false },
        { "DevDetectorSaturation",    0.03f,  0.0f,  0.5f,   false },
        { "DevDetectorAsym",          0.03f,  0.0f,  1.0f,   false },
        { "DevDetectorMemory",        0.25f,  0.0f,  1.0f,   false },
        { "DevThresholdSplit1",       -18.0f, -40.0f, 0.0f,  false },
        { "DevThresholdSplit2",       -6.0f,  -30.0f, 6.0f,  false },
        { "DevCompressionEven",       1.0f,   0.0f,  6.0f,   false },
        { "DevCompressionOdd",        1.0f,   0.0f,  6.0f,   false },
        { "DevKneeCurvature",         1.0f,   0.05f, 8.0f,   false },
        { "DevKneeWidth",             6.0f,   0.1f,  18.0f,  false },
        { "DevAttackReleaseCoupling", 0.35f,  0.0f,  3.0f,   false },
        { "DevGrDepthCoupling",       0.8f,   0.0f,  4.0f,   false },
        { "DevHitDensityMemory",      0.3f,   0.0f,  3.0f,   false },
        { "DevStereoLinkBehavior",    1.0f,   0.0f,  3.0f,   false },
        { "DevTailStart",             0.55f,  0.0f,  1.0f,   false },
        { "DevTailStretch",           1.0f,   0.1f,  12.0f,  false },
        { "DevTailCurvature",         1.0f,   0.05f, 8.0f,   false },
        { "DevTailFloor",             0.0f,   0.0f,  1.0f,   false },
        { "DevTailBloom",             0.0f,   0.0f,  1.0f,   false },
        { "DevTailMemory",            0.0f,   0.0f,  3.0f,   false },
        { "DevTailAsym",              0.0f,   0.0f,  1.0f,   false },
        { "DevTailDrag",              0.0f,   0.0f,  1.0f,   false },
        { "DevTailReset",             1.0f,   0.0f,  1.0f,   false },
        { "DevShapeMatchMod",         0.0f,   0.0f,  1.0f,   true  },
        { "DevAttackShoulder",        1.0f,   0.05f, 12.0f,  false },
        { "DevAttackShoulderLength",  0.2f,   0.0f,  1.0f,   false },
        { "DevReleaseShoulder",       1.0f,   0.05f, 12.0f,  false },
        { "DevReleaseShoulderLength", 0.25f,  0.0f,  1.0f,   false },
        { "DevLateTailRoundness",     1.5f,   0.05f, 16.0f,  false },
        { "DevLateTailStart",         0.55f,  0.05f, 0.95f,  false },
        { "DevV3",                    0.0f,   0.0f,  1.0f,   true  },
    } };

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
