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

using Wide = unsigned __int128;

struct PowersOfTen
{
    Wide values[21]{};

    constexpr PowersOfTen()
    {
        values[0] = 1;
        for (int i = 1; i < 21; ++i)
            values[i] = values[i - 1] * 10u;
    }
};

constexpr PowersOfTen powersOfTen;

int writeDigits (char* text, juce::uint64 value)
{
    char reversed[24];
    int count = 0;
    do
    {
        reversed[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        text[i] = reversed[count - 1 - i];
    return count;
}

/** The stream's fixed notation with the given decimals, trailing zeros trimmed, for a float
    widened to double: exact integer arithmetic on its 24-bit mantissa instead of a general
    double printer. Rounds to nearest, ties to even, as the C library's printf does.
*/
int writeFloatFixed (char* text, float value, int decimals)
{
    int exponent = 0;
    const auto fraction = std::frexp (std::abs (value), &exponent);
    const auto mantissa = (juce::uint64)std::ldexp (fraction, 24);
    const int shift = 24 - exponent; // 4 to 40 within the fixed range

    const Wide scaled = (Wide)mantissa * powersOfTen.values[decimals];
    auto quotient = (juce::uint64) (scaled >> shift);
    const Wide remainder = scaled - ((Wide)quotient << shift);
    const Wide half = (Wide)1 << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1u) != 0))
        ++quotient;

    // Fewer than 18 significant digits by the choice of decimals, so 64 bits hold them.
    juce::uint64 whole = 0, part = quotient; // 20 decimals only below 0.0001
    if (decimals < 20)
    {
        const auto unit = (juce::uint64)powersOfTen.values[decimals];
        whole = quotient / unit;
        part = quotient - whole * unit;
    }

    int length = 0;
    if (value < 0.0f)
        text[length++] = '-';
    length += writeDigits (text + length, whole);
    text[length++] = '.';

    // The decimals with their leading zeros, then the trailing zeros go but one digit stays.
    char digits[24];
    for (int i = decimals - 1; i >= 0; --i)
    {
        digits[i] = (char)('0' + part % 10);
        part /= 10;
    }
    int kept = decimals;
    while (kept > 1 && digits[kept - 1] == '0')
        --kept;
    for (int i = 0; i < kept; ++i)
        text[length++] = digits[i];
    return length;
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
        auto whole = (int)value;
        int length = 0;
        if (whole < 0)
        {
            buffer[length++] = '-';
            whole = -whole;
        }
        length += writeDigits (buffer + length, (juce::uint64)whole);
        buffer[length++] = '.';
        buffer[length++] = '0';
        return fromBuffer (buffer, length);
    }

    if ((double)(float)value == value)
        return fromBuffer (buffer, writeFloatFixed (buffer, (float)value, decimalsFor (magnitude)));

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
    // One sign may lead, as for the C library's atoi behind getIntAttribute.
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative || *p == '+')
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
