#include "StateTextGuard.h"

#include <cstring>

namespace
{
// The reader descends into child elements recursively, about a quarter of a
// kilobyte of stack per level: a block of a few kilobytes nesting a few
// thousand elements would overflow a host thread's stack. Every level needs a
// '<' of its own, so a bound on their count bounds the depth.
constexpr int maxTagOpenings = 256;

// Nine digits always fit the reader's int exponent, ten may not.
constexpr int maxExponentDigits = 9;

constexpr char documentType[] = "<!DOCTYPE";
constexpr int documentTypeLength = static_cast<int> (sizeof (documentType)) - 1;

bool startsWith (const char* text, int length, int position, const char* prefix, int prefixLength)
{
    return length - position >= prefixLength && std::memcmp (text + position, prefix, static_cast<size_t> (prefixLength)) == 0;
}

bool isHexDigit (char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

namespace StateTextGuard
{
bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (storedLength <= 0)
        return true;

    const char* text = bytes + 8;
    const int available = juce::jmin (sizeInBytes - 8, storedLength);
    const auto length = static_cast<int> (::strnlen (text, static_cast<size_t> (available)));

    // The reader steps over a lead byte and the continuation bytes it
    // announces without looking at them: invalid UTF-8 at the end of the text
    // takes it past the end.
    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return false;

    int openings = 0;
    bool beforeFirstElement = true;
    int lastHexReference = -1;

    for (int i = 0; i < length; ++i)
    {
        if (text[i] == '&' && i + 2 < length && text[i + 1] == '#' && (text[i + 2] == 'x' || text[i + 2] == 'X'))
            lastHexReference = i;

        if (text[i] != '<')
            continue;

        if (++openings > maxTagOpenings)
            return false;

        // A processing instruction inside an element followed by text sends
        // the reader round for ever. Only the XML declaration at the start,
        // which older versions of the state carried, is taken.
        const bool instruction = i + 1 < length && text[i + 1] == '?';
        if (instruction && ! beforeFirstElement)
            return false;
        beforeFirstElement = beforeFirstElement && instruction;

        // The reader expands a document type's entities by a loop that can
        // run for ever; a saved state declares none.
        if (startsWith (text, length, i, documentType, documentTypeLength))
            return false;
    }

    // A hexadecimal character reference that runs into the end of the text
    // makes the reader step over the terminator.
    if (lastHexReference >= 0)
    {
        int i = lastHexReference + 3;
        while (i < length && isHexDigit (text[i]))
            ++i;

        if (i == length)
            return false;
    }

    return true;
}

bool hasOversizedExponent (const juce::String& number)
{
    // The reader's own steps: whitespace, a sign, digits with at most one
    // point, then the exponent.
    auto p = number.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    bool point = false;
    while (p.isDigit() || (! point && *p == '.'))
    {
        point = point || *p == '.';
        ++p;
    }

    if (*p != 'e' && *p != 'E')
        return false;

    ++p;
    if (*p == '-' || *p == '+')
        ++p;

    while (*p == '0')
        ++p;

    int digits = 0;
    while (p.isDigit())
    {
        ++digits;
        ++p;
    }

    return digits > maxExponentDigits;
}
} // namespace StateTextGuard
