/*
 * Builds the flat row list the preset browser shows from keys of the form "Category/Name". Keys
 * are grouped into sections by category, and "User" keys plus keys without a usable category join
 * the user list. Sections sort by name with Factory moved first, and entries sort inside each. The
 * output is each section's header followed by its presets, then the User Presets header and its
 * presets, then a separator and the Save and Delete rows. The row whose key matches the current
 * key is flagged.
 */
#include "dialogs/PresetBrowserItem.h"
#include "state/PresetKeys.h"
#include <algorithm>
#include <optional>

namespace
{
    constexpr const char* factorySection = "Factory";
    using namespace tolo::PresetKeys;
    constexpr const char* userSection = "User";
    constexpr const char* userPresetsHeader = "User Presets";

    struct Entry
    {
        // key is matched against the current key; name is what the row shows.
        juce::String key, name;
    };

    struct Section
    {
        juce::String name;
        std::vector<Entry> entries;
    };

    struct KeyParts
    {
        juce::String category, name;
    };

    /** The category (before the first '/') and the name (after the last '/') of a key, when
        the key has both. */
    std::optional<KeyParts> splitKey (const juce::String& key)
    {
        const auto slash = key.indexOfChar ('/');

        // Rejects a key with no slash, a leading slash or a trailing slash, such as "Drums",
        // "/Kick" or "Drums/".
        if (slash <= 0 || slash >= key.length() - 1)
            return std::nullopt;

        // The category stops at the first slash and the name starts after the last, so
        // "Factory/Bass/Deep" gives "Factory" and "Deep".
        KeyParts parts { key.substring (0, slash), key.fromLastOccurrenceOf ("/", false, false) };

        // Catches keys that pass the slash test yet end empty, such as "A//", whose name after the
        // last slash is empty.
        if (parts.category.isEmpty() || parts.name.isEmpty())
            return std::nullopt;

        return parts;
    }

    bool naturallyBefore (const juce::String& a, const juce::String& b)
    {
        // Natural, case-insensitive order, so "Preset 2" comes before "Preset 10".
        return a.compareNatural (b, false) < 0;
    }

    PresetBrowserItem presetItem (const Entry& entry, const juce::String& currentKey)
    {
        // Marked current only on an exact, case-sensitive key match; the last field is true for
        // keys that start with factoryPrefix in any case.
        return { PresetBrowserItem::Kind::preset, entry.key, entry.name, entry.key == currentKey,
                 entry.key.startsWithIgnoreCase (factoryPrefix) };
    }

    PresetBrowserItem headerItem (const juce::String& sectionName)
    {
        // A header row uses the section name as its key and shows it upper-cased.
        return { PresetBrowserItem::Kind::header, sectionName, sectionName.toUpperCase(), false, false };
    }
}

std::vector<PresetBrowserItem> makePresetBrowserItems (const juce::StringArray& keys, const juce::String& currentKey)
{
    std::vector<Section> sections;
    std::vector<Entry> userEntries;

    for (const auto& key : keys)
    {
        const auto parts = splitKey (key);

        // A key that splitKey rejects is listed whole under User Presets.
        if (! parts.has_value())
        {
            userEntries.push_back ({ key, key });
            continue;
        }

        // The category "user" in any case also goes to the user list, showing only the name.
        if (parts->category.equalsIgnoreCase (userSection))
        {
            userEntries.push_back ({ key, parts->name });
            continue;
        }

        // Categories match by exact text, so "Drums" and "drums" make two sections; a category's
        // first key appends its section.
        auto section = std::find_if (sections.begin(), sections.end(), [&] (const Section& s)
                                     { return s.name == parts->category; });

        if (section == sections.end())
            section = sections.insert (sections.end(), Section { parts->category, {} });

        section->entries.push_back ({ key, parts->name });
    }

    // With nothing listed the browser still offers the preset every instance starts from.
    if (sections.empty() && userEntries.empty())
        userEntries.push_back ({ defaultKey, defaultKey });

    // Sections sort naturally by name, and the stable partition then moves every section named
    // Factory, in any case, to the front while keeping that order.
    std::stable_sort (sections.begin(), sections.end(), [] (const Section& a, const Section& b)
                      { return naturallyBefore (a.name, b.name); });
    std::stable_partition (sections.begin(), sections.end(), [] (const Section& s)
                           { return s.name.equalsIgnoreCase (factorySection); });

    // "Factory/Default" heads the factory presets; otherwise presets go by name.
    const auto factoryOrder = [] (const Entry& a, const Entry& b)
    {
        const auto aIsDefault = a.key.equalsIgnoreCase (factoryDefaultKey);
        const auto bIsDefault = b.key.equalsIgnoreCase (factoryDefaultKey);
        // When only one of the two is the default, that one comes first; otherwise they go by
        // name.
        return aIsDefault != bIsDefault ? aIsDefault : naturallyBefore (a.name, b.name);
    };

    const auto nameOrder = [] (const Entry& a, const Entry& b)
    { return naturallyBefore (a.name, b.name); };

    for (auto& section : sections)
    {
        if (section.name.equalsIgnoreCase (factorySection))
            std::stable_sort (section.entries.begin(), section.entries.end(), factoryOrder);
        else
            std::stable_sort (section.entries.begin(), section.entries.end(), nameOrder);
    }

    // User entries sort by key, not by shown name, so "User/Alpha" is compared as a whole with a
    // bare "Beta" and comes after it.
    std::stable_sort (userEntries.begin(), userEntries.end(), [] (const Entry& a, const Entry& b)
                      { return naturallyBefore (a.key, b.key); });

    std::vector<PresetBrowserItem> items;

    for (const auto& section : sections)
    {
        items.push_back (headerItem (section.name));

        for (const auto& entry : section.entries)
            items.push_back (presetItem (entry, currentKey));
    }

    // The User Presets header always appears, even when no user entries follow it.
    items.push_back (headerItem (userPresetsHeader));

    for (const auto& entry : userEntries)
        items.push_back (presetItem (entry, currentKey));

    // Three fixed rows end every list; none carries a key or is ever marked current.
    items.push_back ({ PresetBrowserItem::Kind::separator, {}, {}, false, false });
    items.push_back ({ PresetBrowserItem::Kind::save, {}, "Save Preset", false, false });
    items.push_back ({ PresetBrowserItem::Kind::deleteCurrent, {}, "Delete Current Preset", false, false });
    return items;
}
