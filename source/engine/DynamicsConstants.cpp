#include "engine/DynamicsConstants.h"
#include "engine/EngineMath.h"

namespace tolo
{
    DynamicsConstants makeDynamicsConstants (const BlockParameters& p, const BlockTuning& t, float sr) noexcept
    {
        DynamicsConstants c;
        c.sampleRate = sr;
        c.secondsPerSample = 1.0f / sr;

        c.thresholdDb = p.thresholdDb;
        c.thresholdLin = p.thresholdLin;
        c.attackSeconds = p.attackSeconds;
        c.releaseSeconds = p.releaseSeconds;
        c.releasePosition = p.releasePosition;
        c.vintage = p.vintage || t.shapeMatchMod;

        // Detector: 0.5 ms at speed 0.1 to 40 ms at speed 5; memory 3 ms to 250 ms.
        c.detectorCoefficient = onePoleCoefficient (sr, juce::jmax (0.00001f, 0.0005f + (t.detectorSpeed - 0.1f) * 0.0395f / 4.9f));
        c.memoryCoefficient = onePoleCoefficient (sr, juce::jmax (0.00001f, 0.003f + 0.247f * t.detectorMemory));
        c.peakWeight = std::pow (juce::jmax (1.0f - t.peakRmsBlend, 0.0f), 1.75f);
        c.rmsWeight = std::pow (juce::jmax (t.peakRmsBlend, 0.0f), 0.55f);
        c.weightNorm = 1.0f / juce::jmax (c.peakWeight + c.rmsWeight, 0.000001f);

        // Follower: hit memory 5 ms to 1.2 s; peak hold 12 ms; bounce 35 ms.
        c.hitCoefficient = onePoleCoefficient (sr, juce::jmax (0.00001f, 0.005f + t.hitDensityMemory * 1.195f / 3.0f));
        c.peakHoldCoefficient = onePoleCoefficient (sr, 0.012f);
        c.bounceCoefficient = onePoleCoefficient (sr, 0.035f);
        c.attackFastCoefficient = onePoleCoefficient (sr, juce::jmax (0.00001f, 0.18f * p.attackSeconds));
        c.attackSlowCoefficient = onePoleCoefficient (sr, juce::jmax (0.00001f, p.attackSeconds * (3.0f * t.attackBlend + 1.2f)));
        c.releaseCoefficient = onePoleCoefficient (sr, p.releaseSeconds);
        c.holdSamples = roundHalfToEven (0.001f * t.attackHoldMs * sr);

        // Release engine stage floors: 10 ms and 12 ms.
        c.fastFloorCoefficient = onePoleCoefficient (sr, 0.01f);
        c.slowFloorCoefficient = onePoleCoefficient (sr, 0.012f);

        c.gainAttackCoefficient = onePoleCoefficient (sr, juce::jmax (p.attackSeconds, 0.000001f));
        c.gainReleaseCoefficient = onePoleCoefficient (sr, juce::jmax (p.releaseSeconds, 0.000001f));
        c.kneeWidth = p.softKnee ? juce::jmax (t.kneeWidth, 0.1f) : 0.001f;
        c.ratio = juce::jmax (p.ratio, 1.01f);
        c.kneeExponent = juce::jlimit (0.05f, 8.0f, t.kneeCurvature);
        c.split1Db = p.thresholdDb + t.thresholdSplit1;
        c.split2Db = juce::jmax (p.thresholdDb + t.thresholdSplit2, c.split1Db + 0.25f);

        // 0.01 dB of margin keeps float rounding of the logarithm from ever crossing the knee.
        c.belowKneeLevel = std::pow (10.0f, (p.thresholdDb - c.kneeWidth / 2.0f - 0.01f) / 20.0f);
        return c;
    }
}
