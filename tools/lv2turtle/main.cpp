// tolo-lv2-turtle: corrects the description JUCE 7's LV2 helper writes into a built bundle, in
// place, so hosts file, label and list the plug-in right. Run after the helper on every build.
//
//   tolo-lv2-turtle BUNDLE PLUGIN_URI CONTACT_EMAIL

#include "Lv2TurtleCorrections.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

namespace
{
    namespace fs = std::filesystem;

    std::string readFile (const fs::path& path)
    {
        std::ifstream stream (path, std::ios::binary);

        if (! stream)
            throw std::runtime_error ("cannot read " + path.string());

        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    void correctFile (const fs::path& path, const std::function<std::string (const std::string&)>& correct)
    {
        const auto before = readFile (path);
        const auto after = correct (before);

        if (after == before)
            return;

        std::ofstream stream (path, std::ios::binary | std::ios::trunc);
        stream << after;

        if (! stream.flush())
            throw std::runtime_error ("cannot write " + path.string());
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: tolo-lv2-turtle BUNDLE PLUGIN_URI CONTACT_EMAIL\n";
        return 2;
    }

    try
    {
        const fs::path bundle (argv[1]);
        tolo::lv2turtle::Identity identity;
        identity.pluginUri = argv[2];
        identity.contactEmail = argv[3];

        correctFile (bundle / "manifest.ttl", [&] (const std::string& text)
                     { return tolo::lv2turtle::correctManifest (text, identity); });
        correctFile (bundle / "dsp.ttl", [&] (const std::string& text)
                     { return tolo::lv2turtle::correctPluginDescription (text, identity); });

        if (fs::exists (bundle / "ui.ttl"))
            correctFile (bundle / "ui.ttl", tolo::lv2turtle::correctUiDescription);

        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tolo-lv2-turtle: " << error.what() << "\n";
        return 1;
    }
}
