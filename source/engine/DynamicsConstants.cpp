/*
 * Builds a block's DynamicsConstants from the block parameters, the tuning and the sample rate,
 * once per block, for the detector, the followers, the release engine and the gain computer. Time
 * constants become one-pole coefficients through onePoleCoefficient<Maths>, so FastMaths and
 * ExactMaths builds differ only in their exponentials. Divisors become reciprocals, each guarded
 * against zero. The two explicit instantiations at the end are the only forms that other files can
 * link to.
 */
#include "engine/DynamicsConstants.h"
#include "engine/EngineMath.h"

namespace tolo
{
    template<typename Maths>
    DynamicsConstants makeDynamicsConstants (const BlockParameters& block, const BlockTuning& tuning, float sampleRate) noexcept
    {
        DynamicsConstants c;
        c.sampleRate = sampleRate;
        c.secondsPerSample = 1.0f / sampleRate;

        c.thresholdDb = block.thresholdDb;
        c.thresholdLin = block.thresholdLin;
        c.inverseThreshold = 1.0f / juce::jmax (block.thresholdLin, 0.000001f);
        c.inverseDepthSpan = 1.0f / juce::jmax (2.0f * block.thresholdLin, 0.000001f);
        c.attackSeconds = block.attackSeconds;
        c.releaseSeconds = block.releaseSeconds;
        c.releasePosition = block.releasePosition;
        // The vintage release variants also run whenever the tuning's shapeMatchMod is set, even
        // with the block's vintage off.
        c.vintage = block.vintage || tuning.shapeMatchMod;

        // Detector: 0.5 ms at speed 0.1 to 40 ms at speed 5; memory 3 ms to 250 ms.
        c.detectorCoefficient = onePoleCoefficient<Maths> (sampleRate, juce::jmax (0.00001f, 0.0005f + (tuning.detectorSpeed - 0.1f) * 0.0395f / 4.9f));
        c.memoryCoefficient = onePoleCoefficient<Maths> (sampleRate, juce::jmax (0.00001f, 0.003f + 0.247f * tuning.detectorMemory));
        // A blend of 0 weights the peak 1 and the RMS 0; a blend of 1 does the reverse. A blend of
        // 0.5 gives 0.297 and 0.683, which sum to 0.980, so the norm is about 1.020.
        c.peakWeight = std::pow (juce::jmax (1.0f - tuning.peakRmsBlend, 0.0f), 1.75f);
        c.rmsWeight = std::pow (juce::jmax (tuning.peakRmsBlend, 0.0f), 0.55f);
        c.weightNorm = 1.0f / juce::jmax (c.peakWeight + c.rmsWeight, 0.000001f);

        // Follower: hit memory 5 ms to 1.2 s; peak hold 12 ms; bounce 35 ms.
        c.hitCoefficient = onePoleCoefficient<Maths> (sampleRate, juce::jmax (0.00001f, 0.005f + tuning.hitDensityMemory * 1.195f / 3.0f));
        c.peakHoldCoefficient = onePoleCoefficient<Maths> (sampleRate, 0.012f);
        c.bounceCoefficient = onePoleCoefficient<Maths> (sampleRate, 0.035f);
        // 1 − e^−x, computed as such: it keeps the small distances' digits that 1 − e^−x would lose.
        const auto attackDistance = [sampleRate] (float seconds)
        { return -std::expm1 (-1.0f / (sampleRate * juce::jmax (0.00001f, seconds))); };
        // The fast attack runs at 18% of the attack time, while the slow one runs at 1.2 to 4.2
        // times it as the blend goes from 0 to 1. At 10 ms and 48 kHz, the fast distance is about
        // 1 − e^(−1/86.4) ≈ 0.0115.
        const auto fastDistance = attackDistance (0.18f * block.attackSeconds);
        const auto slowDistance = attackDistance (block.attackSeconds * (3.0f * tuning.attackBlend + 1.2f));
        c.attackFastDistance = fastDistance;
        // A blend of 0 makes the jump distance 0, so every attack sample uses the fast
        // coefficient.
        c.attackJumpDistance = tuning.attackBlend * (slowDistance - fastDistance);
        c.releaseCoefficient = onePoleCoefficient<Maths> (sampleRate, block.releaseSeconds);
        // For example, a 1.5 ms hold at 48 kHz gives 72 samples.
        c.holdSamples = roundHalfToEven (0.001f * tuning.attackHoldMs * sampleRate);

        // Release engine stage floors: 10 ms and 12 ms.
        c.fastFloorCoefficient = onePoleCoefficient<Maths> (sampleRate, 0.01f);
        c.slowFloorCoefficient = onePoleCoefficient<Maths> (sampleRate, 0.012f);
        // The guard keeps a tail start of 1 from dividing by zero; the result is then 10000.
        c.inverseTailSpan = 1.0f / juce::jmax (1.0f - tuning.tailStart, 0.0001f);

        c.gainAttackCoefficient = onePoleCoefficient<Maths> (sampleRate, juce::jmax (block.attackSeconds, 0.000001f));
        c.gainReleaseCoefficient = onePoleCoefficient<Maths> (sampleRate, juce::jmax (block.releaseSeconds, 0.000001f));
        // A hard knee is 0.001 dB wide, which is nearly a corner; a soft knee is never narrower
        // than 0.1 dB.
        c.kneeWidth = block.softKnee ? juce::jmax (tuning.kneeWidth, 0.1f) : 0.001f;
        c.ratio = juce::jmax (block.ratio, 1.01f);
        c.kneeExponent = juce::jlimit (0.05f, 8.0f, tuning.kneeCurvature);
        c.split1Db = block.thresholdDb + tuning.thresholdSplit1;
        // The second split is kept at least 0.25 dB above the first, so that the two never cross
        // or coincide.
        c.split2Db = juce::jmax (block.thresholdDb + tuning.thresholdSplit2, c.split1Db + 0.25f);

        // 0.01 dB of margin keeps float rounding of the logarithm from ever crossing the knee.
        c.belowKneeLevel = std::pow (10.0f, (block.thresholdDb - c.kneeWidth / 2.0f - 0.01f) / 20.0f);
        return c;
    }

    template DynamicsConstants makeDynamicsConstants<FastMaths> (const BlockParameters&, const BlockTuning&, float) noexcept;
    template DynamicsConstants makeDynamicsConstants<ExactMaths> (const BlockParameters&, const BlockTuning&, float) noexcept;
}
