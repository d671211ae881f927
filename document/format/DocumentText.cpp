#include "DocumentText.h"

#include "DocumentFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quenbarrow
{

namespace
{
    inline bool isDigit (unsigned char c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    inline bool isJsonWhitespace (unsigned char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    /** Characters that may go on a number: one that directly follows a complete number token
        means the token was not a number as a whole. */
    inline bool continuesNumber (unsigned char c) noexcept
    {
        return isDigit (c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    }

    /** Whether the string opening at this double quote is a member name: inside an object,
        right after its opening brace or a comma. Every byte of a longer UTF-8 sequence counts
        as whitespace here, as the parser may take such a character for a space. */
    bool opensMemberName (const unsigned char* s, std::size_t quote, unsigned char innermost) noexcept
    {
        if (innermost != '{')
            return false;
        auto i = quote;
        while (i > 0 && (isJsonWhitespace (s[i - 1]) || s[i - 1] == '\v' || s[i - 1] == '\f' || s[i - 1] >= 0x80))
            --i;
        return i > 0 && (s[i - 1] == '{' || s[i - 1] == ',');
    }

    namespace syntaxMessages
    {
        // The words of JUCE's parser for the same faults.
        constexpr const char* number = "Syntax error in number";
        constexpr const char* memberName = "Invalid property name";
    } // namespace syntaxMessages

    // A number token as JUCE's parser reads it: integer digits, optionally a point and more
    // digits, optionally an exponent (which only counts when it has digits).
    struct NumberToken
    {
        std::size_t integerBegin, integerEnd;
        std::size_t fractionBegin, fractionEnd;
        std::size_t exponentDigitsBegin, exponentDigitsEnd;
        bool negativeExponent;
        std::size_t end;
    };

    NumberToken readNumberToken (const unsigned char* s, std::size_t size, std::size_t i) noexcept
    {
        NumberToken token{};
        token.integerBegin = i;
        while (i < size && isDigit (s[i]))
            ++i;
        token.integerEnd = i;
        token.fractionBegin = token.fractionEnd = i;
        if (i < size && s[i] == '.')
        {
            token.fractionBegin = ++i;
            while (i < size && isDigit (s[i]))
                ++i;
            token.fractionEnd = i;
        }
        token.exponentDigitsBegin = token.exponentDigitsEnd = i;
        if (i < size && (s[i] == 'e' || s[i] == 'E'))
        {
            auto j = i + 1;
            bool negative = false;
            if (j < size && (s[j] == '+' || s[j] == '-'))
                negative = s[j++] == '-';
            const auto digitsBegin = j;
            while (j < size && isDigit (s[j]))
                ++j;
            if (j > digitsBegin)
            {
                token.exponentDigitsBegin = digitsBegin;
                token.exponentDigitsEnd = j;
                token.negativeExponent = negative;
                i = j;
            }
        }
        token.end = i;
        return token;
    }

    /** The position of the next double quote or backslash from i on, or size. */
    std::size_t skipStringContent (const unsigned char* s, std::size_t i, std::size_t size) noexcept
    {
#if defined(__SSE2__)
        const auto quote = _mm_set1_epi8 ('"'), backslash = _mm_set1_epi8 ('\\');
        for (; i + 16 <= size; i += 16)
        {
            const auto block = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (s + i));
            const auto hits =
                _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpeq_epi8 (block, quote), _mm_cmpeq_epi8 (block, backslash)));
            if (hits != 0)
                return i + (std::size_t)__builtin_ctz ((unsigned)hits);
        }
#endif
        while (i < size && s[i] != '"' && s[i] != '\\')
            ++i;
        return i;
    }

    std::size_t skipZeros (const unsigned char* s, std::size_t begin, std::size_t end) noexcept
    {
        while (begin < end && s[begin] == '0')
            ++begin;
        return begin;
    }

    bool overflowsParser (const unsigned char* s, const NumberToken& token) noexcept
    {
        // The parser accumulates the integer digits in an int64 and the exponent in an int.
        static constexpr char int64Max[] = "9223372036854775807";
        const auto integer = skipZeros (s, token.integerBegin, token.integerEnd);
        const auto integerDigits = token.integerEnd - integer;
        if (integerDigits > 19 || (integerDigits == 19 && std::memcmp (s + integer, int64Max, 19) > 0))
            return true;

        const auto exponent = skipZeros (s, token.exponentDigitsBegin, token.exponentDigitsEnd);
        return token.exponentDigitsEnd - exponent > 9;
    }

    void appendRespelled (std::string& out, const unsigned char* s, const NumberToken& token)
    {
        constexpr std::int64_t exponentLimit = 999999; // far beyond any double either way

        std::int64_t exponent = 0;
        const auto exponentBegin = skipZeros (s, token.exponentDigitsBegin, token.exponentDigitsEnd);
        if (token.exponentDigitsEnd - exponentBegin > 9)
            exponent = 1000000000;
        else
            for (auto i = exponentBegin; i < token.exponentDigitsEnd; ++i)
                exponent = exponent * 10 + (s[i] - '0');
        if (token.negativeExponent)
            exponent = -exponent;

        std::string digits;
        const auto integer = skipZeros (s, token.integerBegin, token.integerEnd);
        if (integer < token.integerEnd)
        {
            digits.assign (s + integer, s + token.integerEnd);
            exponent += (std::int64_t) (token.integerEnd - integer) - 1;
            digits.append (s + token.fractionBegin, s + token.fractionEnd);
        }
        else
        {
            const auto fraction = skipZeros (s, token.fractionBegin, token.fractionEnd);
            if (fraction == token.fractionEnd)
            {
                out += "0.0";
                return;
            }
            digits.assign (s + fraction, s + token.fractionEnd);
            exponent -= (std::int64_t) (fraction - token.fractionBegin) + 1;
        }

        exponent = std::clamp (exponent, -exponentLimit, exponentLimit);
        out += (char)digits[0];
        out += '.';
        if (digits.size() > 1)
            out.append (digits, 1, std::string::npos);
        else
            out += '0';
        out += 'e';
        out += std::to_string (exponent);
    }
} // namespace

bool isWellFormedUtf8 (const char* bytes, std::size_t size) noexcept
{
    auto* s = reinterpret_cast<const unsigned char*> (bytes);
    std::size_t i = 0;
    while (i < size)
    {
        // Plain ASCII without NUL, eight bytes at a time.
        while (i + 8 <= size)
        {
            std::uint64_t word;
            std::memcpy (&word, s + i, 8);
            const auto hasZeroByte = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
            if (((word & 0x8080808080808080ull) | hasZeroByte) != 0)
                break;
            i += 8;
        }
        if (i >= size)
            break;

        const auto lead = s[i];
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t continuation = 0;
        unsigned char lowest = 0x80, highest = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            continuation = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            continuation = 2;
            if (lead == 0xe0)
                lowest = 0xa0; // overlong
            if (lead == 0xed)
                highest = 0x9f; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            continuation = 3;
            if (lead == 0xf0)
                lowest = 0x90; // overlong
            if (lead == 0xf4)
                highest = 0x8f; // above U+10FFFF
        }
        else
            return false;

        if (size - i - 1 < continuation)
            return false;
        if (s[i + 1] < lowest || s[i + 1] > highest)
            return false;
        for (std::size_t k = 2; k <= continuation; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
        i += 1 + continuation;
    }
    return true;
}

static_assert (documentFormat::maxNesting == 8, "scanFlatJson's default nesting limit is the format's");

FlatJsonScan scanFlatJson (const char* bytes, std::size_t size, int maxNesting)
{
    // Every character that matters here is ASCII, and in well-formed UTF-8 no byte of a
    // longer sequence looks like one, so walking bytes is walking code points.
    auto* s = reinterpret_cast<const unsigned char*> (bytes);
    FlatJsonScan scan;

    // Before the top-level object only whitespace may come, and after it likewise.
    std::size_t i = 0;
    while (i < size && isJsonWhitespace (s[i]))
        ++i;
    if (i == size || s[i] != '{' || maxNesting < 1)
        return scan;

    // Bytes that need a look between the braces; everything else (letters, commas, colons,
    // points, whitespace, other code points) is skipped.
    static const auto matters = []
    {
        std::array<bool, 256> table{};
        for (auto c : "\"{}[]'-0123456789")
            table[(unsigned char)c] = c != 0;
        return table;
    }();

    std::vector<unsigned char> open ((std::size_t) maxNesting);
    open[0] = '{';
    int depth = 1;

    auto noteSyntaxError = [&scan] (std::size_t offset, const char* message)
    {
        if (!scan.syntaxError.has_value())
            scan.syntaxError = FlatJsonScan::SyntaxError{ offset, message };
    };

    for (++i; i < size && depth > 0; ++i)
    {
        // Indentation makes up much of a document: skip spaces eight at a time.
        while (i + 8 <= size)
        {
            std::uint64_t word;
            std::memcpy (&word, s + i, 8);
            if (word != 0x2020202020202020ull)
                break;
            i += 8;
        }
        if (i >= size)
            break;

        const auto c = s[i];
        if (!matters[c])
            continue;

        switch (c)
        {
            case '"':
            {
                const auto quote = i;
                for (++i;; i += 2) // past a backslash and the code point it escapes
                {
                    i = skipStringContent (s, i, size);
                    if (i >= size || s[i] == '"')
                        break;
                }
                if (i >= size)
                    return scan; // the string never ends
                if (i == quote + 1 && opensMemberName (s, quote, open[depth - 1]))
                    noteSyntaxError (i, syntaxMessages::memberName);
                break;
            }

            case '{':
            case '[':
                if (depth == maxNesting)
                    return scan;
                open[depth++] = c;
                break;

            case '}':
            case ']':
                if (open[depth - 1] != (c == '}' ? '{' : '['))
                    return scan;
                --depth;
                break;

            case '\'':
                return scan;

            case '-':
                if (i + 1 >= size || !isDigit (s[i + 1]))
                    return scan;
                ++i;
                [[fallthrough]];

            default: // a digit
            {
                // The token must be one number as a whole: after its last character the parser
                // would read no further, and a respelling would leave the rest behind.
                const auto token = readNumberToken (s, size, i);
                if (token.end < size && continuesNumber (s[token.end]))
                    noteSyntaxError (token.end, syntaxMessages::number);
                else if (overflowsParser (s, token))
                    scan.numbersToRespell.emplace_back (i, token.end);
                i = token.end - 1;
                break;
            }
        }
    }

    if (depth > 0)
        return scan; // never closed
    while (i < size && isJsonWhitespace (s[i]))
        ++i;
    scan.isFlat = i == size;
    return scan;
}

juce::String textForJsonParser (const char* bytes, std::size_t size, const FlatJsonScan& scan)
{
    jassert (!scan.syntaxError.has_value());
    if (scan.numbersToRespell.empty())
        return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size));

    auto* s = reinterpret_cast<const unsigned char*> (bytes);
    std::string text;
    text.reserve (size + 16 * scan.numbersToRespell.size());
    std::size_t copied = 0;
    for (auto [begin, end] : scan.numbersToRespell)
    {
        text.append (bytes + copied, begin - copied);
        appendRespelled (text, s, readNumberToken (s, size, begin));
        copied = end;
    }
    text.append (bytes + copied, size - copied);
    return juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
}

juce::Result parseScannedJson (const char* bytes, std::size_t size, const FlatJsonScan& scan, juce::var& parsed,
                               const juce::String& sameText)
{
    jassert (scan.isFlat);
    if (auto& error = scan.syntaxError)
    {
        // Line and column counted in code points, as the parser counts them.
        int line = 1, column = 1;
        for (std::size_t i = 0; i < error->offset && i < size; ++i)
        {
            if ((bytes[i] & 0xc0) == 0x80)
                continue;
            ++column;
            if (bytes[i] == '\n')
            {
                column = 1;
                ++line;
            }
        }
        return juce::Result::fail (juce::String (line) + ":" + juce::String (column) + ": error: " + error->message);
    }

    return juce::JSON::parse (
        sameText.isNotEmpty() && scan.numbersToRespell.empty() ? sameText : textForJsonParser (bytes, size, scan),
        parsed);
}

} // namespace quenbarrow
