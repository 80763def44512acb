#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base look of the plug-in: every font request, whatever name it asks for, is answered
    with one of the four embedded faces. */
class QorGlobalLNF : public juce::LookAndFeel_V4
{
public:
    QorGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};
