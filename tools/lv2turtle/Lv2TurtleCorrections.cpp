/*
 * Edits Turtle text from JUCE's LV2 export by string and regex work rather than parsing: the text
 * is cut at blank lines into statements, chosen statements are rewritten, and the pieces are
 * joined back. The manifest loses presets with an empty label and gains plug-in classes; the
 * plug-in description gains classes plus doap:Project, a contact mailbox and evenly spaced scale
 * point values; the UI description loses two list items. Each function takes and returns the whole
 * text, and statements that do not match the exact layouts looked for pass through unchanged.
 */
#include "Lv2TurtleCorrections.h"

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <vector>

namespace tolo::lv2turtle
{
    namespace
    {
        // JUCE writes one statement per paragraph, so paragraphs are the unit of editing; joining
        // them again with the same separator gives back the text exactly.
        const std::string paragraphBreak = "\n\n";

        // A text with no blank line gives one paragraph; "a\n\nb\n\n" gives "a", "b" and an empty
        // last one, which joinParagraphs turns back into the same text.
        std::vector<std::string> splitParagraphs (const std::string& text)
        {
            std::vector<std::string> paragraphs;
            size_t start = 0;

            for (auto end = text.find (paragraphBreak); end != std::string::npos; end = text.find (paragraphBreak, start))
            {
                paragraphs.push_back (text.substr (start, end - start));
                start = end + paragraphBreak.size();
            }

            paragraphs.push_back (text.substr (start));
            return paragraphs;
        }

        std::string joinParagraphs (const std::vector<std::string>& paragraphs)
        {
            std::string text;

            for (size_t i = 0; i < paragraphs.size(); ++i)
                text += (i == 0 ? "" : paragraphBreak) + paragraphs[i];

            return text;
        }

        bool contains (const std::string& text, const std::string& part) { return text.find (part) != std::string::npos; }

        bool startsWith (const std::string& text, const std::string& start) { return text.compare (0, start.size(), start) == 0; }

        // Only the first match is replaced; when there is none the text stays as it was.
        void replaceOnce (std::string& text, const std::string& from, const std::string& to)
        {
            if (const auto at = text.find (from); at != std::string::npos)
                text.replace (at, from.size(), to);
        }

        void addPluginClasses (std::string& statement, const std::string& classes)
        {
            // Once extended, the statement no longer holds "\ta lv2:Plugin ;", so the classes
            // cannot be added twice.
            replaceOnce (statement, "\ta lv2:Plugin ;", "\ta lv2:Plugin , " + classes + " ;");
        }

        bool isPluginStatement (const std::string& paragraph, const Identity& identity)
        {
            // The statement must begin with the plug-in's URI in angle brackets on its own line
            // and declare it an lv2:Plugin.
            return startsWith (paragraph, "<" + identity.pluginUri + ">\n") && contains (paragraph, "\ta lv2:Plugin ;");
        }

        double numberAfter (const std::string& statement, const std::string& predicate)
        {
            // Takes the first number following the predicate anywhere in the statement and throws
            // when there is none.
            const std::regex pattern (predicate + "\\s+(-?[0-9.eE+-]+)");
            std::smatch match;

            if (! std::regex_search (statement, match, pattern))
                throw std::runtime_error ("a parameter with scale points has no " + predicate);

            return std::stod (match[1].str());
        }

        std::string formatNumber (double value)
        {
            char text[32];
            // Nine significant digits, so values such as 0.5 or 2 print without trailing zeros.
            std::snprintf (text, sizeof text, "%.9g", value);
            return text;
        }

