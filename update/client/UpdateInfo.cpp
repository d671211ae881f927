/*
 * Compares release version strings and gives UpdateInfo its validity test. parseVersion splits a
 * version at the first '-' into dotted numbers and a label, and compareVersions compares the
 * numbers one by one, treating a missing piece as 0, before it ranks the labels. isNewerVersion
 * adds the rules for blank versions on either side.
 */
#include "UpdateInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace osl
{

namespace
{
    struct ParsedVersion
    {
        std::vector<std::int32_t> numbers;
        juce::String label;
    };

    /** The piece's leading decimal digits as a 32-bit number that wraps, computed unsigned so
        that an endless piece is no undefined behaviour. */
    std::int32_t leadingNumber (const juce::String& piece)
    {
        auto text = piece.getCharPointer().findEndOfWhitespace();
        std::uint32_t value = 0;
        // Stops at the first non-digit, so "3rc" gives 3 and "x" gives 0.
        for (auto c = *text; c >= '0' && c <= '9'; c = *++text)
            value = value * 10u + (std::uint32_t) (c - '0');
        return (std::int32_t)value;
    }

    ParsedVersion parseVersion (const juce::String& text)
    {
        const auto trimmed = text.trim();
        // Only the first dash splits: "1.10.0-beta-2" gives numbers 1, 10, 0 and the label
        // "beta-2".
        const auto dash = trimmed.indexOfChar ('-');
        ParsedVersion parsed;
        const auto core = dash < 0 ? trimmed : trimmed.substring (0, dash);
        if (dash >= 0)
            parsed.label = trimmed.substring (dash + 1);

        for (const auto& piece : juce::StringArray::fromTokens (core, ".", {}))
            if (piece.trim().isNotEmpty())
                parsed.numbers.push_back (leadingNumber (piece));
        return parsed;
    }
} // namespace

bool UpdateInfo::isValid() const
{
    return error.isEmpty() && version.isNotEmpty();
}

bool UpdateValidator::approve (const UpdateInfo&)
{
    // By default every release is approved.
    return true;
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto left = parseVersion (a), right = parseVersion (b);
    const auto count = std::max (left.numbers.size(), right.numbers.size());
    for (size_t i = 0; i < count; ++i)
    {
        // The shorter list is padded with zeros, so "1.2" and "1.2.0" compare equal.
        const auto x = i < left.numbers.size() ? left.numbers[i] : 0;
        const auto y = i < right.numbers.size() ? right.numbers[i] : 0;
        if (x != y)
            return x > y ? 1 : -1;
    }

    if (left.label.isEmpty() || right.label.isEmpty())
        return left.label.isEmpty() ? (right.label.isEmpty() ? 0 : 1) : -1;
    // Byte order, not number order: "rc10" ranks below "rc2".
    return std::strcmp (left.label.toRawUTF8(), right.label.toRawUTF8());
}

bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    // A blank candidate is never newer, even when b is also blank.
    if (a.trim().isEmpty())
        return false;
    if (b.trim().isEmpty())
        return true;
    return compareVersions (a, b) > 0;
}

} // namespace osl
