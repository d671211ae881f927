#pragma once

#include "DocumentFormat.h"

namespace quenbarrow
{

/** The JSON value tree of the tree rooted at treeRootId: the whole document when it is the
    document's root, an export otherwise. The written root is made a free, centred root of its
    own; every other node keeps its position and links. The view, when given, is written as
    is (callers validate it first). A child id missing from the map is a broken document and
    throws std::out_of_range. */
juce::var writeInflexionDocument (const DocumentState& state, const juce::String& treeRootId,
                                  const std::optional<ViewState>& view);

juce::var propertiesToJson (const Properties& properties);
juce::var vec3ToJson (Vec3 v);

/** The document text of a value tree from writeInflexionDocument, as UTF-8 bytes. */
juce::MemoryBlock renderDocumentText (const juce::var& document);

} // namespace quenbarrow
