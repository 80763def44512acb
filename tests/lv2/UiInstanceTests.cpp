/*
 * Drives a UiInstance attached to a plug-in instance from FakeLv2Host, with HostLog turning every
 * write, touch and resize the UI sends through its C callbacks into a string. UiFixture
 * instantiates the plug-in, runs one 64-frame block, wires the touch and resize features to the
 * log, builds the UI, sets the opening calls apart, clears the log, then replays each control
 * port's current value as a port event. Tests then move the editor, the parameters or the host and
 * compare the log with the exact sequence of strings they expect. Each test calls idle() before it
 * reads the log.
 */
#include "lv2/FakeLv2Host.h"
#include "lv2/UiInstance.h"
#include "MessageLoop.h"
#include "WindowParts.h"
#include "core/ParameterIDs.h"
#include "editor/InteractiveSlider.h"
#include "support/MouseEvents.h"
#include "widgets/BarButton.h"
#include <gtest/gtest.h>

// Tolo's LV2 UI with a fake host: what the editor changes must reach the host's ports, with
// touch around gestures, and what the host sends must move the editor, without echoes.

using tolo::test::FakeLv2Host;
using tolo::test::mouseEvent;
namespace id = tolo::ParamID;
using tolo::WindowParts::byId;
using tolo::WindowParts::forParameter;
namespace PortLayout = tolo::lv2::PortLayout;

namespace
{
    /** What the UI told its host, in order: "write PORT VALUE", "touch PORT on|off". */
    struct HostLog
    {
        // One entry per callback, in arrival order, in the same wording the tests build their
        // expected arrays with.
        juce::StringArray calls;

        // The controller is the HostLog the fixture passes in. A float control write is logged
        // with two decimals, so -12.5 becomes "write PORT -12.50". Any other format or size is
        // logged by its format number, so it can never match an expected float write.
        static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        {
            auto& log = *static_cast<HostLog*> (controller);

            // Format 0 is the LV2 UI protocol for plain float control values, which carry exactly
            // one float.
            if (format == 0 && size == sizeof (float))
                log.calls.add ("write " + juce::String (port) + " " + juce::String (*static_cast<const float*> (buffer), 2));
            else
                log.calls.add ("write " + juce::String (port) + " in format " + juce::String (format));
        }

        static void touch (LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
        {
            static_cast<HostLog*> (handle)->calls.add ("touch " + juce::String (port) + (grabbed ? " on" : " off"));
        }

        // Returns 0, which the LV2 resize feature reads as success.
        static int resize (LV2UI_Feature_Handle handle, int width, int height)
        {
            static_cast<HostLog*> (handle)->calls.add ("resize " + juce::String (width) + "x" + juce::String (height));
            return 0;
        }
    };

    // Goes from the parameter ID to its index in the processor's parameter list, then through
    // PortLayout to the LV2 port. The ID must name an existing parameter.
    uint32_t portOf (tolo::lv2::PluginInstance& instance, const char* parameterID)
    {
        auto* parameter = instance.getProcessor().getValueTreeState().getParameter (parameterID);
        return PortLayout::portOfParameter (parameter->getParameterIndex());
    }

    struct UiFixture
    {
        // The order matters: the plug-in exists and has run one block before the UI is built. Both
        // features point at the log, so the log must be in place before the UI is created.
        UiFixture()
        {
            instance = host.instantiate();
            host.run (*instance, 64);

            touchFeature.handle = &log;
            touchFeature.touch = HostLog::touch;
            resizeFeature.handle = &log;
            resizeFeature.ui_resize = HostLog::resize;

            tolo::lv2::UiInstance::Host uiHost;
            uiHost.write = HostLog::write;
            uiHost.controller = &log;
            uiHost.touch = &touchFeature;
            uiHost.resize = &resizeFeature;
            ui = std::make_unique<tolo::lv2::UiInstance> (*instance, uiHost);

            // The size it asks for as it opens; the tests look at what follows.
            openingCalls = log.calls;
            // After this, the log holds only what follows opening; the window-size test reads the
            // opening calls from openingCalls instead.
            log.calls.clear();

            // Hosts send every control port's value when a UI opens.
            for (int i = 0; i < (int) PortLayout::numParameters; ++i)
                portEvent (PortLayout::portOfParameter (i), host.controls[(size_t) i]);
        }

        // Sends a value the way a host does: float format 0, one float in size.
        void portEvent (uint32_t port, float value) { ui->portEvent (port, sizeof (float), 0, &value); }

        float valueOf (const char* parameterID)
        {
            // Reads the raw value in the parameter's own units (dB for threshold), not the
            // normalised 0..1 value.
            return instance->getProcessor().getValueTreeState().getRawParameterValue (parameterID)->load();
        }

