#pragma once

#include <algorithm>
#include <vector>

namespace tolo::render
{
    /** Levels over the course of a render, in points of equal length: what went in, what came
        out, and the gain reduction the plug-in's meters showed. */
    struct LevelTrace
    {
        double secondsPerPoint = 0.0;
        std::vector<float> inputPeakDb;
        std::vector<float> outputPeakDb;
        std::vector<float> gainReductionDb; // 0 or below

        void add (float inputDb, float outputDb, float reductionDb)
        {
            inputPeakDb.push_back (inputDb);
            outputPeakDb.push_back (outputDb);
            gainReductionDb.push_back (reductionDb);
        }

        size_t size() const noexcept { return gainReductionDb.size(); }
        bool isEmpty() const noexcept { return gainReductionDb.empty(); }
    };

    /** Builds a trace from host blocks in bounded memory, whatever the length of the render: a
        point first covers one block; when the points reach maxPoints, neighbours are merged in
        pairs (the louder peaks, the deeper reduction) and each point covers twice as many frames
        from then on. A picture has far fewer pixels than maxPoints, so nothing visible is lost. */
    class LevelTraceRecorder
    {
    public:
        static constexpr size_t defaultMaxPoints = 8192; // even, so points always merge in pairs

        LevelTraceRecorder (double sampleRate, int blockSize, size_t maxPointsToKeep = defaultMaxPoints)
            : rate (sampleRate), framesPerPoint ((long long) blockSize), maxPoints (std::max<size_t> (2, maxPointsToKeep & ~size_t (1)))
        {
        }

        /** One host block of numFrames frames. */
        void add (float inputDb, float outputDb, float reductionDb, int numFrames)
        {
            if (framesInPoint == 0)
            {
                pending = { inputDb, outputDb, reductionDb };
            }
            else
            {
                pending.input = std::max (pending.input, inputDb);
                pending.output = std::max (pending.output, outputDb);
                pending.reduction = std::min (pending.reduction, reductionDb);
            }

            framesInPoint += numFrames;

            if (framesInPoint >= framesPerPoint)
                completePoint();
        }

        /** The trace so far, with a last partial point if there is one. */
        LevelTrace getTrace() const
        {
            auto result = trace;
            result.secondsPerPoint = (double) framesPerPoint / rate;

            if (framesInPoint > 0)
                result.add (pending.input, pending.output, pending.reduction);

            return result;
        }

    private:
        struct Point
        {
            float input = -100.0f, output = -100.0f, reduction = 0.0f;
        };

        void completePoint()
        {
            trace.add (pending.input, pending.output, pending.reduction);
            framesInPoint = 0;

            if (trace.size() < maxPoints)
                return;

            const auto half = trace.size() / 2;

            for (size_t i = 0; i < half; ++i)
            {
                trace.inputPeakDb[i] = std::max (trace.inputPeakDb[2 * i], trace.inputPeakDb[2 * i + 1]);
                trace.outputPeakDb[i] = std::max (trace.outputPeakDb[2 * i], trace.outputPeakDb[2 * i + 1]);
                trace.gainReductionDb[i] = std::min (trace.gainReductionDb[2 * i], trace.gainReductionDb[2 * i + 1]);
            }

            trace.inputPeakDb.resize (half);
            trace.outputPeakDb.resize (half);
            trace.gainReductionDb.resize (half);
            framesPerPoint *= 2;
        }

        double rate;
        long long framesPerPoint;
        size_t maxPoints;
        LevelTrace trace;
        Point pending;
        long long framesInPoint = 0;
    };
}
