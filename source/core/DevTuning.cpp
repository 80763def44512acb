/*
 * Builds the static table of developer tuning entries from one compile-time list of rows. Each row
 * pairs an enum ID with its name, stringised from that ID, its default and its ranges. A
 * compile-time check proves the rows follow the enum, so `entries[i]` always belongs to `Id` i and
 * to `values[i]`. The constructor seeds every atomic from its entry's default. The name-keyed
 * accessors find an index by a linear scan and then go through `get`/`set` by ID, so an unknown
 * name reads as 0 and writes nothing.
 */
#include "core/DevTuning.h"
#include <limits>

namespace tolo
{
    namespace
    {
        // Used as an engine range so that `jlimit` leaves a value as it is: `jlimit (-inf, inf,
        // -25)` gives -25, and `getForEngine` only swaps a non-finite value for the default.
        constexpr auto unbounded = std::numeric_limits<float>::infinity();

        /** A row of the table: its ID, and its name spelt as the ID is. */
        struct Row
        {
            DevTuning::Id id;
            DevTuning::Entry entry;
        };

        /** A value whose engine range is its panel range. */
        constexpr Row value (DevTuning::Id id, const char* name, float defaultValue, float panelMin, float panelMax)
        {
            // The engine range repeats the panel range, so `getForEngine` clamps exactly where the
            // panel stops.
            return { id, { name, defaultValue, panelMin, panelMax, panelMin, panelMax, false } };
        }

        /** A value the engine holds to a narrower range than the panel offers (or leaves alone). */
        constexpr Row value (DevTuning::Id id, const char* name, float defaultValue, float panelMin, float panelMax,
                             float engineMin, float engineMax)
        {
            return { id, { name, defaultValue, panelMin, panelMax, engineMin, engineMax, false } };
        }

        constexpr Row toggle (DevTuning::Id id, const char* name, float defaultValue)
        {
            // Both ranges are 0..1 and `isToggle` is set; `setDevFlag` stores only 1 or 0, which
            // stays inside that range.
            return { id, { name, defaultValue, 0.0f, 1.0f, 0.0f, 1.0f, true } };
        }

// `#id` stringises the enumerator, so `TOLO_VALUE (DevRipple, ...)` stores the name "DevRipple",
// and `indexOf` matches on exactly that spelling.
#define TOLO_VALUE(id, ...) value (DevTuning::id, #id, __VA_ARGS__)
#define TOLO_TOGGLE(id, ...) toggle (DevTuning::id, #id, __VA_ARGS__)

