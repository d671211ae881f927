#pragma once

#include "document/Records.h"

#include <cstddef>
#include <optional>

namespace quenbarrow
{

namespace documentFormat
{
    inline constexpr const char* formatId = "Quenbarrow.Inflexion";
    inline constexpr int writtenVersion = 3;
    inline constexpr int oldestReadVersion = 1;
    /** Largest document file, read or written: 64 MiB. */
    inline constexpr std::size_t maxBytes = 67108864;
    /** Objects and arrays open at once, the top-level object included. */
    inline constexpr int maxNesting = 8;
    /** Version 1 stored axis positions as integer steps of this many per unit. */
    inline constexpr double legacyStepsPerUnit = 11.55;
} // namespace documentFormat

/** "none", "inflexion", "axis" or "edge". */
juce::String selectionKindToText (SelectionKind kind);

/** The kind for one of the four texts; false for any other text. */
bool selectionKindFromText (const juce::String& text, SelectionKind& kind);

} // namespace quenbarrow
