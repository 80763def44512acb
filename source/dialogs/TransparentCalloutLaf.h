#pragma once

#include "widgets/QorGlobalLNF.h"

namespace QorDialog
{
    /** The look of the call-out boxes: no background and no border, so a call-out shows only
        its content, which paints its own panel. */
    class TransparentCalloutLaf : public QorGlobalLNF
    {
    public:
        TransparentCalloutLaf() = default;

        /** The one instance every call-out of the process shares, made on first use. */
        static TransparentCalloutLaf& getInstance();

        void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
        int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf)
    };
}
