#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace quenbarrow
{

/** Writes a double as JSON number text that JUCE's JSON parser reads back as the very same
    double: the shortest digits that round-trip, spelled so that the parser's 18-digit buffer
    and exponent range never cut them short. Integral values keep a ".0" so that they read back
    as doubles; a value that is not finite becomes null, as JUCE writes it. Returns the number
    of characters written; the buffer needs room for jsonNumberMaxLength characters. */
std::size_t formatJsonDouble (double value, char* buffer) noexcept;

inline constexpr std::size_t jsonNumberMaxLength = 48;

/** Renders a value tree in JUCE's multi-line JSON layout (two-space indents, CRLF line ends,
    keys in the order they were set), with every double written by formatJsonDouble. The tree
    may hold objects, arrays, strings, integers, booleans, doubles and null. */
void writeJsonText (juce::OutputStream& out, const juce::var& value);

} // namespace quenbarrow
