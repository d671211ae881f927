#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace quenbarrow
{

/** Writes a double as JSON number text that JUCE's JSON parser reads back as the very same
    double: the shortest digits that round-trip, spelled so that the parser's 18-digit buffer
    and exponent range never cut them short. Integral values keep a ".0" so that they read back
    as doubles; a value that is not finite becomes null, as JUCE writes it. Returns the number
    of characters written; the buffer needs room for jsonNumberMaxLength characters. */
std::size_t formatJsonDouble (double value, char* buffer) noexcept;

inline constexpr std::size_t jsonNumberMaxLength = 48;

/** Writes JSON text one value at a time, in JUCE's multi-line layout: two-space indents, CRLF
    line ends, "key": value, empty arrays as [], doubles through formatJsonDouble and strings
    escaped as JUCE escapes them. Inside an object every value follows a key. The text goes
    at the end of a string, which the writer trims to what it wrote when it is destroyed. */
class JsonTextWriter
{
public:
    explicit JsonTextWriter (std::string& destination);

    /** A writer for the elements of the array `within` is in, as if `elementsBefore` elements
        had been written already, appending to another string. Several of them can write
        slices of one long array at the same time. */
    JsonTextWriter (std::string& destination, const JsonTextWriter& within, std::size_t elementsBefore);

    ~JsonTextWriter();
    JsonTextWriter (const JsonTextWriter&) = delete;
    JsonTextWriter& operator= (const JsonTextWriter&) = delete;

    /** Goes on writing at the end of another string. */
    void writeTo (std::string& destination);

    void beginObject() { open (true); }
    void beginArray() { open (false); }
    void end();

    void key (const juce::Identifier& name);
    void key (const juce::String& name);

    void string (const juce::String& text);
    void string (const char* text);
    void number (double value);
    void integer (juce::int64 value);
    void boolean (bool value);
    void null();

    /** Counts elements that continuations wrote, so that the array closes correctly. */
    void elementsWrittenElsewhere (std::size_t count) { levels.back().count += count; }

private:
    struct Level
    {
        bool isObject;
        std::size_t count;
    };

    void open (bool isObject);
    void startValue();
    void startLine();
    void appendString (const char* text);
    void appendIndent (std::size_t spaces);
    void finish();

    /** Room for count more bytes at the write position. */
    char* space (std::size_t count)
    {
        if (used + count > out->size())
            out->resize (std::max (2 * out->size(), used + count + 65536));
        return out->data() + used;
    }

    void append (const char* data, std::size_t size)
    {
        std::memcpy (space (size), data, size);
        used += size;
    }

    template <std::size_t size> void append (const char (&literal)[size]) { append (literal, size - 1); }

    void append (char c)
    {
        *space (1) = c;
        ++used;
    }

    std::string* out;
    std::size_t used;
    std::vector<Level> levels;
};

/** A value tree (objects, arrays, strings, integers, booleans, doubles, null) as JSON text. */
void writeJsonText (JsonTextWriter& writer, const juce::var& value);

} // namespace quenbarrow
