/*
 * Checks that QorGlobalLNF answers every font request with one of four embedded typefaces, that
 * each QorFonts face accessor hands back the same object on every call, and that the QorFonts
 * factories build fonts of the requested height in their face. Face lets the tables name a face,
 * and faceOf turns it into the shared typeface pointer that results are compared against.
 */
#include "widgets/QorFonts.h"
#include "widgets/QorGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
    enum class Face
    {
        light,
        medium,
        bold,
        jost
    };

    juce::Typeface::Ptr faceOf (Face face)
    {
        switch (face)
        {
            case Face::light: return QorFonts::montserratLight();
            case Face::medium: return QorFonts::montserratMedium();
            case Face::bold: return QorFonts::montserratBold();
            case Face::jost: return QorFonts::jostBlack();
        }

        // Reached only for a value outside the four cases above.
        return {};
    }

    // Family names match without regard to case, and "Light" wins over the bold flag. Jost names
    // ignore the bold flag. SemiBold maps to medium or bold by the flag. Unknown families, even
    // bold ones, fall back to medium.
    TEST (EditorFonts, EveryFontRequestIsAnsweredWithOneOfTheFourEmbeddedFaces)
    {
        struct Case
        {
            const char* name;
            bool bold;
            Face expected;
        };
        const Case cases[] = {
            { "Montserrat", false, Face::medium },
            { "Montserrat", true, Face::bold },
            { "Montserrat SemiBold", false, Face::medium },
            { "Montserrat SemiBold", true, Face::bold },
            { "Montserrat Light", false, Face::light },
            { "montserrat light", true, Face::light },
            { "Jost", false, Face::jost },
            { "Jost Regular", false, Face::jost },
            { "Jost Regular", true, Face::jost },
            { "Arial", false, Face::medium },
            { "Arial", true, Face::medium },
            { "<Sans-Serif>", false, Face::medium },
        };

        QorGlobalLNF lnf;

        for (const auto& c : cases)
        {
            const juce::Font font (c.name, 14.0f, c.bold ? juce::Font::bold : juce::Font::plain);
            // Compares pointers, so the answer must be the very object faceOf returns.
            EXPECT_EQ (lnf.getTypefaceForFont (font), faceOf (c.expected)) << c.name << (c.bold ? " bold" : "");
        }
    }

    TEST (EditorFonts, EachEmbeddedFaceLoadsAndIsMadeOncePerProcess)
    {
        for (auto face : { Face::light, Face::medium, Face::bold, Face::jost })
        {
            const auto first = faceOf (face);
            ASSERT_NE (first, nullptr);
            // Two calls give the same pointer, not two equal faces.
            EXPECT_EQ (first, faceOf (face));
        }
    }

    TEST (EditorFonts, FactoriesGiveTheRequestedHeightInTheirFace)
    {
        struct Case
        {
            juce::Font font;
            float height;
            Face face;
            bool bold;
        };
        const Case cases[] = {
            { QorFonts::medium (17.0f), 17.0f, Face::medium, false },
            { QorFonts::bold (18.0f), 18.0f, Face::bold, true },
            { QorFonts::light (15.0f), 15.0f, Face::light, false },
            { QorFonts::jost (26.0f), 26.0f, Face::jost, false },
        };

        for (auto c : cases)
        {
            EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
            EXPECT_EQ (c.font.getTypefacePtr(), faceOf (c.face));
            // Only the bold factory marks its font bold.
            EXPECT_EQ (c.font.isBold(), c.bold);
        }
    }
}
