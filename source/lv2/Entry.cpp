// The LV2 entry points of Tolo's plug-in library: the descriptors a host looks up by name, and
// the JUCE message thread the processor and its editor run their timers and messages on.

#include "lv2/Description.h"
#include "lv2/FeatureList.h"
#include "lv2/JuceMessageThreads.h"
#include "lv2/PluginInstance.h"
#include "lv2/UiInstance.h"
#include "core/PluginIdentity.h"
#include <lv2/instance-access/instance-access.h>

namespace
{
    using tolo::lv2::PluginInstance;
    using tolo::lv2::UiInstance;

    /** What a host holds for each plug-in instance. */
    struct PluginHandle
    {
        // Declared before instance, so it is constructed first and destroyed last, and the message
        // thread outlives the processor.
        tolo::lv2::JuceMessageThreads::PluginThread messages;
        std::unique_ptr<PluginInstance> instance;
    };

    /** What a host holds for each open UI. */
    struct UiHandle
    {
        // Declared before ui for the same reason, which gives the deletion order described below.
        tolo::lv2::JuceMessageThreads::UiThread messages;
        std::unique_ptr<UiInstance> ui;
    };

    // handle is the PluginHandle that instantiate returned.
    PluginInstance& instanceOf (LV2_Handle handle) { return *static_cast<PluginHandle*> (handle)->instance; }
    UiHandle& uiOf (LV2UI_Handle handle) { return *static_cast<UiHandle*> (handle); }

    // The state flags and features passed by the host are ignored. Save and restore go straight to
    // the instance.
    const LV2_State_Interface stateInterface {
        [] (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t, const LV2_Feature* const*)
        { return instanceOf (handle).save (store, state); },
        [] (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t, const LV2_Feature* const*)
        { return instanceOf (handle).restore (retrieve, state); }
    };

    const LV2UI_Idle_Interface idleInterface {
        [] (LV2UI_Handle handle)
        {
            auto& ui = uiOf (handle);
            // Waiting JUCE messages run first, then the UI's idle work. Returning 0 tells the host
            // the UI is still open.
            ui.messages.processPendingEvents();
            ui.ui->idle();
            return 0;
        }
    };
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // The descriptor is static, so the pointer returned stays valid for as long as the library is
    // loaded.
    static const LV2_Descriptor descriptor {
        tolo::identity::lv2Uri,
        [] (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features) -> LV2_Handle
        {
            // The handle, and with it the message thread, exists before the processor is created.
            auto handle = std::make_unique<PluginHandle>();
            handle->instance = PluginInstance::create (sampleRate, features);
            // When creation fails, the unique_ptr frees the handle and the host gets null.
            return handle->instance != nullptr ? handle.release() : nullptr;
        },
        [] (LV2_Handle handle, uint32_t port, void* data)
        { instanceOf (handle).connectPort (port, data); },
        [] (LV2_Handle handle)
        { instanceOf (handle).activate(); },
        [] (LV2_Handle handle, uint32_t frames)
        { instanceOf (handle).run (frames); },
        [] (LV2_Handle handle)
        { instanceOf (handle).deactivate(); },
        [] (LV2_Handle handle)
        { delete static_cast<PluginHandle*> (handle); },
        [] (const char* uri) -> const void*
        { return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr; }
    };

    // The library holds one plug-in, at index 0 only.
    return index == 0 ? &descriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    // The string is static because the descriptor keeps a raw pointer into it.
    static const juce::String uiUri = tolo::lv2::Description::uiUri();
    static const LV2UI_Descriptor descriptor {
        uiUri.toRawUTF8(),
        [] (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
            LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle
        {
            // The instance-access data is the handle the plug-in descriptor's instantiate
            // returned, here a PluginHandle.
            auto* plugin = tolo::lv2::findFeatureData<PluginHandle*> (features, LV2_INSTANCE_ACCESS_URI);

            // There is no UI without both the instance and a place to put the widget.
            if (plugin == nullptr || widget == nullptr)
                return nullptr;

            // The UI event loop exists before the UI is created.
            auto handle = std::make_unique<UiHandle>();
            handle->ui = UiInstance::create (*plugin->instance, features, write, controller);

            // The unique_ptr frees the handle when the UI cannot be created.
            if (handle->ui == nullptr)
                return nullptr;

            *widget = handle->ui->getWidget();
            return handle.release();
        },
        [] (LV2UI_Handle handle)
        {
            // The UI goes before its message thread does, so the editor is deleted on the thread it ran on.
            delete static_cast<UiHandle*> (handle);
        },
        [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        { uiOf (handle).ui->portEvent (port, size, format, buffer); },
        [] (const char* uri) -> const void*
        { return std::strcmp (uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr; }
    };

    return index == 0 ? &descriptor : nullptr;
}
