/*
 * Connects the editor window to an LV2 host's UI calls. portEvent moves a parameter when the host
 * changes its control port. idle passes the edits recorded by ParameterEditsForHost to the host as
 * port writes and touch grabs, then compares the state the ports cannot carry with the state seen
 * at the last idle and requests StateChanged when it differs. hostValues mirrors what each port is
 * believed to hold, NaN until the host first reports it, so neither direction resends a value the
 * other side already has.
 */
#include "lv2/UiInstance.h"
#include "lv2/FeatureList.h"
#include <cmath>
#include <limits>
#include <utility>

namespace tolo::lv2
{
    namespace
    {
        juce::RangedAudioParameter* parameterAt (juce::AudioProcessor& processor, int index)
        {
            // The cast gives null for a parameter that is not ranged, and callers then skip that
            // index.
            return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        }

        float valueInOwnUnits (const juce::RangedAudioParameter& parameter)
        {
            // getValue is normalised to 0..1, and converting back gives the units the control
            // ports carry.
            return parameter.convertFrom0to1 (parameter.getValue());
        }
    }

    std::unique_ptr<UiInstance> UiInstance::create (PluginInstance& plugin, const LV2_Feature* const* features,
                                                    LV2UI_Write_Function write, LV2UI_Controller controller)
    {
        Host host;
        host.write = write;
        host.controller = controller;
        host.touch = findFeatureData<const LV2UI_Touch*> (features, LV2_UI__touch);
        host.resize = findFeatureData<const LV2UI_Resize*> (features, LV2_UI__resize);
        host.parentWindow = findFeatureData<void*> (features, LV2_UI__parent);

        // No UI is made without a write function or a parent window, or while the processor
        // already has an editor; touch and resize are optional and may stay null.
        if (write == nullptr || host.parentWindow == nullptr || plugin.getProcessor().getActiveEditor() != nullptr)
            return {};

        return std::make_unique<UiInstance> (plugin, host);
    }

    UiInstance::UiInstance (PluginInstance& instance, const Host& hostToUse)
        : plugin (instance),
          host (hostToUse),
          window (plugin.getProcessor(), host.parentWindow)
    {
        hostValues.fill (std::numeric_limits<float>::quiet_NaN());

        // Starting from the current restore count and state means the first idle requests nothing
        // unless something changes after the UI opens.
        restoresSeen = plugin.getRestoreCount();
        lastHiddenState = NonParameterState::capture (plugin.getProcessor().getSlots(), plugin.getProcessor().getOversampling());

        // The host is told the size once at opening and again on every later size change.
        tellHostTheSize (window.getWidth(), window.getHeight());
        window.onSizeChanged = [this] (int width, int height)
        { tellHostTheSize (width, height); };
    }

    void UiInstance::tellHostTheSize (int width, int height) const
    {
        if (host.resize != nullptr && host.resize->ui_resize != nullptr)
            host.resize->ui_resize (host.resize->handle, width, height);
    }

    UiInstance::~UiInstance() = default;

    void UiInstance::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
    {
        // Only plain float events (format 0) on parameter ports are handled, so the latency port
        // and other ports are ignored.
        if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr || ! PortLayout::isParameter (port))
            return;

        const auto index = PortLayout::parameterIndexOf (port);
        const auto value = *static_cast<const float*> (buffer);
        const auto previous = std::exchange (hostValues[(size_t) index], value);

        // Only a change moves the editor. The host's first word on a port is what it held when
        // the UI opened, which may predate a restored value it has yet to hear of (the next idle
        // writes that to it); and during a gesture the host is echoing the editor's older moves.
        if (std::isnan (previous) || value == previous || ! std::isfinite (value) || plugin.getEdits().isInGesture (index))
            return;

        if (auto* parameter = parameterAt (plugin.getProcessor(), index))
        {
            // A host value beyond the range is clamped, so it sets the parameter to the nearer end
            // of its range.
            const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value));

            if (normalised != parameter->getValue())
            {
                // The host origin keeps this change from being recorded and written back to the
                // host at the next idle.
                const ParameterEditsForHost::ScopedOrigin fromHost (ParameterEditsForHost::Origin::host);
                parameter->setValueNotifyingHost (normalised);
            }
        }
    }

    void UiInstance::idle()
    {
        plugin.getEdits().takeEdits ([this] (int index, const ParameterEditsForHost::Edit& edit)
                                     { tellHost (index, edit); });
        announceHiddenStateChanges();
    }

    void UiInstance::tellHost (int index, const ParameterEditsForHost::Edit& edit)
    {
        // The touch begins before the write and ends after it, so a host recording touched
        // controls sees the value inside the gesture.
        if (edit.gestureBegan)
            touch (index, true);

        if (edit.valueChanged)
        {
            if (auto* parameter = parameterAt (plugin.getProcessor(), index))
            {
                const auto value = valueInOwnUnits (*parameter);

                // NaN is never equal, so the first value written to a port is always sent; after
                // that, a value the port already holds is skipped.
                if (value != hostValues[(size_t) index])
                {
                    host.write (host.controller, PortLayout::portOfParameter (index), sizeof (float), 0, &value);
                    // Storing the written value makes the host's echo of it compare equal in
                    // portEvent, where it leaves the parameter alone.
                    hostValues[(size_t) index] = value;
                }
            }
        }

        if (edit.gestureEnded)
            touch (index, false);
    }

    void UiInstance::touch (int index, bool grabbed) const
    {
        // Without the touch feature, grabs are dropped while values are still written.
        if (host.touch != nullptr && host.touch->touch != nullptr)
            host.touch->touch (host.touch->handle, PortLayout::portOfParameter (index), grabbed);
    }

    void UiInstance::announceHiddenStateChanges()
    {
        auto now = NonParameterState::capture (plugin.getProcessor().getSlots(), plugin.getProcessor().getOversampling());

        // A restore is the host's own doing: it knows the state it gave.
        if (const auto restores = plugin.getRestoreCount(); restores != restoresSeen)
            restoresSeen = restores;
        else if (now != lastHiddenState)
            plugin.requestStateChangedNotification();

        // The new capture is stored in both branches, so changes that came from a restore become
        // the baseline and are never announced.
        lastHiddenState = std::move (now);
    }
}
