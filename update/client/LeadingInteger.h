#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace osl::detail
{

/** juce::String::getLargeIntValue's reading (white space, an optional minus, digits, wrapping
    at 64 bits) without its signed negation, which is undefined for the lowest value. */
inline juce::int64 leadingInteger (const juce::String& text)
{
    auto s = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *s == '-';
    if (negative)
        ++s;
    std::uint64_t value = 0;
    for (auto c = *s; c >= '0' && c <= '9'; c = *++s)
        value = value * 10u + (std::uint64_t) (c - '0');
    return (juce::int64) (negative ? 0u - value : value);
}

} // namespace osl::detail
