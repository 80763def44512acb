/*
 * Blurs a juce::Image in place with StackBlur: stackBlur locks the pixels read-write and runs
 * blurLine over every row and then over every column, so the vertical pass works on the horizontal
 * pass's output. blurLine copies each line to scratch, then for each channel slides a ring of 2r +
 * 1 samples with three running sums, so each output pixel costs the same work at any radius. The
 * two tables turn the triangle-weighted sum into an average without a division. Both scratch
 * vectors are sized once per image and reused by every line.
 */
#include "widgets/StackBlur.h"

#include <algorithm>
#include <vector>

namespace
{
    // clang-format off
    // StackBlur's published tables: for radius r, (sum * mul[r]) >> shr[r] divides a stack sum
    // by (r + 1)^2 with integer arithmetic only.
    const unsigned short multiplierTable[255] = {
        512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
        454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
        482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
        437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
        497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
        320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
        446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
        329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
        505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
        399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
        324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
        268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
        451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
        385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
        332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
        289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
    };

    // Indexed by the same radius as multiplierTable; stackBlur's clamp to 254 keeps the index
    // inside both 255-entry arrays.
    const unsigned char shiftTable[255] = {
          9,  11,  12,  13,  13,  14,  14,  15,  15,  15,  15,  16,  16,  16,  16,  17,
         17,  17,  17,  17,  17,  17,  18,  18,  18,  18,  18,  18,  18,  18,  18,  19,
         19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  20,  20,  20,
         20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  21,
         21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,
         21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  22,  22,  22,  22,  22,  22,
         22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,
         22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  23,
         23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,
         23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,
         23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,
         23,  23,  23,  23,  23,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
         24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
         24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
         24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
         24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24
    };
    // clang-format on

    /** Blurs one row or column of count pixels spaced stride bytes apart, in place, each of
        its channels on its own. source is scratch space for an unblurred copy of the line. */
    void blurLine (juce::uint8* first, int count, int stride, int channels, int radius,
                   std::vector<juce::uint8>& stack, std::vector<juce::uint8>& source)
    {
        // Ring size: r = 3 gives 7 slots.
        const auto div = 2 * radius + 1;
        // Reads past either end clamp to this range and repeat the edge pixel.
        const auto last = count - 1;
        const auto mul = (juce::uint64) multiplierTable[radius];
        const auto shift = shiftTable[radius];

        // Outputs overwrite the line in place while samples up to r + 1 ahead are still needed, so
        // those samples come from this unblurred copy.
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                source[(size_t) (i * channels + c)] = first[i * stride + c];

        for (int c = 0; c < channels; ++c)
        {
            // With count 5, pixel(-2) reads pixel 0 and pixel(7) reads pixel 4.
            const auto pixel = [&] (int i) -> juce::uint32
            { return source[(size_t) (std::clamp (i, 0, last) * channels + c)]; };

            // sum is the triangle-weighted window total, sumOut the left half including the
            // centre, sumIn the right half. 64 bits are needed for sum * mul: 255 * 255² * 512 is
            // about 8.5e9, past 32 bits.
            juce::uint64 sum = 0, sumIn = 0, sumOut = 0;

            // The left half is r + 1 copies of the first pixel, weighted 1 to r + 1.
            for (int i = 0; i <= radius; ++i)
            {
                const auto p = pixel (0);
                stack[(size_t) i] = (juce::uint8) p;
                sum += p * (juce::uint32) (i + 1);
                sumOut += p;
            }

            // The right half is pixels 1 to r, weighted r down to 1; for r = 2 the weights 1, 2,
            // 3, 2, 1 total 9, the (r + 1)² the tables divide by.
            for (int i = 1; i <= radius; ++i)
            {
                const auto p = pixel (i);
                stack[(size_t) (i + radius)] = (juce::uint8) p;
                sum += p * (juce::uint32) (radius + 1 - i);
                sumIn += p;
            }

            // Slot r holds the centre sample.
            auto stackPointer = radius;

            for (int x = 0; x < count; ++x)
            {
                first[x * stride + c] = (juce::uint8) ((sum * mul) >> shift);

                // Removing sumOut drops every left-side weight by one, taking the oldest sample to
                // zero.
                sum -= sumOut;

                // The slot r + 1 past the centre, modulo div, holds the oldest sample: r = 2,
                // pointer 2 gives 5, wrapped to 0.
                auto stackIndex = stackPointer + div - radius;
                if (stackIndex >= div)
                    stackIndex -= div;

                // The oldest sample leaves the sums and its slot takes the incoming pixel.
                sumOut -= stack[(size_t) stackIndex];

                const auto p = pixel (x + radius + 1);
                stack[(size_t) stackIndex] = (juce::uint8) p;
                sumIn += p;
                // Adding sumIn raises every right-side weight by one, the new sample entering at
                // weight 1.
                sum += sumIn;

                // The next sample becomes the centre and moves from the incoming half to the
                // outgoing half.
                if (++stackPointer >= div)
                    stackPointer = 0;

                const auto q = stack[(size_t) stackPointer];
                sumOut += q;
                sumIn -= q;
            }
        }
    }
}

void stackBlur (juce::Image& image, int radius)
{
    if (! image.isValid())
        return;

    // Radius 0 or 1 becomes 2 and anything above 254 becomes 254.
    radius = std::clamp (radius, 2, 254);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Bytes per pixel: 4 for ARGB, 3 for RGB, 1 for single-channel; every byte, alpha included, is
    // blurred.
    const auto channels = data.pixelStride;
    std::vector<juce::uint8> stack ((size_t) (2 * radius + 1));
    // Sized for the longer side so one buffer serves both passes.
    std::vector<juce::uint8> source ((size_t) (std::max (data.width, data.height) * channels));

    for (int y = 0; y < data.height; ++y)
        blurLine (data.getLinePointer (y), data.width, data.pixelStride, channels, radius, stack, source);

    // A column starts at its top pixel and steps lineStride bytes per pixel.
    for (int x = 0; x < data.width; ++x)
        blurLine (data.getPixelPointer (x, 0), data.height, data.lineStride, channels, radius, stack, source);
}
