/*
 * Turns doubles and value trees into JSON text in JUCE's multi-line layout, appending straight
 * into a std::string. formatJsonDouble takes the shortest round-trip digits from std::to_chars and
 * respells them so that JUCE's number reader keeps every digit. JsonTextWriter keeps a stack of
 * open objects and arrays, each with a count of values written so far, and uses it to place
 * commas, line breaks and indents. The writer grows its string ahead of the write position and
 * trims it back to the used length when it finishes, switches string or is destroyed.
 * writeJsonText walks a juce::var recursively through the writer's calls.
 */
#include "JsonText.h"

#include <array>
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

    // Returns the position after the zeros; a count of zero or less writes nothing.
    char* writeZeros (char* w, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            *w++ = '0';
        return w;
    }

    char* writeExponent (char* w, int exponent) noexcept
    {
        *w++ = 'e';
        // A double's exponent is at most a minus sign and three digits, and to_chars writes no
        // '+', so eight bytes are enough.
        return std::to_chars (w, w + 8, exponent).ptr;
    }

} // namespace

std::size_t formatJsonDouble (double value, char* buffer) noexcept
{
    // NaN and the infinities have no JSON spelling.
    if (! std::isfinite (value))
    {
        std::memcpy (buffer, "null", 4);
        return 4;
    }

    // Shortest round-trip digits, as d.ddde±x.
    char scientific[40];
    // With no precision given, to_chars gives the shortest digits that read back exactly, for
    // example 123.45 as "1.2345e+02".
    const auto end =
        std::to_chars (scientific, scientific + sizeof (scientific), value, std::chars_format::scientific).ptr;

    const char* r = scientific;
    const bool negative = *r == '-';
    if (negative)
        ++r;

    char digits[24];
    int count = 0;
    // Collects the digits without the point, stopping at the 'e': "1.2345e+02" gives 12345 with
    // count 5.
    for (; r < end && *r != 'e'; ++r)
        if (*r != '.')
            digits[count++] = *r;

    int exponent = 0;
    // Skips the 'e' and any '+', which std::from_chars does not accept, so "+02" reads as 2 and
    // "-05" as -5.
    std::from_chars (r + 1 + (r[1] == '+' ? 1 : 0), end, exponent);

    char* w = buffer;
    if (negative)
        *w++ = '-';

    // The zeros between "0." and the first digit: exponent -3, as in 0.001, needs two.
    const int zerosAfterPoint = exponent < 0 ? -exponent - 1 : 0;

    // Plain notation is used only for exponents -5 to 14, and only when the zeros after the point
    // plus the digits fit the reader's limit; exponent -5 with 17 digits needs 4 + 17 = 21 and
    // takes the exponent form.
    if (exponent >= -5 && exponent <= 14 && zerosAfterPoint + count <= parserDigitLimit)
    {
        if (exponent >= 0)
        {
            // 123.45 has exponent 2, so it writes "123" and then ".45"; 1.5e14 writes its two
            // digits, pads with 13 zeros and adds ".0", so an integral value still reads back as a
            // double.
            const int integerDigits = exponent + 1;
            for (int i = 0; i < integerDigits; ++i)
                *w++ = i < count ? digits[i] : '0';
            *w++ = '.';
            if (count > integerDigits)
            {
                std::memcpy (w, digits + integerDigits, (size_t) (count - integerDigits));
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
            std::memcpy (w, digits, (size_t) count);
            w += count;
        }
    }
    else if (exponent >= parserLowestExponent)
    {
        *w++ = digits[0];
        // The exponent form is d.ddde±x, and a single digit gets no point: 1e-6 is written "1e-6".
        if (count > 1)
        {
            *w++ = '.';
            std::memcpy (w, digits + 1, (size_t) (count - 1));
            w += count - 1;
        }
        w = writeExponent (w, exponent);
    }
    else
    {
        // Below 1e-308 only subnormals remain, which have few digits: move the point instead.
        *w++ = '0';
        *w++ = '.';
        // Shifts the digits right so that the written exponent stays at -308, the lowest the
        // reader keeps: 5e-324 has exponent -324, so 15 zeros follow "0.", then the 5, then
        // "e-308", which is the same value.
        w = writeZeros (w, parserLowestExponent - 1 - exponent);
        std::memcpy (w, digits, (size_t) count);
        w += count;
        w = writeExponent (w, parserLowestExponent);
    }

    // The caller reserves jsonNumberMaxLength bytes; only this many of them hold text.
    return (std::size_t) (w - buffer);
}

//==============================================================================
JsonTextWriter::JsonTextWriter (std::string& destination) : out (&destination), used (destination.size()) {}

// Copies the enclosing writer's open levels so that indents match, and presets the innermost count
// so that the first element starts with a comma when elementsBefore is above zero; the slice's
// text can then be joined after the text of the elements before it.
JsonTextWriter::JsonTextWriter (std::string& destination, const JsonTextWriter& within, std::size_t elementsBefore)
    : out (&destination), used (destination.size()), levels (within.levels)
{
    // within must have an open level, since back() is taken without a check.
    levels.back().count = elementsBefore;
}

JsonTextWriter::~JsonTextWriter()
{
    finish();
}

void JsonTextWriter::finish()
{
    // space() may have grown the string past what was written; cutting back to used leaves exactly
    // the text.
    out->resize (used);
}

void JsonTextWriter::writeTo (std::string& destination)
{
    // Trims the old string before leaving it; the open levels carry over, so writing goes on at
    // the same nesting.
    finish();
    out = &destination;
    used = destination.size();
}

void JsonTextWriter::appendIndent (std::size_t spaces)
{
    static constexpr char blanks[] = "                                                                ";
    // Writes the spaces in chunks of the literal's length until fewer remain, so any depth can be
    // indented.
    for (; spaces > sizeof (blanks) - 1; spaces -= sizeof (blanks) - 1)
        append (blanks, sizeof (blanks) - 1);
    append (blanks, spaces);
}

void JsonTextWriter::open (bool isObject)
{
    // A value inside an array first gets its own line; at top level nothing comes before it.
    startValue();
    if (isObject)
        append ("{\r\n");
    else
        append ('[');
    // A new level starts with no values, which startLine and end read.
    levels.push_back ({ isObject, 0 });
}

void JsonTextWriter::end()
{
    // Copied before the pop, so that the closing indent uses the parent's depth.
    const auto level = levels.back();
    levels.pop_back();
    if (level.isObject)
    {
        // An object with values ends its last line first; an empty one already broke its line
        // after "{", so it closes as "{", a line break, the indent and "}".
        if (level.count > 0)
            append ("\r\n");
        appendIndent (2 * levels.size());
        append ('}');
    }
    else
    {
        // An empty array closes at once as "[]"; one with elements puts "]" on a line of its own
        // at the parent's indent.
        if (level.count > 0)
        {
            append ("\r\n");
            appendIndent (2 * levels.size());
        }
        append (']');
    }
}

void JsonTextWriter::startLine()
{
    auto& level = levels.back();
    // Each value after the first gets a comma; the first object key needs no line break because
    // "{\r\n" already ended the line, while the first array element needs one after '['.
    if (level.count > 0)
        append (",\r\n");
    else if (! level.isObject)
        append ("\r\n"); // an object's opening line already ended
    ++level.count;
    // Two spaces per open level: beginObject, key "a", integer 1, end writes "{", CRLF, two
    // spaces, "a": 1, CRLF and "}".
    appendIndent (2 * levels.size());
}

void JsonTextWriter::startValue()
{
    // Array elements start a line of their own; object values follow their key.
    if (! levels.empty() && ! levels.back().isObject)
        startLine();
}

void JsonTextWriter::key (const juce::Identifier& name)
{
    // The key starts the line and counts as the object's value, so the value that follows does not
    // start another line; startValue skips objects for that reason.
    startLine();
    appendString (name.getCharPointer().getAddress());
    append (": ");
}

void JsonTextWriter::key (const juce::String& name)
{
    startLine();
    appendString (name.toRawUTF8());
    append (": ");
}

void JsonTextWriter::string (const juce::String& text)
{
    startValue();
    appendString (text.toRawUTF8());
}

void JsonTextWriter::string (const char* text)
{
    startValue();
    appendString (text);
}

void JsonTextWriter::appendString (const char* text)
{
    // Escaped as JUCE escapes: quotes, backslashes and control characters; the rest as UTF-8.
    static const auto needsEscape = []
    {
        // Marks bytes 0 to 0x1F plus the quote and backslash; bytes from 0x80 up pass through
        // unchanged, keeping UTF-8 sequences whole.
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c)
            table[(std::size_t) c] = true;
        table['"'] = table['\\'] = true;
        return table;
    }();

    append ('"');
    for (;;)
    {
        auto* run = text;
        // The terminating zero is marked too, so the scan stops at the end of the text without
        // needing a length.
        while (! needsEscape[(unsigned char) *text])
            ++text;
        // Copies each run of unescaped bytes in one call.
        append (run, (std::size_t) (text - run));

        const auto c = (unsigned char) *text++;
        switch (c)
        {
            // The terminator closes the string and ends the loop.
            case 0:
                append ('"');
                return;
            case '"':
                append ("\\\"");
                break;
            case '\\':
                append ("\\\\");
                break;
            case '\b':
                append ("\\b");
                break;
            case '\f':
                append ("\\f");
                break;
            case '\t':
                append ("\\t");
                break;
            case '\r':
                append ("\\r");
                break;
            case '\n':
                append ("\\n");
                break;
            default:
            {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 15] };
                append (escaped, sizeof (escaped));
                break;
            }
        }
    }
}

