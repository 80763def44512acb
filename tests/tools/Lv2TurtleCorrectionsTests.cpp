/*
 * Checks the text corrections applied to JUCE's generated LV2 Turtle. correctManifest and
 * correctPluginDescription take the Identity below, and correctUiDescription takes only the text.
 * Each test builds a small Turtle fragment from the helpers in the anonymous namespace, runs one
 * correction and searches the result for substrings. Most tests also run the correction again on
 * its own output to show that a second pass leaves it unchanged.
 */
#include "Lv2TurtleCorrections.h"
#include <gtest/gtest.h>

// The corrections JUCE's LV2 description gets before a host reads it, on a small bundle written
// the way JUCE writes one.

using namespace tolo::lv2turtle;

namespace
{
    // Plug-in URI, class and mail address for the corrections to fill in: the tests expect the
    // class after lv2:Plugin and the address as a mailto: link.
    const Identity identity { "https://example.org/plug", "lv2:CompressorPlugin", "info@example.org" };

    // Two presets share the plug-in. preset1 has an empty rdfs:label and preset2 is labelled
    // "Warm", so the test can tell a dropped nameless preset from a kept named one.
    const std::string manifest = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                 "\n"
                                 "<https://example.org/plug>\n"
                                 "\ta lv2:Plugin ;\n"
                                 "\tlv2:binary <libPlug.so> ;\n"
                                 "\trdfs:seeAlso <dsp.ttl> .\n"
                                 "\n"
                                 "<https://example.org/plug:UI>\n"
                                 "\ta ui:X11UI ;\n"
                                 "\trdfs:seeAlso <ui.ttl> .\n"
                                 "\n"
                                 "<https://example.org/plug:preset1>\n"
                                 "\ta pset:Preset ;\n"
                                 "\tlv2:appliesTo <https://example.org/plug> ;\n"
                                 "\trdfs:label \"\" ;\n"
                                 "\tstate:state [ <https://example.org/plug:Program> \"0\"^^xsd:int ; ] .\n"
                                 "\n"
                                 "<https://example.org/plug:preset2>\n"
                                 "\ta pset:Preset ;\n"
                                 "\tlv2:appliesTo <https://example.org/plug> ;\n"
                                 "\trdfs:label \"Warm\" ;\n"
                                 "\tstate:state [ <https://example.org/plug:Program> \"1\"^^xsd:int ; ] .\n";

    // Writes one enumerated lv2:Parameter statement. Each pair in points is a label and the
    // rdf:value written for it, and toggled adds lv2:toggled to the port properties.
    std::string choice (const std::string& name, const std::string& minimum, const std::string& maximum,
                        const std::vector<std::pair<std::string, std::string>>& points, bool toggled = false)
    {
        auto text = "plug:" + name + "\n\ta lv2:Parameter ;\n\trdfs:label \"" + name + "\" ;\n\tlv2:minimum " + minimum
                    + " ;\n\tlv2:maximum " + maximum + "\t ;\n\tlv2:portProperty lv2:enumeration "
                    + (toggled ? ", lv2:toggled " : "") + ";\n\tlv2:scalePoint ";

        // The first scale point is written bare and each later one is preceded by ", ", which
        // gives one comma-separated object list closed by the " ." below.
        for (size_t i = 0; i < points.size(); ++i)
            text += (i != 0 ? ", " : "") + std::string ("[\n\t\trdfs:label \"") + points[i].first + "\" ;\n\t\trdf:value "
                    + points[i].second + " ;\n\t]";

        return text + " .\n";
    }

    // A parameter with no scale points, placed first in the input so a test can check that the
    // corrections leave its text exactly as it was.
    const std::string plainFloat = "plug:gain\n\ta lv2:Parameter ;\n\trdfs:label \"Gain\" ;\n\tlv2:default 0 ;\n"
                                   "\tlv2:minimum -30 ;\n\tlv2:maximum 30 .\n";

    // The maintainer's foaf:mbox is an empty <>, which the test expects to be filled from identity
    // while the homepage stays.
    const std::string pluginStatement = "<https://example.org/plug>\n"
                                        "\tui:ui <https://example.org/plug:UI> ;\n"
                                        "\ta lv2:Plugin ;\n"
                                        "\tdoap:maintainer [\n"
                                        "\t\ta foaf:Person ;\n"
                                        "\t\tfoaf:homepage <https://example.org> ;\n"
                                        "\t\tfoaf:mbox <> ;\n"
                                        "\t] .\n";

    // Collects each rdf:value object as text, from just past "rdf:value " (10 characters) up to
    // the next " ;". For "rdf:value 0.5 ;" it yields "0.5". Each search resumes one character
    // after the last hit.
    std::vector<std::string> valuesIn (const std::string& text)
    {
        std::vector<std::string> values;

        for (auto at = text.find ("rdf:value "); at != std::string::npos; at = text.find ("rdf:value ", at + 1))
            values.push_back (text.substr (at + 10, text.find (" ;", at) - at - 10));

        return values;
    }
}

