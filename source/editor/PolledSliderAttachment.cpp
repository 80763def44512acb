/*
 * Binds a slider to a parameter. The slider takes the parameter's range, text conversion and
 * default. A drag becomes one begin, set and end gesture, and any other edit becomes a complete
 * gesture of its own. Parameter changes come back through the polled attachment, with a flag
 * keeping them from being written back.
 */
#include "editor/PolledSliderAttachment.h"

namespace
{
    /** The parameter's range for the slider, following the slider when it narrows its ends. */
    juce::NormalisableRange<double> sliderRange (const juce::NormalisableRange<float>& parameterRange)
    {
        using Range = juce::NormalisableRange<float>;

        // Overwrites a copied range's ends with the ones the slider passes, so the parameter's own
        // mapping runs over whatever ends the slider uses at the time.
        const auto withEnds = [] (Range& range, double start, double end) -> Range&
        {
            range.start = (float) start;
            range.end = (float) end;
            return range;
        };

        // Each lambda keeps its own mutable copy of the parameter range and narrows it before
        // converting or snapping, so the double range maps values exactly as the parameter's float
        // range does.
        juce::NormalisableRange<double> range {
            (double) parameterRange.start,
            (double) parameterRange.end,
            [r = parameterRange, withEnds] (double start, double end, double normalised) mutable
            { return (double) withEnds (r, start, end).convertFrom0to1 ((float) normalised); },
            [r = parameterRange, withEnds] (double start, double end, double value) mutable
            { return (double) withEnds (r, start, end).convertTo0to1 ((float) value); },
            [r = parameterRange, withEnds] (double start, double end, double value) mutable
            { return (double) withEnds (r, start, end).snapToLegalValue ((float) value); }
        };
        // These fields are copied as well, so anything that reads them from the slider's range
        // sees the parameter's interval and skew.
        range.interval = parameterRange.interval;
        range.skew = parameterRange.skew;
        range.symmetricSkew = parameterRange.symmetricSkew;
        return range;
    }
}

PolledSliderAttachment::PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& sliderToBind)
    : slider (sliderToBind),
      attachment (parameter, [this] (float value)
                  { setValue (value); })
{
    // Parsed text gives a normalised value, which is converted to the parameter's range; shown
    // text is the parameter's own text for the normalised value.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    // The default is stored normalised, so it is converted to the slider's range first.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRange (parameter.getNormalisableRange()));

    // The range is set before this, so the initial value is not clamped to the slider's old ends.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    // Added last, so nothing during setup is written back to the parameter.
    slider.addListener (this);
}

PolledSliderAttachment::~PolledSliderAttachment()
{
    slider.removeListener (this);

    // A window closed in the middle of a drag still ends the gesture it began.
    if (dragging)
        attachment.endGesture();
}

void PolledSliderAttachment::setValue (float newValue)
{
    // setValue with synchronous notification calls sliderValueChanged before returning, and the
    // flag turns that call away.
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    slider.setValue (newValue, juce::sendNotificationSync);
}

void PolledSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (ignoreCallbacks)
        return;

    // Within a drag, values join the gesture opened in sliderDragStarted; a typed value, for
    // example, is a gesture by itself.
    if (dragging)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
    else
        attachment.setValueAsCompleteGesture ((float) slider.getValue());
}

void PolledSliderAttachment::sliderDragStarted (juce::Slider*)
{
    dragging = true;
    attachment.beginGesture();
}

void PolledSliderAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
    dragging = false;
}
