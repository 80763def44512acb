// tolo_gallery: renders the editor's artwork and building blocks into PNG files, at 1x and 2x,
// so the look can be judged without a host.
//
//   tolo_gallery [OUTPUT_DIR]     (default: ./gallery; pictures go to OUTPUT_DIR/1x and /2x)

#include "BinaryData.h"
#include "widgets/EphemeralOverlay.h"
#include "widgets/InfoPanel.h"
#include "widgets/RaisedPanel.h"
#include "widgets/BarButton.h"
#include "widgets/EditorMetrics.h"
#include "editor/GRLedBar.h"
#include "editor/ModBackgroundLayer.h"
#include "editor/PeakLedBar.h"
#include "editor/Qor1176LookAndFeel.h"
#include "widgets/QorFonts.h"
#include "MessageLoop.h"
#include "editor/ScHpfControl.h"

#include <cmath>
#include <iostream>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const juce::Colour sheetColour (0xff202020);
    const juce::Colour captionColour (0xffb8b6b0);

    // Both images come from the embedded binary data through JUCE's image cache, so repeated calls
    // for the same image reuse the decoded picture instead of decoding it again.
    juce::Image background (bool vintage)
    {
        return vintage ? juce::ImageCache::getFromMemory (BinaryData::TOLO_BG_VINTAGE_png, BinaryData::TOLO_BG_VINTAGE_pngSize)
                       : juce::ImageCache::getFromMemory (BinaryData::TOLO_BG_png, BinaryData::TOLO_BG_pngSize);
    }

    /** A page of the gallery: a component tree painted at a chosen scale. */
    bool writePage (juce::Component& page, float scale, const juce::File& file)
    {
        // The image is sized in pixels at the chosen scale, so an 832 by 480 page at 2x becomes
        // 1664 by 960. It is cleared to transparent, so anything the page leaves unpainted stays
        // clear.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) page.getWidth() * scale),
                           juce::roundToInt ((float) page.getHeight() * scale), true);
        {
            // The Graphics lives in its own block, so all drawing into the image is finished
            // before the image is encoded below.
            juce::Graphics g (image);
            // With this transform the page paints in its own coordinates while each unit covers
            // scale pixels.
            g.addTransform (juce::AffineTransform::scale (scale));
            // Paints the page and its whole child tree. Passing false keeps each component's own
            // alpha, which the overlays rely on to appear at 0.4.
            page.paintEntireComponent (g, false);
        }

        // FileOutputStream writes after any existing content, so the old picture is removed first.
        // Without this, a rerun over a larger old file would leave stale bytes after the new PNG.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // False when the file could not be opened or the PNG could not be written. main reports it
        // and sets a failing exit status.
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    /** A plain page with captions drawn at given places. */
    class Sheet : public juce::Component
    {
    public:
        // The size is set at once because writePage reads it to size the image.
        Sheet (int w, int h, juce::Colour fill = sheetColour) : colour (fill) { setSize (w, h); }

        // Captions are only ever added. Each one is kept with its area and justification, and all
        // of them are drawn on every paint in the order they were added.
        void caption (const juce::String& text, juce::Rectangle<int> area, juce::Justification j = juce::Justification::centred)
        {
            captions.push_back ({ text, area, j });
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (colour);
            g.setFont (QorFonts::medium (12.0f));
            // Caption text is dark on light sheets and light on dark ones, with the switch at a
            // perceived brightness of one half. For example, the light face of the cap sheet gets
            // the dark text.
            g.setColour (colour.getPerceivedBrightness() > 0.5f ? juce::Colour (0xff2d2d2d) : captionColour);

            // The final true shortens text that is too long for its area with an ellipsis, instead
            // of letting it spill over the area.
            for (const auto& c : captions)
                g.drawText (c.text, c.area, c.justification, true);
        }

    private:
        struct Caption
        {
            juce::String text;
            juce::Rectangle<int> area;
            juce::Justification justification;
        };
        juce::Colour colour;
        std::vector<Caption> captions;
    };

    /** The editor's background with the vintage layer over it, as the editor paints them. */
    class PanelBackground : public juce::Component
    {
    public:
        // vintageAlpha sets how much of the vintage image shows over the plain one. 0 gives the
        // plain background, 1 the vintage one, and 0.5 the halfway crossfade that main writes.
        explicit PanelBackground (float vintageAlpha)
        {
            setSize (832, 480);
            layer.setImage (background (true));
            layer.setAlphaNow (vintageAlpha);
            // The layer takes no clicks. As a child it paints after this component's own paint, so
            // it lies over the plain image.
            layer.setInterceptsMouseClicks (false, false);
            addAndMakeVisible (layer);
            layer.setBounds (getLocalBounds());
        }

        void paint (juce::Graphics& g) override
        {
            // The plain image is drawn at half its size. This runs beneath the vintage layer,
            // which covers the same 832 by 480 area.
            g.drawImageTransformed (background (false), juce::AffineTransform::scale (0.5f));
        }

    private:
        ModBackgroundLayer layer;
    };

    // Makes a rotary knob with no text box, set to the given proportion without notifying anyone.
    // The type is stored as the knob_type property, next to the look and feel that CapSheet
    // attaches later.
    std::unique_ptr<juce::Slider> makeKnob (const char* type, double proportion)
    {
        auto s = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // In radians clockwise from twelve o'clock: 0 sits at 1.25 pi (down and left), 0.5 at 2 pi
        // (straight up) and 1 at 2.75 pi (down and right). true stops a drag at the ends instead
        // of wrapping round.
        s->setRotaryParameters (1.25f * pi, 2.75f * pi, true);
        s->setRange (0.0, 1.0);
        s->setValue (proportion, juce::dontSendNotification);
        s->getProperties().set ("knob_type", type);
        return s;
    }

    // Same range, silent value and knob_type tag as makeKnob, but as a vertical linear slider, so
    // a proportion of 0.5 puts the thumb halfway up.
    std::unique_ptr<juce::Slider> makeFader (const char* type, double proportion)
    {
        auto s = std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        s->setRange (0.0, 1.0);
        s->setValue (proportion, juce::dontSendNotification);
        s->getProperties().set ("knob_type", type);
        return s;
    }

    //==============================================================================
    /** An ScHpfControl that can be shown hovered without a pointer. */
    class HoveredScHpfControl : public ScHpfControl
    {
    protected:
        // Pinning the hover test to true keeps the hovered look on the page, with no mouse needed.
        bool isHovered() const override { return true; }
    };

    // Builds one BarButton in a chosen state. role, modeIndex and isDialogButton are set as
    // properties only when given (a non-null role, an index of 0 or more, or true), so the others
    // stay unset.
    std::unique_ptr<BarButton> styledButton (const juce::String& text, bool filled, const char* role, int modeIndex,
                                             bool toggled, bool hovered, bool disabled, bool forceLight, bool dialog = false)
    {
        auto b = std::make_unique<BarButton> (text, QorFonts::medium (15.0f));
        b->setFilledStyle (filled);
        b->setForceLightText (forceLight);
        b->setToggleState (toggled, juce::dontSendNotification);
        if (role != nullptr)
            b->getProperties().set ("role", role);
        if (modeIndex >= 0)
            b->getProperties().set ("modeIndex", modeIndex);
        if (dialog)
            b->getProperties().set ("isDialogButton", true);
        // The highlight ramps up over time rather than jumping, so a caller must run the message
        // loop before painting, as ButtonSheet does at its end.
        if (hovered)
            b->animateHoverTo (1.0f);
        b->setEnabled (! disabled);
        return b;
    }

    /** Every BarButton colour rule: off, on, hovered (off and on) and disabled. */
    class ButtonSheet : public Sheet
    {
    public:
        ButtonSheet() : Sheet (900, 520)
        {
            struct Row
            {
                const char* name;
                const char* textOff;
                const char* textOn;
                bool filled;
                const char* role;
                bool forceLight;
                bool dialog;
            };
            // Each row is one button style. textOff labels the off columns and textOn the on
            // columns, so the knee row reads SOFT KNEE off and HARD KNEE on.
            const Row rows[] = {
                { "plain", "PLAIN", "PLAIN", false, nullptr, false, false },
                { "filled (default)", "TRAFO IN", "TRAFO IN", true, nullptr, true, false },
                { "knee", "SOFT KNEE", "HARD KNEE", true, "knee", true, false },
                { "link: manual", "MANUAL", "MANUAL", true, "manual", true, false },
                { "link: shortcut", "SHORTCUTS", "SHORTCUTS", true, "shortcut", true, false },
                { "dialog", "CANCEL", "OK", true, nullptr, true, true },
            };

            // Five columns 146 pixels apart, starting at x 160, each 128 wide. That leaves 18
            // pixels between them, and the last column spans 744 to 872 on the 900 wide sheet.
            const char* columns[] = { "off", "on", "off hovered", "on hovered", "disabled" };
            for (int c = 0; c < 5; ++c)
                caption (columns[c], { 160 + c * 146, 8, 128, 20 });

            int y = 36;
            for (const auto& r : rows)
            {
                caption (r.name, { 8, y, 144, 32 }, juce::Justification::centredLeft);

                for (int c = 0; c < 5; ++c)
                {
                    // The knee switch is lit in its toggle-off state (HARD KNEE).
                    const auto on = c == 1 || c == 3;
                    const auto toggled = juce::String (r.role) == "knee" ? ! on : on;
                    // The column number picks the state: 1 and 3 are on, 2 and 3 are hovered, and
                    // 4 is disabled. For example, c = 3 gives an on, hovered, enabled button.
                    add (styledButton (on ? r.textOn : r.textOff, r.filled, r.role, -1, toggled, c >= 2 && c <= 3, c == 4,
                                       r.forceLight, r.dialog),
                         { 160 + c * 146, y, 128, 32 });
                }

                // Rows are 48 apart for buttons 32 high, so after the six rows y is 36 + 6 * 48 =
                // 324.
                y += 48;
            }

            caption ("limiter (clip)", { 8, y, 144, 32 }, juce::Justification::centredLeft);
            const char* modes[] = { "OFF", "SAFE", "AGGRO" };
            // Limiter buttons carry role clip and a mode index from 0 to 2 as properties. The
            // second row, 44 pixels lower, shows the same three modes hovered.
            for (int m = 0; m < 3; ++m)
            {
                add (styledButton (modes[m], true, "clip", m, false, false, false, false), { 160 + m * 146, y, 128, 32 });
                add (styledButton (modes[m], true, "clip", m, false, true, false, false), { 160 + m * 146, y + 44, 128, 32 });
            }
            caption ("hovered", { 8, y + 44, 144, 32 }, juce::Justification::centredLeft);
            // Steps past both limiter rows, so y goes from 324 to 424.
            y += 100;

            caption ("segmented header", { 8, y, 144, 34 }, juce::Justification::centredLeft);
            const char* seg[] = { "<", "Default", ">" };
            const int widths[] = { 34, 200, 34 };
            int x = 160;
            // Three plain buttons 34, 200 and 34 wide are laid edge to edge. Only the outer
            // corners are rounded, so they read as one control, and the middle one is hovered and
            // forced to light text.
            for (int i = 0; i < 3; ++i)
            {
                auto b = styledButton (seg[i], false, nullptr, -1, false, i == 1, false, i == 1);
                b->setCornerRadii (i == 0 ? 12.0f : 0.0f, i == 2 ? 12.0f : 0.0f, i == 0 ? 12.0f : 0.0f, i == 2 ? 12.0f : 0.0f);
                add (std::move (b), { x, y, widths[i], 34 });
                x += widths[i];
            }
            // After a 12 pixel gap, the A and B pair is built the same way, with only A active.
            x += 12;
            for (int i = 0; i < 2; ++i)
            {
                auto b = styledButton (i == 0 ? "A" : "B", false, nullptr, -1, false, false, false, false);
                b->setActive (i == 0);
                b->setCornerRadii (i == 0 ? 12.0f : 0.0f, i == 1 ? 12.0f : 0.0f, i == 0 ? 12.0f : 0.0f, i == 1 ? 12.0f : 0.0f);
                add (std::move (b), { x, y, 34, 34 });
                x += 34;
            }

            // Let the hovered buttons' highlights finish their ramp.
            tolo::runMessageLoop (EditorMetrics::fadeMs + 100);
        }

    private:
        // The sheet owns its buttons through the vector, so they live as long as the page does.
        // Children are stacked in the order they are added.
        void add (std::unique_ptr<BarButton> b, juce::Rectangle<int> bounds)
        {
            addAndMakeVisible (*b);
            b->setBounds (bounds);
            buttons.push_back (std::move (b));
        }

        std::vector<std::unique_ptr<BarButton>> buttons;
    };

    /** The info panel as the editor fills it, with the sidechain control in its four looks. */
    class InfoPanelSheet : public PanelBackground
    {
    public:
        // Built on the plain background, with vintage alpha 0, and with the info panel placed on
        // its face.
        InfoPanelSheet() : PanelBackground (0.0f)
        {
            addAndMakeVisible (panel);
            panel.setBounds (392, 72, 432, 240);

            const struct
            {
                const char* text;
                int x, y;
                bool on;
                const char* role;
                int mode;
            } switches[] = {
                { "CLASSIC", 48, 24, false, nullptr, -1 },
                { "STEREO", 48, 64, false, nullptr, -1 },
                { "SAFE", 48, 104, false, "clip", 1 },
                { "HARD KNEE", 48, 144, false, "knee", -1 },
                { "TRAFO IN", 256, 24, true, nullptr, -1 },
                { "TRAFO OUT", 256, 64, true, nullptr, -1 },
            };

            // Switches are added to the panel, so their positions are relative to it. Light text
            // is forced when the role is null or knee, so only the SAFE clip button keeps its own
            // text colour.
            for (const auto& s : switches)
            {
                auto b = styledButton (s.text, true, s.role, s.mode, s.on, false, false, s.role == nullptr || juce::String (s.role) == "knee");
                panel.addAndMakeVisible (*b);
                b->setBounds (s.x, s.y, 128, 32);
                buttons.push_back (std::move (b));
            }

            panel.addAndMakeVisible (hpf);
            hpf.setBounds (48, 184, 128, 32);
            // The control reads its frequency through this first callback, which here always
            // returns 120 Hz. The other three callbacks are left empty.
            hpf.setCallbacks ([]
                              { return 120.0f; },
                              {}, {}, {});

            // The click flash at its peak over TRAFO OUT.
            panel.addAndMakeVisible (flash);
            flash.setOverlayColour (juce::Colours::white);
            flash.setBounds (256, 64, 128, 32);
            // The alpha is set straight to 0.4, the peak named in the panel sheet's caption, so
            // nothing has to animate before the page is painted.
            flash.setAlpha (0.4f);

            // The sidechain control's other looks, on a strip of the face below the panel.
            const struct
            {
                float hz;
                bool hovered;
            } looks[] = { { 0.0f, false }, { 0.0f, true }, { 120.0f, false }, { 120.0f, true } };
            // Four looks sit side by side at 136 pixel steps from x 180: 0 Hz plain and hovered,
            // then 120 Hz plain and hovered. The last one sits at 180 + 3 * 136 = 588.
            int x = 180;
            for (const auto& l : looks)
            {
                // The hovered look needs the subclass. Both kinds are held through the base type,
                // so one vector can own them all.
                auto c = l.hovered ? std::unique_ptr<ScHpfControl> (new HoveredScHpfControl()) : std::make_unique<ScHpfControl>();
                // The frequency is copied into the callback because looks exists only during
                // construction, while the control may call the callback later.
                const auto hz = l.hz;
                c->setCallbacks ([hz]
                                 { return hz; },
                                 {}, {}, {});
                addAndMakeVisible (*c);
                c->setBounds (x, 330, 128, 32);
                x += 136;
                controls.push_back (std::move (c));
            }
        }

        // The destructor body runs before any member is destroyed, so each control's callbacks are
        // emptied while the control is still whole. The panel's hpf keeps its callback.
        ~InfoPanelSheet() override
        {
            for (auto& c : controls)
                c->setCallbacks ({}, {}, {}, {});
        }

    private:
        // panel is declared before hpf, flash and the buttons placed inside it. Members are
        // destroyed in reverse order, so those children go first, while the panel still exists.
        InfoPanel panel;
        ScHpfControl hpf;
        EphemeralOverlay flash;
        std::vector<std::unique_ptr<BarButton>> buttons;
        std::vector<std::unique_ptr<ScHpfControl>> controls;
    };

    class OverlayStrip : public juce::Component
    {
    public:
        // Makes four filled buttons, each covered by an overlay with the same corner radii, so the
        // flash follows the button's shape: fully round, square, rounded on the left side only,
        // and rounded on top only.
        OverlayStrip()
        {
            setSize (900, 60);
            const struct
            {
                juce::Colour colour;
                float tl, tr, bl, br;
            } overlays[] = {
                { juce::Colours::white, 12, 12, 12, 12 },
                { juce::Colours::white, 0, 0, 0, 0 },
                { juce::Colour (0xffb84444), 12, 0, 12, 0 },
                { juce::Colours::white, 12, 12, 0, 0 },
            };

            // Buttons are 160 wide at 200 pixel steps from x 40, so the fourth one ends at 40 + 3
            // * 200 + 160 = 800 within the 900 wide strip.
            int x = 40;
            for (const auto& o : overlays)
            {
                auto b = styledButton ("BUTTON", true, nullptr, -1, false, false, false, true);
                addAndMakeVisible (*b);
                b->setBounds (x, 10, 160, 34);
                b->setCornerRadii (o.tl, o.tr, o.bl, o.br);

                auto overlay = std::make_unique<EphemeralOverlay>();
                overlay->setOverlayColour (o.colour);
                overlay->setCornerRadii (o.tl, o.tr, o.bl, o.br);
                addAndMakeVisible (*overlay);
                // Button and overlay are both children of the strip, so the same bounds cover the
                // button exactly. The overlay is added after the button, so it paints on top.
                overlay->setBounds (b->getBounds());
                overlay->setAlpha (0.4f);

                buttons.push_back (std::move (b));
                overlays_.push_back (std::move (overlay));
                x += 200;
            }
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3a3a)); }

    private:
        std::vector<std::unique_ptr<BarButton>> buttons;
        std::vector<std::unique_ptr<EphemeralOverlay>> overlays_;
    };

    /** Raised panels in both styles, and overlays at their peak. */
    class PanelSheet : public Sheet
    {
    public:
        // The overlay strip is placed at y 320, just under its caption at 300. The strip is 900
        // wide, the same as the sheet.
        PanelSheet() : Sheet (900, 400, juce::Colour (0xff3a3a3a))
        {
            caption ("default panel", { 40, 12, 360, 20 });
            caption ("tinted panel (FF4C4C4C)", { 480, 12, 360, 20 });
            caption ("overlays at their peak (alpha 0.4): click flash, preset flash, slot flash, rounded top only", { 40, 300, 800, 20 });
            addAndMakeVisible (overlays);
            overlays.setTopLeftPosition (0, 320);
        }

        // The panels are drawn after the children, in paintOverChildren. They span y 40 to 280, so
        // they stay clear of the strip below 320.
        void paintOverChildren (juce::Graphics& g) override
        {
            auto dark = defaultPanelStyle();
            // Both styles get a 12 pixel corner radius here, whatever their defaults are.
            dark.cornerRadius = 12.0f;
            drawRaisedPanel (g, { 40.0f, 40.0f, 360.0f, 240.0f }, dark);

            auto tinted = tintedPanelStyle (juce::Colour (0xff4c4c4c));
            tinted.cornerRadius = 12.0f;
            drawRaisedPanel (g, { 480.0f, 40.0f, 360.0f, 240.0f }, tinted);

            g.setFont (QorFonts::medium (15.0f));
            g.setColour (juce::Colour (0xfff2f0e9));
            g.drawText ("Info", juce::Rectangle<int> (40, 40, 360, 240), juce::Justification::centred);
            g.drawText ("Presets", juce::Rectangle<int> (480, 40, 360, 240), juce::Justification::centred);
        }

    private:
        OverlayStrip overlays;
    };

    /** Every cap and thumb at its minimum, middle and maximum, on the panel's face. */
    class CapSheet : public Sheet
    {
    public:
        // Builds knobs at proportions 0, 0.5 and 1 (c * 0.5) in three columns, with each cap type
        // on its own row.
        CapSheet() : Sheet (640, 940, juce::Colour (0xffe6e3db))
        {
            const char* proportions[] = { "minimum", "middle", "maximum" };
            for (int c = 0; c < 3; ++c)
                caption (proportions[c], { 150 + c * 150, 6, 112, 18 });

            const struct
            {
                const char* type;
                int size;
            } knobs[] = { { "green", 112 }, { "black", 112 }, { "smallBlack", 64 } };
            int y = 28;
            for (const auto& k : knobs)
            {
                caption (k.type, { 8, y, 120, k.size }, juce::Justification::centredLeft);
                for (int c = 0; c < 3; ++c)
                    add (makeKnob (k.type, c * 0.5), { 150 + c * 150 + (112 - k.size) / 2, y, k.size, k.size });
                // Each row advances by the knob size plus 16, so y goes 28, 156, 284, and the
                // faders start at 364.
                y += k.size + 16;
            }

            // The captions sit part of the way down each fader row, which is 272 high: the green
            // row at y and the black row at y + 290.
            caption ("sliderGreen", { 8, y + 120, 120, 20 }, juce::Justification::centredLeft);
            caption ("sliderBlack", { 8, y + 420, 120, 20 }, juce::Justification::centredLeft);
            for (int c = 0; c < 3; ++c)
            {
                // Faders are centred in the same 112 pixel cells. The 48 wide green one is offset
                // by 32 (150 + 32 = 182), the 80 wide black one by 16 (150 + 16 = 166), and the
                // black row ends at 364 + 290 + 272 = 926, inside 940.
                add (makeFader ("sliderGreen", c * 0.5), { 182 + c * 150, y, 48, 272 });
                add (makeFader ("sliderBlack", c * 0.5), { 166 + c * 150, y + 290, 80, 272 });
            }

            // The look and feel is attached to each slider only after all of them exist. The sheet
            // itself keeps the default look.
            for (auto& c : children)
                c->setLookAndFeel (&lnf);
        }

        // Detaches the look and feel from every slider before the members are destroyed, so no
        // slider still points at lnf while the members are torn down.
        ~CapSheet() override
        {
            for (auto& c : children)
                c->setLookAndFeel (nullptr);
        }

    private:
        void add (std::unique_ptr<juce::Slider> s, juce::Rectangle<int> bounds)
        {
            addAndMakeVisible (*s);
            s->setBounds (bounds);
            children.push_back (std::move (s));
        }

        Qor1176LookAndFeel lnf;
        std::vector<std::unique_ptr<juce::Slider>> children;
    };

    /** Both meters at several steady levels, each fed by its own published values until its
        LEDs settle, as they do in the running editor. */
    class MeterSheet : public Sheet
    {
    public:
        MeterSheet() : Sheet (880, 340, juce::Colour (0xff161616))
        {
            const struct
            {
                float gr, peak;
            } levels[] = {
                { 0.0f, -100.0f },
                { -1.2f, -36.0f },
                { -6.0f, -16.0f },
                { -12.0f, -6.0f },
                { -20.0f, -2.0f },
                { -30.0f, -0.5f },
            };

            // Six columns 144 apart from x 20, each with a GR bar and, 72 pixels to its right, a
            // peak bar. The last column starts at 740, and its peak bar ends at 860 on the 880
            // wide sheet.
            int x = 20;
            for (const auto& l : levels)
            {
                caption ("GR " + juce::String (l.gr, 1), { x - 10, 6, 68, 18 });
                // A peak of -100 dB or lower is captioned as rest instead of as a number.
                caption (l.peak <= -100.0f ? juce::String ("pk rest") : "pk " + juce::String (l.peak, 1), { x + 62, 6, 68, 18 });

                // Feeds are held by pointer, so each one, and the values its bars were built with,
                // stays at one address as the vector grows.
                auto& feed = *feeds.emplace_back (std::make_unique<Feed> (l.peak, l.gr));
                addAndMakeVisible (feed.gr);
                feed.gr.setBounds (x, 32, 48, 272);
                addAndMakeVisible (feed.peak);
                feed.peak.setBounds (x + 72, 32, 48, 272);
                x += 144;
            }

            // The meters poll every 16 ms; keep publishing while a second of polls goes by.
            const auto until = juce::Time::getMillisecondCounter() + 1000;
            // On each wake-up the condition publishes every feed again, and it turns true once the
            // second has passed, well inside the loop's default 3000 ms limit. The result is not
            // used.
            tolo::runMessageLoopUntil ([this, until]
                                       {
                for (auto& feed : feeds)
                    feed->publish();

                return juce::Time::getMillisecondCounter() >= until; });
        }

    private:
        struct Feed
        {
            Feed (float peakDb, float grDb) : peakLevel (peakDb), grLevel (grDb) {}

            // Turns decibels into linear gain as 10^(dB/20), so -6 gives about 0.501 and -20 gives
            // 0.1. The second peak value is 4 dB lower, and the second GR value uses 0.6 of the
            // first's dB, so -30 gives -18.
            void publish()
            {
                const auto gain = [] (float db)
                { return std::pow (10.0f, db / 20.0f); };
                values.publish ({ gain (peakLevel), gain (peakLevel - 4.0f) }, { gain (grLevel), gain (grLevel * 0.6f) }, 2);
            }

            float peakLevel, grLevel;
            // Members are built in declaration order, so values exists before gr and peak are
            // constructed from it.
            tolo::MeterValues values;
            GRLedBar gr { values, []
                          { return 2; } };
            PeakLedBar peak { values, []
                              { return 2; } };
        };

        std::vector<std::unique_ptr<Feed>> feeds;
    };
}

