/*
 * Paints the editor background in both finishes and the knob and fader caps, then writes each
 * picture as a PNG into the output directory. The fonts must load before anything is painted,
 * because the backgrounds draw text with them. A wrong argument count exits with 2, and any later
 * failure exits with 1 at the first error.
 */
#include "ArtworkFonts.h"
#include "CapArtwork.h"
#include "PanelArtwork.h"

#include <iostream>

// Paints the editor's artwork and writes it as PNG files, named as the plug-in's resources:
//   tolo_artwork OUTPUT_DIR MontserratLight.ttf MontserratMedium.ttf MontserratBold.ttf JostBlack.ttf
namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // A fresh file each time, so a smaller picture never leaves old bytes behind.
        file.deleteFile();
        juce::FileOutputStream out (file);

        // Returns false before encoding when the file cannot be opened, for example in a read-only
        // directory.
        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        // The stream status is checked as well, so a disk error during encoding also counts as
        // failure.
        return png.writeImageToStream (image, out) && out.getStatus().wasOk();
    }
}

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: tolo_artwork OUTPUT_DIR LIGHT.ttf MEDIUM.ttf BOLD.ttf JOST_BLACK.ttf\n";
        return 2;
    }

    using namespace tolo::artwork;

    ArtworkFonts fonts;
    if (! fonts.load ({ argv[2], argv[3], argv[4], argv[5] }))
    {
        std::cerr << "tolo_artwork: cannot load the fonts\n";
        return 1;
    }

    // A relative OUTPUT_DIR is resolved against the working directory, and an existing directory
    // also succeeds.
    const juce::File outputDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! outputDir.createDirectory())
    {
        std::cerr << "tolo_artwork: cannot create " << outputDir.getFullPathName() << "\n";
        return 1;
    }

    // Every picture is painted before the first file is written.
    const std::pair<const char*, juce::Image> pictures[] = {
        { "TOLO_BG.png", paintBackground (fonts, PanelFinish::classic) },
        { "TOLO_BG_VINTAGE.png", paintBackground (fonts, PanelFinish::vintage) },
        { "TOLO_KNOB_GREEN.png", paintKnobCap (CapColour::green, 224) },
        { "TOLO_KNOB_BLACK.png", paintKnobCap (CapColour::black, 224) },
        { "SMALL_KNOB_BLACK.png", paintKnobCap (CapColour::black, 128) },
        { "TOLO_SLIDER_GREEN.png", paintFaderCap (CapColour::green, 84, 82) },
        { "TOLO_SLIDER_BLACK.png", paintFaderCap (CapColour::black, 148, 82) },
    };

    for (const auto& [name, image] : pictures)
    {
        // Writing stops at the first failure, and any files already written stay on disk.
        if (! writePng (image, outputDir.getChildFile (name)))
        {
            std::cerr << "tolo_artwork: cannot write " << name << "\n";
            return 1;
        }
    }

    return 0;
}