void JsonTextWriter::number (double value)
{
    startValue();
    // Reserves the maximum length and advances only by what formatJsonDouble wrote; the spare
    // bytes are overwritten later or trimmed by finish.
    used += formatJsonDouble (value, space (jsonNumberMaxLength));
}

void JsonTextWriter::integer (juce::int64 value)
{
    startValue();
    // 24 bytes hold any int64: the longest, the minimum, takes 20 characters with its sign.
    auto* start = space (24);
    used += (std::size_t) (std::to_chars (start, start + 24, value).ptr - start);
}

void JsonTextWriter::boolean (bool value)
{
    startValue();
    if (value)
        append ("true");
    else
        append ("false");
}

void JsonTextWriter::null()
{
    startValue();
    append ("null");
}

//==============================================================================
void writeJsonText (JsonTextWriter& writer, const juce::var& value)
{
    // Value trees written here are a handful of levels deep, so plain recursion is safe.
    if (value.isDouble())
        writer.number (static_cast<double> (value));
    else if (value.isInt() || value.isInt64())
        writer.integer (static_cast<juce::int64> (value));
    else if (value.isBool())
        writer.boolean (static_cast<bool> (value));
    else if (value.isString())
        writer.string (value.toString());
    else if (auto* object = value.getDynamicObject())
    {
        // Properties are written in the order the DynamicObject holds them; the checks above take
        // doubles before integers and strings before containers, and a var that matches none of
        // them, such as a void one, becomes null.
        writer.beginObject();
        for (auto& property : object->getProperties())
        {
            writer.key (property.name);
            writeJsonText (writer, property.value);
        }
        // Closes the level that beginObject opened, so the level stack is balanced again when the
        // recursion returns.
        writer.end();
    }
    else if (auto* array = value.getArray())
    {
        writer.beginArray();
        for (auto& element : *array)
            writeJsonText (writer, element);
        writer.end();
    }
    else
        writer.null();
}

} // namespace quenbarrow