int main (int argc, char** argv)
{
    // JUCE's GUI runtime has to stay up for the whole run, because the sheets create components
    // and fonts, and MeterSheet and ButtonSheet run the message loop.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    // The directory given on the command line, or gallery by default, is resolved against the
    // working directory. An absolute argument stands as given.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "gallery"));
    auto ok = true;

    // Every page is rebuilt for each scale, so the meter and button settling waits run twice. The
    // 2x files have twice the width and height in pixels.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto folder = root.getChildFile (scale == 1.0f ? "1x" : "2x");
        // createDirectory also makes any missing parents. If it fails, the writes below fail and
        // are reported.
        folder.createDirectory();

        // Reports each page that fails and keeps going, so one bad write does not stop the rest.
        // It records the failure in ok.
        const auto write = [&] (juce::Component& page, const char* name)
        {
            if (! writePage (page, scale, folder.getChildFile (name)))
            {
                std::cerr << "tolo_gallery: cannot write " << name << "\n";
                ok = false;
            }
        };

        // Vintage layer alphas of 0, 1 and 0.5 give the classic background, the vintage one and
        // the halfway crossfade.
        PanelBackground classic (0.0f), vintage (1.0f), halfway (0.5f);
        write (classic, "background_classic.png");
        write (vintage, "background_vintage.png");
        write (halfway, "background_crossfade_half.png");

        CapSheet caps;
        write (caps, "knobs_and_thumbs.png");

        MeterSheet meters;
        write (meters, "meters.png");

        ButtonSheet buttons;
        write (buttons, "buttons.png");

        InfoPanelSheet info;
        write (info, "info_panel_and_sc_hpf.png");

        PanelSheet panels;
        write (panels, "raised_panels_and_overlays.png");
    }

    std::cout << "Gallery written to " << root.getFullPathName() << "\n";
    // Exits with 1 when any page failed to write, and with 0 otherwise.
    return ok ? 0 : 1;
}
