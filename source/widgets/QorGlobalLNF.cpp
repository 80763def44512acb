/*
 * Chooses an embedded face by lowercased typeface name: Montserrat gives light if the name says
 * light, else bold or medium by the bold flag; Jost gives black when it loads; everything else
 * gets Montserrat medium.
 */
#include "widgets/QorGlobalLNF.h"
#include "widgets/QorFonts.h"

juce::Typeface::Ptr QorGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        if (name.contains ("light"))
            return QorFonts::montserratLight();

        return font.isBold() ? QorFonts::montserratBold() : QorFonts::montserratMedium();
    }

    if (name.contains ("jost"))
    {
        if (auto jost = QorFonts::jostBlack())
            return jost;
    }

    return QorFonts::montserratMedium();
}