        /** The i-th of n scale points sits at min + i * (max - min) / (n - 1), in the parameter's
            own units: the points of a choice are its indices, those of a switch 0 and 1. */
        void placeScalePoints (std::string& statement)
        {
            const std::regex valuePattern ("rdf:value [^ ;\n]+ ;");
            // The count is taken first because the spacing formula needs n before any value is
            // rewritten.
            const auto count = std::distance (std::sregex_iterator (statement.begin(), statement.end(), valuePattern),
                                              std::sregex_iterator());

            // With a single point, n - 1 would be zero, so such a statement is left as it is.
            if (count < 2)
                return;

            const auto minimum = numberAfter (statement, "lv2:minimum");
            const auto maximum = numberAfter (statement, "lv2:maximum");
            std::string placed;
            auto rest = statement.cbegin();
            long index = 0;

            for (std::sregex_iterator it (statement.begin(), statement.end(), valuePattern), end; it != end; ++it, ++index)
            {
                // With minimum 0, maximum 2 and three points, indices 0, 1, 2 give 0, 1, 2; a
                // switch from 0 to 1 with two points gives 0 and 1.
                const auto value = minimum + (maximum - minimum) * (double) index / (double) (count - 1);
                // Text between matches is copied unchanged; only each rdf:value's object is
                // replaced.
                placed.append (rest, (*it)[0].first);
                placed += "rdf:value " + formatNumber (value) + " ;";
                rest = (*it)[0].second;
            }

            placed.append (rest, statement.cend());
            statement = placed;
        }

        /** Removes one object from a predicate's comma-separated list of objects and writes the
            list again the way JUCE writes it, one object per line. */
        void removeListItem (std::string& statement, const std::string& predicate, const std::string& item)
        {
            // Only the first occurrence of the predicate is edited; a statement without it is left
            // unchanged.
            const auto start = statement.find (predicate);

            if (start == std::string::npos)
                return;

            const auto listStart = start + predicate.size();
            // The list runs to the next semicolon; its objects are the tokens between commas and
            // white space.
            const auto listEnd = statement.find (';', listStart);
            const std::regex itemPattern ("[^,\\s]+");
            const auto list = statement.substr (listStart, listEnd - listStart);
            std::string rewritten;

            for (std::sregex_iterator it (list.begin(), list.end(), itemPattern), end; it != end; ++it)
                if (it->str() != item)
                    rewritten += (rewritten.empty() ? "\n\t\t" : " ,\n\t\t") + it->str();

            // Removing b from "a , b , c" leaves "\n\t\ta ,\n\t\tc" plus a space before the
            // semicolon.
            statement.replace (listStart, listEnd - listStart, rewritten + " ");
        }
    }

    std::string correctManifest (const std::string& turtle, const Identity& identity)
    {
        std::vector<std::string> kept;

        for (auto paragraph : splitParagraphs (turtle))
        {
            // A preset statement with an empty rdfs:label is left out of the manifest whole.
            const auto isNamelessPreset = contains (paragraph, "a pset:Preset ;") && contains (paragraph, "rdfs:label \"\" ;");

            if (isNamelessPreset)
                continue;

            if (isPluginStatement (paragraph, identity))
                addPluginClasses (paragraph, identity.pluginClass);

            kept.push_back (paragraph);
        }

        // Dropping the last statement can take the file's final line break with it.
        auto text = joinParagraphs (kept);
        // Every trailing line break is stripped and exactly one added, so the file ends the same
        // way whether or not the last paragraph was dropped.
        text.erase (text.find_last_not_of ('\n') + 1);
        return text + "\n";
    }

    std::string correctPluginDescription (const std::string& turtle, const Identity& identity)
    {
        auto paragraphs = splitParagraphs (turtle);

        for (auto& paragraph : paragraphs)
        {
            if (isPluginStatement (paragraph, identity))
            {
                // Here the classes come with doap:Project, and every foaf:mbox object is replaced
                // by a mailto: link built from the identity's contact address.
                addPluginClasses (paragraph, identity.pluginClass + " , doap:Project");
                paragraph = std::regex_replace (paragraph, std::regex ("foaf:mbox <[^>]*>"),
                                                "foaf:mbox <mailto:" + identity.contactEmail + ">");
            }
            else if (contains (paragraph, "a lv2:Parameter ;") && contains (paragraph, "lv2:scalePoint"))
            {
                // Only parameter statements that have scale points get their values respaced.
                placeScalePoints (paragraph);
            }
        }

        return joinParagraphs (paragraphs);
    }

    std::string correctUiDescription (const std::string& turtle)
    {
        auto text = turtle;
        // Each call rewrites the list it finds in JUCE's one-object-per-line layout, whether or
        // not the item was in it.
        removeListItem (text, "lv2:extensionData", "ui:noUserResize");
        removeListItem (text, "lv2:optionalFeature", "opts:interface");
        return text;
    }
}