        InteractiveSlider& thresholdFader() { return forParameter<InteractiveSlider> (*ui->getEditor(), id::threshold); }

        FakeLv2Host host;
        std::unique_ptr<tolo::lv2::PluginInstance> instance;
        HostLog log;
        juce::StringArray openingCalls;
        // Zero-initialised so that only the handle and callback set in the constructor are
        // non-null.
        LV2UI_Touch touchFeature {};
        LV2UI_Resize resizeFeature {};
        // Declared last so that it is destroyed first, while the log and the instance it points at
        // still exist.
        std::unique_ptr<tolo::lv2::UiInstance> ui;
    };
}

TEST (Lv2Ui, ADragInTheEditorWritesThePortWithTouchAroundIt)
{
    UiFixture f;
    auto& slider = f.thresholdFader();
    const auto port = portOf (*f.instance, id::threshold);
    const auto start = slider.getLocalBounds().getCentre().toFloat();

    slider.mouseDown (mouseEvent (slider, start, start));
    // A 40-pixel drag down from the centre has to bring the threshold below -10 dB, which the
    // assertion checks before the log is compared.
    slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, 40.0f), start));
    f.ui->idle();
    const auto firstMove = f.valueOf (id::threshold);
    ASSERT_LT (firstMove, -10.0f) << "dragged down";

    // A further drag and the release both come before the next idle, yet the log must show only
    // one write for them.
    slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, 80.0f), start));
    slider.mouseUp (mouseEvent (slider, start.translated (0.0f, 80.0f), start));
    f.ui->idle();
    const auto lastMove = f.valueOf (id::threshold);
    ASSERT_LT (lastMove, firstMove);

    // Exactly one touch on before any write, one write per idle carrying the value at that moment,
    // and touch off last.
    const juce::StringArray expected {
        "touch " + juce::String (port) + " on",
        "write " + juce::String (port) + " " + juce::String (firstMove, 2),
        "write " + juce::String (port) + " " + juce::String (lastMove, 2),
        "touch " + juce::String (port) + " off",
    };
    EXPECT_EQ (f.log.calls, expected);
}

TEST (Lv2Ui, ASwitchInTheEditorWritesItsPositionInOneGesture)
{
    UiFixture f;
    auto& mode = *f.instance->getProcessor().getValueTreeState().getParameter (id::mode);
    const auto port = juce::String (portOf (*f.instance, id::mode));

    // What a button attachment does on a click.
    mode.beginChangeGesture();
    // Begin, set and end all happen before the UI polls in idle, yet the host must still see the
    // write inside a touch on/off pair.
    mode.setValueNotifyingHost (1.0f);
    mode.endChangeGesture();
    f.ui->idle();

    const juce::StringArray expected { "touch " + port + " on", "write " + port + " 1.00", "touch " + port + " off" };
    EXPECT_EQ (f.log.calls, expected);
}

TEST (Lv2Ui, AHostChangeMovesTheEditorAndIsNotEchoedBack)
{
    UiFixture f;
    const auto port = portOf (*f.instance, id::threshold);

    // Through the UI's port event, and through the plug-in's port, as the host does both.
    f.portEvent (port, -30.0f);
    EXPECT_FLOAT_EQ (f.valueOf (id::threshold), -30.0f);
    EXPECT_DOUBLE_EQ (f.thresholdFader().getValue(), -30.0);

    // Ratio changes only through the plug-in's own port and never through a port event; it must
    // still not be written back.
    f.host.control (*f.instance, id::threshold) = -30.0f;
    f.host.run (*f.instance, 64);
    f.host.control (*f.instance, id::ratio) = 4.0f;
    f.host.run (*f.instance, 64);
    EXPECT_FLOAT_EQ (f.valueOf (id::ratio), 4.0f);

    f.ui->idle();
    // An empty log means neither path was echoed to the host as a write or a touch.
    EXPECT_TRUE (f.log.calls.isEmpty()) << f.log.calls.joinIntoString (", ");
}

TEST (Lv2Ui, AHostEchoDuringADragDoesNotPullTheEditorBack)
{
    UiFixture f;
    auto& slider = f.thresholdFader();
    const auto port = portOf (*f.instance, id::threshold);
    const auto start = slider.getLocalBounds().getCentre().toFloat();

    slider.mouseDown (mouseEvent (slider, start, start));
    slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, 80.0f), start));
    const auto dragged = f.valueOf (id::threshold);
    // The port event arrives while the fader is held, and the parameter must keep the dragged
    // value.
    f.portEvent (port, -12.0f); // an older write of the editor's, coming back

    EXPECT_FLOAT_EQ (f.valueOf (id::threshold), dragged);
    slider.mouseUp (mouseEvent (slider, start.translated (0.0f, 80.0f), start));
}

