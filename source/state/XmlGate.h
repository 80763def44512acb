#pragma once

#include <juce_core/juce_core.h>

/** The one way XML from outside (a host's saved state, a slot's snapshot, a preset file)
    reaches JUCE's parser. JUCE 7's parser reads past the end of a text that stops inside a
    multi-byte character, recurses without limit on deep nesting, expands self-referencing
    entities and follows a DOCTYPE to other files; none of that is needed by Tolo's formats,
    so the gate refuses, before parsing:
    - texts larger than the formats can need, or holding a zero byte;
    - invalid UTF-8;
    - any declaration ("<!DOCTYPE", "<!ENTITY", anything "<!" but comments and CDATA);
    - any processing instruction after the opening XML declaration (JUCE's parser loops for
      ever on one inside an element);
    - nesting deeper than the formats need, and constructs the text never closes. */
namespace tolo::XmlGate
{
    inline constexpr size_t maxBytes = 256 * 1024;
    inline constexpr int maxDepth = 8;

    /** Why this text may not be parsed, or an empty string when it may. */
    juce::String check (const char* utf8, size_t numBytes);

    /** The document element of a text that passes the gate; null when refused or not XML,
        with the reason in refusal when given. */
    std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes, juce::String* refusal = nullptr);

    /** The same for XML inside JUCE's binary wrapper (copyXmlToBinary), as hosts store states. */
    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes, juce::String* refusal = nullptr);
}