TEST (Lv2TurtleCorrections, TheManifestFilesThePlugInByClassAndListsOnlyNamedPresets)
{
    const auto corrected = correctManifest (manifest, identity);

    EXPECT_NE (corrected.find ("<https://example.org/plug>\n\ta lv2:Plugin , lv2:CompressorPlugin ;"), std::string::npos);
    // preset1's label is empty, so its whole statement, URI included, is expected to go.
    EXPECT_EQ (corrected.find ("preset1"), std::string::npos) << corrected;
    EXPECT_NE (corrected.find ("rdfs:label \"Warm\""), std::string::npos);
    EXPECT_NE (corrected.find ("\ta ui:X11UI ;"), std::string::npos) << "the UI's own class is left alone";
    EXPECT_EQ (corrected.substr (corrected.size() - 4), "] .\n");
    EXPECT_EQ (correctManifest (corrected, identity), corrected) << "a second run changes nothing";

    // With the nameless preset last, the file still ends with exactly one line break.
    const auto lastRemoved = correctManifest (manifest.substr (0, manifest.find ("\n<https://example.org/plug:preset2>")), identity);
    // Cutting the input at preset2 leaves preset1 last. Once preset1 is removed, the UI statement
    // must end the file with one line break and no blank line after it.
    EXPECT_EQ (lastRemoved.substr (lastRemoved.size() - 10), "ui.ttl> .\n");
}

TEST (Lv2TurtleCorrections, ScalePointsSitAtTheirOwnValuesInTheParametersUnits)
{
    // Points are given at positions from 0 to 1, and each expected value is minimum + position ×
    // (maximum − minimum), printed without decimals. Examples: ratio's 0.142857 × 7 gives 1,
    // limiter's 0.5 × 2 gives 1, and offset's −12 + 0.5 × 24 gives 0.
    const struct
    {
        const char* name;
        std::string minimum, maximum;
        std::vector<std::pair<std::string, std::string>> points;
        bool toggled;
        std::vector<std::string> expected;
    } cases[] {
        { "ratio", "0", "7", { { "1.5:1", "0" }, { "2:1", "0.142857" }, { "4:1", "0.285714" }, { "6:1", "0.428571" }, { "8:1", "0.571429" }, { "12:1", "0.714286" }, { "20:1", "0.857143" }, { "SMASH", "1" } }, false, { "0", "1", "2", "3", "4", "5", "6", "7" } },
        { "limiter", "0", "2", { { "Off", "0" }, { "Safe", "0.5" }, { "Aggro", "1" } }, false, { "0", "1", "2" } },
        { "switch", "0", "1", { { "Off", "0" }, { "On", "1" } }, true, { "0", "1" } },
        { "offset", "-12", "12", { { "Low", "0" }, { "Mid", "0.5" }, { "High", "1" } }, false, { "-12", "0", "12" } },
    };

    for (const auto& c : cases)
    {
        const auto statement = choice (c.name, c.minimum, c.maximum, c.points, c.toggled);
        const auto corrected = correctPluginDescription (plainFloat + "\n" + statement, identity);

        // Values are compared in order, so the corrected text must keep the points in their input
        // order.
        EXPECT_EQ (valuesIn (corrected), c.expected) << c.name;
        EXPECT_EQ (corrected.substr (0, plainFloat.size() + 1), plainFloat + "\n") << "a parameter without points is untouched";

        for (const auto& point : c.points)
            EXPECT_NE (corrected.find ("rdfs:label \"" + point.first + "\""), std::string::npos) << c.name;
    }
}

TEST (Lv2TurtleCorrections, ThePlugInGetsItsClassAndAMailtoAddress)
{
    const auto corrected = correctPluginDescription (pluginStatement, identity);

    // The identity's class and doap:Project are expected to join lv2:Plugin in the statement's
    // class list, in that order.
    EXPECT_NE (corrected.find ("\ta lv2:Plugin , lv2:CompressorPlugin , doap:Project ;"), std::string::npos) << corrected;
    EXPECT_NE (corrected.find ("foaf:mbox <mailto:info@example.org> ;"), std::string::npos);
    EXPECT_NE (corrected.find ("foaf:homepage <https://example.org> ;"), std::string::npos);
    EXPECT_EQ (correctPluginDescription (corrected, identity), corrected) << "a second run changes nothing";
}

TEST (Lv2TurtleCorrections, UiFeaturesAndExtensionDataEachStayInTheirOwnList)
{
    // ui:noUserResize is listed under both lv2:extensionData and lv2:optionalFeature, and
    // opts:interface is also listed under both.
    const std::string ui = "<https://example.org/plug:UI>\n"
                           "\tlv2:extensionData\n\t\tui:idleInterface ,\n\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n"
                           "\n"
                           "\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;\n"
                           "\n"
                           "\topts:supportedOption\n\t\tui:scaleFactor .\n";

    const auto corrected = correctUiDescription (ui);

    // Expected result: ui:noUserResize leaves lv2:extensionData and opts:interface leaves
    // lv2:optionalFeature. Each list keeps its other entries, their order and its closing " ;",
    // and opts:supportedOption is untouched.
    EXPECT_EQ (corrected, "<https://example.org/plug:UI>\n"
                          "\tlv2:extensionData\n\t\tui:idleInterface ,\n\t\topts:interface ,\n\t\tui:resize ;\n"
                          "\n"
                          "\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:options ;\n"
                          "\n"
                          "\topts:supportedOption\n\t\tui:scaleFactor .\n");
    EXPECT_EQ (correctUiDescription (corrected), corrected);
}