        // The one list of the values: each row names its ID, and the name is the ID's own.
        // clang-format off
        constexpr std::array<Row, DevTuning::numValues> rows { {
            TOLO_VALUE  (DevConcavity,             0.6f,    0.05f,  8.0f),
            TOLO_VALUE  (DevStageSplit,            0.4f,    0.0f,   1.0f),
            TOLO_VALUE  (DevTailWeight,            1.2f,    0.05f,  20.0f),
            TOLO_VALUE  (DevMassAmount,            0.05f,   0.0f,   0.5f, 0.0f, 0.35f),
            TOLO_VALUE  (DevMassTauMs,             90.0f,   2.0f,   600.0f, 5.0f, 500.0f),
            TOLO_VALUE  (DevMassDepth,             0.8f,    0.0f,   4.0f),
            TOLO_VALUE  (DevAsymSkew,              0.04f,   0.0f,   0.35f),
            TOLO_VALUE  (DevRipple,                0.04f,   0.0f,   1.0f),
            TOLO_VALUE  (DevReleaseActivation,     1.0f,    0.0f,   2.0f),
            TOLO_VALUE  (DevStageWidth,            0.8f,    0.01f,  6.0f),
            TOLO_VALUE  (DevDetectorBlend,         1.0f,    0.0f,   3.0f),
            TOLO_VALUE  (DevAttackCurve,           1.0f,    0.1f,   5.0f),
            TOLO_VALUE  (DevAttackHoldMs,          0.5f,    0.0f,   20.0f),
            TOLO_VALUE  (DevAttackOvershoot,       0.03f,   0.0f,   0.8f),
            TOLO_VALUE  (DevAttackBlend,           0.7f,    0.0f,   1.0f),
            TOLO_VALUE  (DevAttackRippleDamp,      0.65f,   0.0f,   1.0f),
            TOLO_VALUE  (DevAttackAsym,            0.02f,   0.0f,   0.25f),
            TOLO_VALUE  (DevReleaseHangMs,         0.0f,    0.0f,   80.0f),
            TOLO_VALUE  (DevReleaseFloorDrag,      0.03f,   0.0f,   0.25f),
            TOLO_VALUE  (DevReleaseBounce,         0.01f,   0.0f,   0.2f),
            TOLO_VALUE  (DevPeakRmsBlend,          0.25f,   0.0f,   1.0f),
            TOLO_VALUE  (DevDetectorSpeed,         1.0f,    0.1f,   5.0f),
            TOLO_VALUE  (DevDetectorShape,         1.0f,    0.05f,  8.0f),
            TOLO_VALUE  (DevDetectorSaturation,    0.03f,   0.0f,   0.5f),
            TOLO_VALUE  (DevDetectorAsym,          0.03f,   0.0f,   1.0f),
            TOLO_VALUE  (DevDetectorMemory,        0.25f,   0.0f,   1.0f),
            TOLO_VALUE  (DevThresholdSplit1,       -18.0f,  -40.0f, 0.0f, -unbounded, unbounded),
            TOLO_VALUE  (DevThresholdSplit2,       -6.0f,   -30.0f, 6.0f, -unbounded, unbounded),
            TOLO_VALUE  (DevCompressionEven,       1.0f,    0.0f,   6.0f),
            TOLO_VALUE  (DevCompressionOdd,        1.0f,    0.0f,   6.0f),
            TOLO_VALUE  (DevKneeCurvature,         1.0f,    0.05f,  8.0f),
            TOLO_VALUE  (DevKneeWidth,             6.0f,    0.1f,   18.0f),
            TOLO_VALUE  (DevAttackReleaseCoupling, 0.35f,   0.0f,   3.0f),
            TOLO_VALUE  (DevGrDepthCoupling,       0.8f,    0.0f,   4.0f),
            TOLO_VALUE  (DevHitDensityMemory,      0.3f,    0.0f,   3.0f),
            TOLO_VALUE  (DevStereoLinkBehavior,    1.0f,    0.0f,   3.0f),
            TOLO_VALUE  (DevTailStart,             0.55f,   0.0f,   1.0f),
            TOLO_VALUE  (DevTailStretch,           1.0f,    0.1f,   12.0f),
            TOLO_VALUE  (DevTailCurvature,         1.0f,    0.05f,  8.0f),
            TOLO_VALUE  (DevTailFloor,             0.0f,    0.0f,   1.0f),
            TOLO_VALUE  (DevTailBloom,             0.0f,    0.0f,   1.0f),
            TOLO_VALUE  (DevTailMemory,            0.0f,    0.0f,   3.0f),
            TOLO_VALUE  (DevTailAsym,              0.0f,    0.0f,   1.0f),
            TOLO_VALUE  (DevTailDrag,              0.0f,    0.0f,   1.0f),
            TOLO_VALUE  (DevTailReset,             1.0f,    0.0f,   1.0f),
            TOLO_TOGGLE (DevShapeMatchMod,         0.0f),
            TOLO_VALUE  (DevAttackShoulder,        1.0f,    0.05f,  12.0f),
            TOLO_VALUE  (DevAttackShoulderLength,  0.2f,    0.0f,   1.0f),
            TOLO_VALUE  (DevReleaseShoulder,       1.0f,    0.05f,  12.0f),
            TOLO_VALUE  (DevReleaseShoulderLength, 0.25f,   0.0f,   1.0f),
            TOLO_VALUE  (DevLateTailRoundness,     1.5f,    0.05f,  16.0f),
            TOLO_VALUE  (DevLateTailStart,         0.55f,   0.05f,  0.95f),
            TOLO_TOGGLE (DevV3,                    0.0f)
        } };
        // clang-format on

#undef TOLO_VALUE
#undef TOLO_TOGGLE

        // Runs at compile time. A swapped or duplicated row breaks the order. A missing last row
        // is value-initialised with ID 0, which also fails the check, and an extra row fails the
        // array's own initialisation.
        constexpr bool isInIdOrder (const std::array<Row, DevTuning::numValues>& table)
        {
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].id != (DevTuning::Id) i)
                    return false;

            return true;
        }

        static_assert (isInIdOrder (rows), "every ID has its row, in the enum's order");

        // Drops the IDs and keeps the entries in row order, which the check above has tied to the
        // enum.
        constexpr std::array<DevTuning::Entry, DevTuning::numValues> entriesOf (const std::array<Row, DevTuning::numValues>& table)
        {
            std::array<DevTuning::Entry, DevTuning::numValues> result {};

            for (size_t i = 0; i < table.size(); ++i)
                result[i] = table[i].entry;

            return result;
        }
    }

    // `rows` and `entriesOf` are both constexpr, so this initialiser is a constant expression and
    // the table is filled before any dynamic initialisation reads it.
    const std::array<DevTuning::Entry, DevTuning::numValues> DevTuning::entries = entriesOf (rows);

    // Every instance starts from the defaults, one store per slot, in the same index order as
    // `entries`.
    DevTuning::DevTuning()
    {
        for (size_t i = 0; i < entries.size(); ++i)
            values[i].store (entries[i].defaultValue, std::memory_order_relaxed);
    }

    // Compares the whole text against each stored name, case-sensitively, and returns the first
    // match. The names are distinct because each comes from a distinct enumerator.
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
        // An unknown name reads as 0, not as any default. A known one returns the raw stored
        // value, without the engine clamp.
        return index >= 0 ? get ((Id) index) : 0.0f;
    }

    void DevTuning::setDevValue (const juce::String& name, float value)
    {
        // An unknown name is ignored. A known one stores the value unchanged, even outside the
        // panel range; only `getForEngine` clamps.
        if (const auto index = indexOf (name); index >= 0)
            set ((Id) index, value);
    }

    bool DevTuning::getDevFlag (const juce::String& name) const
    {
        // Reads on above 0.5: a stored 0.7 is on, 0.5 is off, and an unknown name reads 0, so off.
        return getDevValue (name) > 0.5f;
    }

    void DevTuning::setDevFlag (const juce::String& name, bool on)
    {
        // Writes 1 or 0, so a later `getDevValue` on the same name returns exactly that.
        setDevValue (name, on ? 1.0f : 0.0f);
    }
}
