#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <cmath>

namespace tolo
{
    /** The fifty-three developer tuning values that shape the detector and the envelopes.
        They are not host parameters: the developer panel writes them on the message thread and
        the engine reads them once per block, so each is a relaxed atomic float. They start from
        their defaults in every instance and are never saved. The block stores whatever it is
        given; the panel range is the only bound, and the engine clamps again before use. */
    class DevTuning
    {
    public:
        /** Entry order is fixed: the engine reads entries by this index. */
        enum Id
        {
            DevConcavity,
            DevStageSplit,
            DevTailWeight,
            DevMassAmount,
            DevMassTauMs,
            DevMassDepth,
            DevAsymSkew,
            DevRipple,
            DevReleaseActivation,
            DevStageWidth,
            DevDetectorBlend,
            DevAttackCurve,
            DevAttackHoldMs,
            DevAttackOvershoot,
            DevAttackBlend,
            DevAttackRippleDamp,
            DevAttackAsym,
            DevReleaseHangMs,
            DevReleaseFloorDrag,
            DevReleaseBounce,
            DevPeakRmsBlend,
            DevDetectorSpeed,
            DevDetectorShape,
            DevDetectorSaturation,
            DevDetectorAsym,
            DevDetectorMemory,
            DevThresholdSplit1,
            DevThresholdSplit2,
            DevCompressionEven,
            DevCompressionOdd,
            DevKneeCurvature,
            DevKneeWidth,
            DevAttackReleaseCoupling,
            DevGrDepthCoupling,
            DevHitDensityMemory,
            DevStereoLinkBehavior,
            DevTailStart,
            DevTailStretch,
            DevTailCurvature,
            DevTailFloor,
            DevTailBloom,
            DevTailMemory,
            DevTailAsym,
            DevTailDrag,
            DevTailReset,
            DevShapeMatchMod,
            DevAttackShoulder,
            DevAttackShoulderLength,
            DevReleaseShoulder,
            DevReleaseShoulderLength,
            DevLateTailRoundness,
            DevLateTailStart,
            DevV3,
            numValues
        };

        /** Name, default and developer-panel range of one entry, and the range the engine holds
            it to before use: the panel range, except where the panel's far end would make the
            envelopes unstable. A toggle stores 1 or 0. */
        struct Entry
        {
            const char* name;
            float defaultValue;
            float panelMin;
            float panelMax;
            float engineMin;
            float engineMax;
            bool isToggle;
        };

        static const std::array<Entry, numValues> entries;

        DevTuning();

        float get (Id id) const noexcept { return values[(size_t) id].load (std::memory_order_relaxed); }
        void set (Id id, float value) noexcept { values[(size_t) id].store (value, std::memory_order_relaxed); }
        bool isOn (Id id) const noexcept { return get (id) > 0.5f; }

        /** The value held to the entry's engine range; a non-finite one reads as the default. */
        float getForEngine (Id id) const noexcept
        {
            const auto& entry = entries[(size_t) id];
            const auto value = get (id);
            return juce::jlimit (entry.engineMin, entry.engineMax, std::isfinite (value) ? value : entry.defaultValue);
        }

        /** The entry with this exact (case-sensitive) name, or -1. */
        static int indexOf (const juce::String& name);

        float getDevValue (const juce::String& name) const;
        void setDevValue (const juce::String& name, float value);
        bool getDevFlag (const juce::String& name) const;
        void setDevFlag (const juce::String& name, bool on);

    private:
        std::array<std::atomic<float>, numValues> values;

        JUCE_DECLARE_NON_COPYABLE (DevTuning)
    };
}
