#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace quenbarrow
{

/** RFC 3629 UTF-8 without NUL bytes: no overlong forms, no surrogates, nothing above
    U+10FFFF, no stray or missing continuation bytes. */
bool isWellFormedUtf8 (const char* bytes, std::size_t size) noexcept;

/** What the flat pre-scan learnt about a document's text. */
struct FlatJsonScan
{
    /** False when the text is not one top-level object with at most maxNesting objects and
        arrays open at once, followed by nothing but whitespace. */
    bool isFlat = false;

    /** A fault that JUCE's parser must never see, at a byte offset: a number token that is not
        one number as a whole (such as 0e5e5), or a member named by the empty string (which
        JUCE's identifiers cannot hold). Only the first is kept. */
    struct SyntaxError
    {
        std::size_t offset;
        const char* message;
    };
    std::optional<SyntaxError> syntaxError;

    /** Number tokens that JUCE's parser cannot read without overflowing its integer
        arithmetic (integer digits beyond the 64-bit range, exponents of ten or more digits),
        as [begin, end) byte offsets; textForJsonParser spells them safely. */
    std::vector<std::pair<std::size_t, std::size_t>> numbersToRespell;
};

/** The pre-scan that runs before any JSON parsing, so the parser never nests deeper than
    the format allows. Besides brackets and strings it refuses the two spellings with which
    JUCE's parser reads brackets the scan would not see: a single quote outside a string (the
    parser takes it as a string delimiter) and a minus sign not directly followed by a digit
    (the parser swallows the next character as a digit). Number tokens and member names are
    checked whole, for the parser's sake (see FlatJsonScan::syntaxError). maxNesting counts
    the objects and arrays open at once, the top-level object included; the default is the
    document format's. */
FlatJsonScan scanFlatJson (const char* bytes, std::size_t size, int maxNesting = 8);

/** The text to hand to juce::JSON::parse: the bytes as they are, with every number from
    numbersToRespell written as d.ddde±x with the same digits and value. */
juce::String textForJsonParser (const char* bytes, std::size_t size, const FlatJsonScan& scan);

/** Parses a text that the scan found flat. A syntax error the scan found is returned as
    juce::JSON::parse words its own ("line:column: error: ..."), without running the parser;
    otherwise the parser reads textForJsonParser's text, or sameText when it holds the same
    bytes and no number needs respelling (which saves a copy). */
juce::Result parseScannedJson (const char* bytes, std::size_t size, const FlatJsonScan& scan, juce::var& parsed,
                               const juce::String& sameText = {});

} // namespace quenbarrow
