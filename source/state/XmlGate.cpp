/*
 * Screens text before JUCE's XML parser sees it. check refuses empty or oversized input, zero
 * bytes, malformed UTF-8 and structures Tolo never writes, and returns a reason, which is empty
 * when the text may be parsed. parse runs check, then XmlDocument, and reports the reason through
 * an optional out-parameter. parseBinary strips copyXmlToBinary's eight-byte header, then hands
 * the text to parse. Every refusal gives a null element.
 */
#include "state/XmlGate.h"
#include <cstring>

namespace tolo::XmlGate
{
    namespace
    {
        constexpr juce::uint32 binaryMagic = 0x21324356; // what copyXmlToBinary writes first
        constexpr size_t binaryHeaderBytes = 8;

        /** Well-formed UTF-8: no stray continuation bytes, no sequence cut short by the end of the
            text, no overlong forms, nothing above U+10FFFF. */
        bool isValidUtf8 (const unsigned char* text, size_t numBytes)
        {
            for (size_t i = 0; i < numBytes;)
            {
                const auto lead = text[i];
                int extra = 0;
                juce::uint32 minimum = 0;

                if (lead < 0x80)
                {
                    ++i;
                    continue;
                }
                // The lead byte fixes how many continuation bytes follow and the smallest code
                // point that length may encode; a lead from 0x80 to 0xBF, or 0xF8 and above,
                // matches no form and is refused.
                if ((lead & 0xe0) == 0xc0)
                {
                    extra = 1;
                    minimum = 0x80;
                }
                else if ((lead & 0xf0) == 0xe0)
                {
                    extra = 2;
                    minimum = 0x800;
                }
                else if ((lead & 0xf8) == 0xf0)
                {
                    extra = 3;
                    minimum = 0x10000;
                }
                else
                    return false;

                // With i at the last byte and extra 1, numBytes - i is 1, so the sequence is cut
                // short and refused.
                if (numBytes - i <= (size_t) extra)
                    return false;

                // 0x3f >> extra keeps the lead's payload bits: 5 for a two-byte form, 4 for three
                // bytes, 3 for four.
                auto codePoint = (juce::uint32) (lead & (0x3f >> extra));

                for (int k = 1; k <= extra; ++k)
                {
                    const auto next = text[i + (size_t) k];

                    if ((next & 0xc0) != 0x80)
                        return false;

                    codePoint = (codePoint << 6) | (next & 0x3f);
                }

                // Example: C0 80 decodes to 0, below the two-byte minimum 0x80, so this overlong
                // zero is refused; F4 90 80 80 gives 0x110000, which is above the limit.
                if (codePoint < minimum || codePoint > 0x10ffff)
                    return false;

                i += (size_t) extra + 1;
            }

            return true;
        }

        bool startsWith (const char* text, const char* end, const char* prefix)
        {
            const auto length = std::strlen (prefix);
            // The length test comes first, so memcmp never reads past end.
            return (size_t) (end - text) >= length && std::memcmp (text, prefix, length) == 0;
        }

        /** The first position after the terminator, or nullptr when the text never has it. */
        const char* skipPast (const char* text, const char* end, const char* terminator)
        {
            const auto length = std::strlen (terminator);

            // Tries every start position while the terminator still fits; nullptr tells callers
            // the construct never closes.
            for (; (size_t) (end - text) >= length; ++text)
                if (std::memcmp (text, terminator, length) == 0)
                    return text + length;

            return nullptr;
        }

        /** The end of a tag (just past its '>'), stepping over quoted attribute values. */
        const char* skipTag (const char* text, const char* end, bool& selfClosing)
        {
            char quote = 0;
            char previous = 0;

            for (; text < end; ++text)
            {
                const auto c = *text;

                // Inside a quoted value, '>' and the other quote kind are plain characters; only
                // the matching quote ends it.
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    // Only the character just before '>' decides, so "<a/>" is self-closing while
                    // "<a x='/'>" is not, because its '>' follows a quote.
                    selfClosing = previous == '/';
                    return text + 1;
                }

                previous = c;
            }

            return nullptr;
        }

        /** Just past the XML declaration that may open the text (after white space), or the
            text itself when it has none; nullptr when it never closes. */
        const char* skipDeclaration (const char* text, const char* end)
        {
            const auto* p = text;

            while (p < end && juce::CharacterFunctions::isWhitespace (*p))
                ++p;

            // White space is skipped only to look for the declaration; without one, the original
            // pointer is returned unchanged.
            return startsWith (p, end, "<?xml") ? skipPast (p, end, "?>") : text;
        }

