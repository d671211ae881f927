#pragma once

#include "document/Document.h"

#include <vector>

namespace quenbarrow::test
{
/** A document eight levels deep (the root and seven nested inflexions), every level with a
    long name, built through the document's own edits.

    Each level holds one large inflexion of radius 5 at (3, 0, 0), the next level down, and
    two small siblings beside it. Afterwards the deepest level is entered, nothing is
    selected and the view provider saves that workspace with the default camera.
*/
struct DeepDocument
{
    DeepDocument();
    DeepDocument (const DeepDocument&) = delete;
    DeepDocument& operator= (const DeepDocument&) = delete;

    static constexpr int levels = 8;

    /** The names of the path, root first. */
    static const std::vector<juce::String>& pathNames();

    Document document;
    /** Ids of the path from the root down to the deepest level. */
    std::vector<juce::String> path;
    /** The smaller siblings of each level's path inflexion, by level (none at the root). */
    std::vector<std::vector<juce::String>> siblings;
};
} // namespace quenbarrow::test
