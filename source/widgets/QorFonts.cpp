/*
 * Turns the embedded font data into typefaces and fonts. Each accessor loads its typeface once
 * into a function-local static. The height factories wrap that typeface in a Font, or use JUCE's
 * default font when the typeface is null. jost first falls back to Montserrat Medium.
 */
#include "widgets/QorFonts.h"
#include "BinaryData.h"

namespace QorFonts
{
    namespace
    {
        juce::Typeface::Ptr load (const char* data, int size)
        {
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        }

        juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
        {
            // A null typeface gives a default font of the requested height, so text still draws at
            // the intended size.
            if (typeface == nullptr)
                return juce::Font (height);

            return juce::Font (typeface).withHeight (height);
        }
    }

    // Function-local statics: created on first use, thread-safe, alive for the process.
    juce::Typeface::Ptr montserratLight()
    {
        static const auto typeface = load (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
        return typeface;
    }

    juce::Typeface::Ptr montserratMedium()
    {
        static const auto typeface = load (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
        return typeface;
    }

    juce::Typeface::Ptr montserratBold()
    {
        static const auto typeface = load (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
        return typeface;
    }

    juce::Typeface::Ptr jostBlack()
    {
        static const auto typeface = load (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
        return typeface;
    }

    juce::Font medium (float height) { return fontOf (montserratMedium(), height); }
    juce::Font bold (float height) { return fontOf (montserratBold(), height); }
    juce::Font light (float height) { return fontOf (montserratLight(), height); }
    // jostBlack is called twice here, but its static makes the second call return the same pointer
    // without loading again.
    juce::Font jost (float height) { return fontOf (jostBlack() != nullptr ? jostBlack() : montserratMedium(), height); }
}