        juce::String checkStructure (const char* text, const char* end)
        {
            text = skipDeclaration (text, end);

            if (text == nullptr)
                return "it ends inside its XML declaration";

            // No other processing instruction, anywhere: JUCE's parser loops for ever on one
            // followed by text inside an element, and Tolo writes a '<' in a value as "&lt;".
            if (skipPast (text, end, "<?") != nullptr)
                return "it holds a processing instruction (\"<?\") after its declaration, which Tolo's files never have";

            // Counts open elements: a start tag that is not self-closing adds one and an end tag
            // takes one off; comments and CDATA are skipped whole, so a '<' inside them is not
            // counted.
            int depth = 0;

            while (text < end)
            {
                if (*text != '<')
                {
                    ++text;
                    continue;
                }

                if (startsWith (text, end, "<!--"))
                    text = skipPast (text, end, "-->");
                else if (startsWith (text, end, "<![CDATA["))
                    text = skipPast (text, end, "]]>");
                else if (startsWith (text, end, "<!"))
                    return "it holds a declaration (DOCTYPE or ENTITY), which Tolo's files never have";
                else if (startsWith (text, end, "</"))
                {
                    bool ignored = false;
                    text = skipTag (text, end, ignored);
                    --depth;
                }
                else
                {
                    bool selfClosing = false;
                    text = skipTag (text, end, selfClosing);

                    // Self-closing tags never add depth, so only a start tag that would open one
                    // level past maxDepth is refused.
                    if (! selfClosing && ++depth > maxDepth)
                        return "its elements nest deeper than " + juce::String (maxDepth) + " levels";
                }

                if (text == nullptr)
                    return "it ends inside a tag, comment or section";
            }

            return {};
        }
    }

    juce::String check (const char* utf8, size_t numBytes)
    {
        if (utf8 == nullptr || numBytes == 0)
            return "it is empty";

        if (numBytes > maxBytes)
            return "it is " + juce::String ((juce::int64) numBytes) + " bytes long; Tolo's documents are far smaller";

        // A zero byte is valid UTF-8, so this separate test is what keeps it out.
        if (std::memchr (utf8, 0, numBytes) != nullptr)
            return "it holds a zero byte";

        if (! isValidUtf8 (reinterpret_cast<const unsigned char*> (utf8), numBytes))
            return "it is not valid UTF-8 text";

        // The structural walk runs only on text already known to be well-formed UTF-8 within the
        // size limit.
        return checkStructure (utf8, utf8 + numBytes);
    }

    std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes, juce::String* refusal)
    {
        auto problem = check (utf8, numBytes);
        std::unique_ptr<juce::XmlElement> element;

        // XmlDocument runs only when check found nothing; its own parse error then becomes the
        // reason.
        if (problem.isEmpty())
        {
            // A document parsed from text has no file around it: nothing outside it is read.
            juce::XmlDocument document (juce::String::fromUTF8 (utf8, (int) numBytes));
            element = document.getDocumentElement();

            if (element == nullptr)
                problem = "it is not XML (" + document.getLastParseError() + ")";
        }

        // The reason is written even when empty, so on success the caller's string is cleared.
        if (refusal != nullptr)
            *refusal = problem;

        return element;
    }

    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes, juce::String* refusal)
    {
        const auto refuse = [refusal] (const juce::String& why) -> std::unique_ptr<juce::XmlElement>
        {
            if (refusal != nullptr)
                *refusal = why;

            return {};
        };

        // At least one byte beyond the header is needed, and the first four bytes, read
        // little-endian, must equal the magic.
        if (data == nullptr || numBytes <= binaryHeaderBytes
            || juce::ByteOrder::littleEndianInt (data) != binaryMagic)
            return refuse ("it is not a saved Tolo document");

        const auto* text = static_cast<const char*> (data) + binaryHeaderBytes;
        const auto declared = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
        // The length stored at offset 4 is used only up to the bytes actually given: a declared
        // 500 in a 100-byte block reads 92.
        auto length = std::min (declared, numBytes - binaryHeaderBytes);

        // The wrapper ends its text with a zero byte.
        if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
            length = (size_t) (zero - text);

        // Anything after the first zero byte is ignored, and parse sees only the text before it.
        return parse (text, length, refusal);
    }
}
