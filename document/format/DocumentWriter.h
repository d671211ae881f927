#pragma once

#include "DocumentFormat.h"

#include <string>
#include <vector>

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

/** The text of a document, in pieces to be written one after the other. */
struct DocumentText
{
    std::vector<std::string> pieces;

    std::size_t size() const noexcept;
    std::string joined() const;
};

/** The text of writeInflexionDocument's value tree as the JSON writer lays it out, made
    straight from the records: large documents are written in slices on several threads. */
DocumentText renderInflexionDocument (const DocumentState& state, const juce::String& treeRootId,
                                      const std::optional<ViewState>& view);

/** Any value tree in the same layout, as UTF-8 bytes. */
std::string renderJsonText (const juce::var& value);

} // namespace quenbarrow
