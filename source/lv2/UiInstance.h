#pragma once

#include "lv2/EditorWindow.h"
#include "lv2/NonParameterState.h"
#include "lv2/PluginInstance.h"
#include <lv2/ui/ui.h>
#include <array>
#include <memory>

namespace tolo::lv2
{
    /** Tolo's LV2 UI: the editor of a running plug-in instance, embedded in the host's window,
        kept in step with the host's control ports both ways.

        What the editor changes reaches the host as port writes (write_function), with ui:touch
        around each gesture, so the host's controls follow, its automation records and its
        project knows it changed; what the host sends (port events) moves the editor. Edits
        the ports cannot show (a preset's name, the A/B slots, the editor's flags) are announced
        as a state change, so the host saves them too.

        Everything here runs on the host's UI thread, the editor's message thread. */
    class UiInstance
    {
    public:
        /** What the UI uses of its host. The write function and the parent window are
            required; touch and resize are optional. */
        struct Host
        {
            LV2UI_Write_Function write = nullptr;
            LV2UI_Controller controller = nullptr;
            const LV2UI_Touch* touch = nullptr;
            const LV2UI_Resize* resize = nullptr;
            void* parentWindow = nullptr;
        };

        /** Null when the host lacks what the UI needs, or the instance has an editor open already. */
        static std::unique_ptr<UiInstance> create (PluginInstance&, const LV2_Feature* const* features,
                                                   LV2UI_Write_Function write, LV2UI_Controller controller);

        UiInstance (PluginInstance&, const Host&);
        ~UiInstance();

        LV2UI_Widget getWidget() const noexcept { return window.getWindowHandle(); }
        juce::AudioProcessorEditor* getEditor() const noexcept { return window.getEditor(); }

        /** The host tells the UI a port's value. */
        void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

        /** The host's idle call, after the editor's pending events ran: tells the host what
            the editor changed since the last call. */
        void idle();

    private:
        void tellHost (int index, const ParameterEditsForHost::Edit& edit);
        void touch (int index, bool grabbed) const;
        void tellHostTheSize (int width, int height) const;
        void announceHiddenStateChanges();

        PluginInstance& plugin;
        const Host host;
        EditorWindow window;

        std::array<float, PortLayout::numParameters> hostValues {}; // what the host's ports hold as far as the UI knows; NaN before it said
        uint32_t restoresSeen = 0;
        NonParameterState lastHiddenState;

        JUCE_DECLARE_NON_COPYABLE (UiInstance)
    };
}
