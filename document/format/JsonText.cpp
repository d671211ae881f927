#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quenbarrow
{

namespace
{
    // JUCE's number reader keeps at most 18 digits, counting the zeros right after "0.", and
    // returns zero for any written exponent below -308.
    constexpr int parserDigitLimit = 18;
    constexpr int parserLowestExponent = -308;

    char* writeZeros (char* w, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            *w++ = '0';
        return w;
    }

    char* writeExponent (char* w, int exponent) noexcept
    {
        *w++ = 'e';
        return std::to_chars (w, w + 8, exponent).ptr;
    }

    // The JSON value trees written here are at most a handful of levels deep (the document
    // format caps nesting), so plain recursion is safe.
    void writeValue (juce::OutputStream& out, const juce::var& value, int indent)
    {
        constexpr int indentStep = 2;

        if (value.isDouble())
        {
            char buffer[jsonNumberMaxLength];
            out.write (buffer, formatJsonDouble (static_cast<double> (value), buffer));
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{' << juce::newLine;
            auto& properties = object->getProperties();
            for (int i = 0; i < properties.size(); ++i)
            {
                out.writeRepeatedByte (' ', (size_t)(indent + indentStep));
                juce::JSON::writeToStream (out, properties.getName (i).toString());
                out << ": ";
                writeValue (out, properties.getValueAt (i), indent + indentStep);
                if (i < properties.size() - 1)
                    out << ',';
                out << juce::newLine;
            }
            out.writeRepeatedByte (' ', (size_t)indent);
            out << '}';
        }
        else if (auto* array = value.getArray())
        {
            out << '[';
            if (!array->isEmpty())
            {
                out << juce::newLine;
                for (int i = 0; i < array->size(); ++i)
                {
                    out.writeRepeatedByte (' ', (size_t)(indent + indentStep));
                    writeValue (out, array->getReference (i), indent + indentStep);
                    if (i < array->size() - 1)
                        out << ',';
                    out << juce::newLine;
                }
                out.writeRepeatedByte (' ', (size_t)indent);
            }
            out << ']';
        }
        else
        {
            juce::JSON::writeToStream (out, value);
        }
    }
} // namespace

std::size_t formatJsonDouble (double value, char* buffer) noexcept
{
    if (!std::isfinite (value))
    {
        std::memcpy (buffer, "null", 4);
        return 4;
    }

    // Shortest round-trip digits, as d.ddde±x.
    char scientific[40];
    const auto end =
        std::to_chars (scientific, scientific + sizeof (scientific), value, std::chars_format::scientific).ptr;

    const char* r = scientific;
    const bool negative = *r == '-';
    if (negative)
        ++r;

    char digits[24];
    int count = 0;
    for (; r < end && *r != 'e'; ++r)
        if (*r != '.')
            digits[count++] = *r;

    int exponent = 0;
    std::from_chars (r + 1 + (r[1] == '+' ? 1 : 0), end, exponent);

    char* w = buffer;
    if (negative)
        *w++ = '-';

    const int zerosAfterPoint = exponent < 0 ? -exponent - 1 : 0;

    if (exponent >= -5 && exponent <= 14 && zerosAfterPoint + count <= parserDigitLimit)
    {
        if (exponent >= 0)
        {
            const int integerDigits = exponent + 1;
            for (int i = 0; i < integerDigits; ++i)
                *w++ = i < count ? digits[i] : '0';
            *w++ = '.';
            if (count > integerDigits)
            {
                std::memcpy (w, digits + integerDigits, (size_t)(count - integerDigits));
                w += count - integerDigits;
            }
            else
            {
                *w++ = '0';
            }
        }
        else
        {
            *w++ = '0';
            *w++ = '.';
            w = writeZeros (w, zerosAfterPoint);
            std::memcpy (w, digits, (size_t)count);
            w += count;
        }
    }
    else if (exponent >= parserLowestExponent)
    {
        *w++ = digits[0];
        if (count > 1)
        {
            *w++ = '.';
            std::memcpy (w, digits + 1, (size_t)(count - 1));
            w += count - 1;
        }
        w = writeExponent (w, exponent);
    }
    else
    {
        // Below 1e-308 only subnormals remain, which have few digits: move the point instead.
        *w++ = '0';
        *w++ = '.';
        w = writeZeros (w, parserLowestExponent - 1 - exponent);
        std::memcpy (w, digits, (size_t)count);
        w += count;
        w = writeExponent (w, parserLowestExponent);
    }

    return (std::size_t) (w - buffer);
}

void writeJsonText (juce::OutputStream& out, const juce::var& value)
{
    writeValue (out, value, 0);
}

} // namespace quenbarrow