// An old project's document holds values its host's ports do not; a new one's ports are the
// host's own, set again with the document.
TEST (Lv2Ui, RestoringAnOldProjectTellsTheHostItsValuesWithoutAGesture)
{
    FakeLv2Host otherHost;
    auto other = otherHost.instantiate();
    auto* threshold = other->getProcessor().getValueTreeState().getParameter (id::threshold);
    // The saved state carries a threshold of -35 dB, different from what a fresh instance starts
    // with.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-35.0f));
    const auto saved = otherHost.save (*other);

    // With false, the host's port and the UI already hold -35 before the restore, so nothing needs
    // to be written. With true, the document carries no port values, so the UI has to write -35
    // once, with no touch around it.
    for (const auto oldProject : { false, true })
    {
        UiFixture f;
        const auto port = portOf (*f.instance, id::threshold);

        if (! oldProject)
        {
            f.host.control (*f.instance, id::threshold) = -35.0f;
            f.portEvent (port, -35.0f);
        }

        ASSERT_EQ (f.host.restore (*f.instance, oldProject ? FakeLv2Host::withoutPorts (saved) : saved), LV2_STATE_SUCCESS);
        f.ui->idle();
        // Idle, then run, then idle again, so a write that only appears after the plug-in
        // processes is still caught.
        f.host.run (*f.instance, 64);
        f.ui->idle();

        const auto expected = oldProject ? juce::StringArray { "write " + juce::String (port) + " -35.00" } : juce::StringArray();
        EXPECT_EQ (f.log.calls, expected) << f.log.calls.joinIntoString (", ");
        EXPECT_FLOAT_EQ (f.valueOf (id::threshold), -35.0f);
        // No StateChanged notice may follow, because the restore came from the host.
        EXPECT_TRUE (f.host.notifications().empty()) << "the host made that change itself";
    }
}

TEST (Lv2Ui, EditsThePortsCannotShowAreAnnouncedAsAStateChange)
{
    struct Case
    {
        const char* what;
        std::function<void (ToloAudioProcessor&)> edit;
    };

    const Case cases[] {
        { "a preset's name", [] (ToloAudioProcessor& p)
          { p.setPresetA ("User/My Take"); } },
        { "the info panel", [] (ToloAudioProcessor& p)
          { p.setInfoPanelVisible (true); } },
        { "the oversampling", [] (ToloAudioProcessor& p)
          { p.setOfflineOversampling (8); } },
        { "a copy into the other slot", [] (ToloAudioProcessor& p)
          {
              auto* threshold = p.getValueTreeState().getParameter (id::threshold);
              threshold->setValueNotifyingHost (0.2f);
              p.copySlot (0, 1);
          } },
    };

    for (const auto& c : cases)
    {
        UiFixture f;
        // The baseline: opening and idling alone must raise no notification.
        f.ui->idle();
        f.host.run (*f.instance, 64);
        ASSERT_TRUE (f.host.notifications().empty()) << c.what;

        c.edit (f.instance->getProcessor());
        f.ui->idle();
        f.host.run (*f.instance, 64);
        // Exactly one StateChanged notice after an edit that has no port, not one per idle or per
        // block.
        EXPECT_EQ (f.host.notifications(), std::vector<std::string> { LV2_STATE__StateChanged }) << c.what;
    }
}

// The host's window is as large as the editor is drawn, from the start and after the user
// picks another window size.
TEST (Lv2Ui, TheHostHearsTheWindowSizeWhenItOpensAndWhenItChanges)
{
    UiFixture f;
    // 832x480 is the editor's size at 100%.
    ASSERT_TRUE (f.openingCalls.contains ("resize 832x480")) << f.openingCalls.joinIntoString (", ");

    byId<BarButton> (*f.ui->getEditor(), "windowScale150").triggerClick();
    // The resize reaches the host through the message loop. 150% of 832x480 is 1248x720.
    EXPECT_TRUE (tolo::runMessageLoopUntil ([&]
                                            { return f.log.calls.contains ("resize 1248x720"); }))
        << f.log.calls.joinIntoString (", ");

    f.instance->getProcessor().setWindowScale (100); // the next instances' default, as before
}

TEST (Lv2Ui, OneEditorPerInstance)
{
    UiFixture f;
    int parentWindow = 0;
    const LV2_Feature parent { LV2_UI__parent, &parentWindow };
    const LV2_Feature* features[] { &parent, nullptr };

    // The fixture's UI is still open on this instance, so a second create on the same instance
    // returns null.
    EXPECT_EQ (tolo::lv2::UiInstance::create (*f.instance, features, HostLog::write, &f.log), nullptr);
}
