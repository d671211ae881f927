#include "XmlNumberText.h"

#include <charconv>
#include <cmath>

namespace
{
constexpr int bufferSize = 64;

/** Trailing zeros of the fraction go, one digit after the point stays; the exponent loses its
    plus sign and leading zeros, and goes entirely when it is zero. JUCE shortens its texts
    the same way.
*/
int shorten (char* text, int length)
{
    int mantissaEnd = length;
    for (int i = 0; i < length; ++i)
        if (text[i] == 'e')
            mantissaEnd = i;

    char exponent[8];
    int exponentLength = 0;
    if (mantissaEnd < length)
    {
        int i = mantissaEnd + 1;
        const bool negative = text[i] == '-';
        if (negative || text[i] == '+')
            ++i;
        while (i < length && text[i] == '0')
            ++i;
        if (i < length)
        {
            exponent[exponentLength++] = 'e';
            if (negative)
                exponent[exponentLength++] = '-';
            while (i < length && exponentLength < (int)sizeof (exponent))
                exponent[exponentLength++] = text[i++];
        }
    }

    int dot = -1;
    for (int i = 0; i < mantissaEnd; ++i)
        if (text[i] == '.')
            dot = i;

    int end = mantissaEnd;
    if (dot >= 0)
        while (end > dot + 2 && text[end - 1] == '0')
            --end;

    for (int i = 0; i < exponentLength; ++i)
        text[end++] = exponent[i];
    return end;
}

int decimalsFor (double magnitude)
{
    if (magnitude < 1.0)
    {
        if (magnitude >= 1.0e-3)
        {
            if (magnitude >= 1.0e-1)
                return 16;
            if (magnitude >= 1.0e-2)
                return 17;
            return 18;
        }
        if (magnitude >= 1.0e-4)
            return 19;
        return 20;
    }
    if (magnitude < 1.0e3)
    {
        if (magnitude < 1.0e1)
            return 15;
        if (magnitude < 1.0e2)
            return 14;
        return 13;
    }
    if (magnitude < 1.0e4)
        return 12;
    if (magnitude < 1.0e5)
        return 11;
    return 10;
}

juce::String fromBuffer (const char* text, int length)
{
    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length));
}
} // namespace

juce::String xmlNumberText (double value)
{
    if (std::isnan (value))
        return "nan";
    if (std::isinf (value))
        return value > 0.0 ? "inf" : "-inf";

    char buffer[bufferSize];
    const auto magnitude = std::abs (value);

    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
    {
        const auto result = std::to_chars (buffer, buffer + bufferSize, value, std::chars_format::scientific, 15);
        return fromBuffer (buffer, shorten (buffer, (int)(result.ptr - buffer)));
    }

    if ((double)(int)value == value)
    {
        const auto result = std::to_chars (buffer, buffer + bufferSize, value, std::chars_format::fixed, 1);
        return fromBuffer (buffer, (int)(result.ptr - buffer));
    }

    const auto result =
        std::to_chars (buffer, buffer + bufferSize, value, std::chars_format::fixed, decimalsFor (magnitude));
    return fromBuffer (buffer, shorten (buffer, (int)(result.ptr - buffer)));
}

double readXmlNumber (const juce::String& text)
{
    const auto* begin = text.toRawUTF8();
    const auto* end = begin + text.getNumBytesAsUTF8();
    double value = 0.0;
    const auto result = std::from_chars (begin, end, value);
    if (result.ec == std::errc())
        return value;
    // White space, a plus sign, out-of-range values and everything else JUCE has its own
    // answer for.
    return text.getDoubleValue();
}

int readXmlInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    juce::uint32 value = 0;
    for (;;)
    {
        const auto c = p.getAndAdvance();
        if (c < '0' || c > '9')
            break;
        value = value * 10u + (juce::uint32) (c - '0');
    }
    if (negative)
        value = 0u - value;
    return (int)value;
}
