/*
 * NodeMap keeps nodes in a sorted vector of shared chunks, each holding a sorted vector of shared
 * node pointers, and locate binary-searches both levels. Every write first unshares the chunk
 * through ownChunk, and edit also unshares the node itself, so each copy of the map keeps its own
 * values. A chunk splits in half once it passes 64 nodes and is removed when emptied, which locate
 * and the iterator rely on. The InflexionNode lookups and the random id helpers are also defined
 * here.
 */
#include "Records.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quenbarrow
{

namespace
{
    // UTF-8 byte order is code point order, and cheaper than decoding.
    inline int compareIds (const juce::String& a, const juce::String& b) noexcept
    {
        return std::strcmp (a.toRawUTF8(), b.toRawUTF8());
    }

    // Upper bound on a chunk's node count; one node more triggers a split.
    constexpr std::size_t maxChunkSize = 64;
} // namespace

//==============================================================================
const Axis* InflexionNode::findAxis (const juce::String& axisIdToFind) const noexcept
{
    // Linear search in stored order, since axes are not sorted.
    for (auto& a : axes)
        if (a.id == axisIdToFind)
            return &a;
    return nullptr;
}

Axis* InflexionNode::findAxis (const juce::String& axisIdToFind) noexcept
{
    // Delegates to the const overload and casts the result back, which is valid because this
    // object is non-const.
    return const_cast<Axis*> (std::as_const (*this).findAxis (axisIdToFind));
}

const Edge* InflexionNode::findEdge (const juce::String& edgeId) const noexcept
{
    for (auto& e : edges)
        if (e.id == edgeId)
            return &e;
    return nullptr;
}

Edge* InflexionNode::findEdge (const juce::String& edgeId) noexcept
{
    return const_cast<Edge*> (std::as_const (*this).findEdge (edgeId));
}

bool InflexionNode::hasChild (const juce::String& childId) const noexcept
{
    return std::find (children.begin(), children.end(), childId) != children.end();
}

//==============================================================================
NodeMap::Slot NodeMap::locate (const juce::String& id) const noexcept
{
    // First chunk whose last id is not below id.
    auto chunkIt = std::lower_bound (chunks.begin(), chunks.end(), id, [] (const ChunkPtr& c, const juce::String& key)
                                     { return compareIds (c->nodes.back()->id, key) < 0; });
    // The id is above every stored id, or the map is empty, so the slot is one past the last
    // chunk.
    if (chunkIt == chunks.end())
        return { chunks.size(), 0, false };

    auto& nodes = (*chunkIt)->nodes;
    auto nodeIt = std::lower_bound (nodes.begin(), nodes.end(), id, [] (const NodePtr& n, const juce::String& key)
                                    { return compareIds (n->id, key) < 0; });
    // Within the chosen chunk, index is the insertion point for id, and found is set only on an
    // exact match.
    const auto index = static_cast<std::size_t> (nodeIt - nodes.begin());
    return { static_cast<std::size_t> (chunkIt - chunks.begin()), index,
             nodeIt != nodes.end() && compareIds ((*nodeIt)->id, id) == 0 };
}

NodeMap::Chunk& NodeMap::ownChunk (std::size_t chunkIndex)
{
    auto& chunk = chunks[chunkIndex];
    // A chunk shared with another copy of the map is cloned before any write. The clone copies
    // pointers, so its nodes stay shared until edit unshares one.
    if (chunk.use_count() > 1)
        chunk = std::make_shared<Chunk> (*chunk);
    return *chunk;
}

const InflexionNode* NodeMap::find (const juce::String& id) const noexcept
{
    const auto slot = locate (id);
    return slot.found ? chunks[slot.chunk]->nodes[slot.index].get() : nullptr;
}

const InflexionNode& NodeMap::at (const juce::String& id) const
{
    if (auto* node = find (id))
        return *node;
    throw std::out_of_range ("NodeMap::at: no node with id " + id.toStdString());
}

InflexionNode* NodeMap::edit (const juce::String& id)
{
    const auto slot = locate (id);
    if (! slot.found)
        return nullptr;

    auto& nodePtr = ownChunk (slot.chunk).nodes[slot.index];
    // The node is cloned only while another chunk still points at it, so repeated edits of one
    // node after a copy allocate once.
    if (nodePtr.use_count() > 1)
        nodePtr = std::make_shared<InflexionNode> (*nodePtr);
    return nodePtr.get();
}

void NodeMap::insert (InflexionNode node)
{
    auto id = node.id;
    auto fresh = std::make_shared<InflexionNode> (std::move (node));

    if (chunks.empty())
    {
        chunks.push_back (std::make_shared<Chunk>());
        chunks.back()->nodes.push_back (std::move (fresh));
        count = 1;
        return;
    }

    auto slot = locate (id);
    // A slot beyond every id is redirected to the end of the last chunk, which keeps the new id in
    // order.
    if (slot.chunk == chunks.size()) // beyond every id: append to the last chunk
        slot = { chunks.size() - 1, chunks.back()->nodes.size(), false };

    auto& chunk = ownChunk (slot.chunk);
    if (slot.found)
    {
        // Same id: the node is replaced and count stays unchanged.
        chunk.nodes[slot.index] = std::move (fresh);
        return;
    }

    chunk.nodes.insert (chunk.nodes.begin() + static_cast<std::ptrdiff_t> (slot.index), std::move (fresh));
    ++count;

    // Splits at half: a chunk that reaches 65 nodes keeps 32, and the new chunk placed after it
    // takes 33.
    if (chunk.nodes.size() > maxChunkSize)
    {
        auto upper = std::make_shared<Chunk>();
        const auto half = static_cast<std::ptrdiff_t> (chunk.nodes.size() / 2);
        upper->nodes.assign (std::make_move_iterator (chunk.nodes.begin() + half),
                             std::make_move_iterator (chunk.nodes.end()));
        chunk.nodes.erase (chunk.nodes.begin() + half, chunk.nodes.end());
        chunks.insert (chunks.begin() + static_cast<std::ptrdiff_t> (slot.chunk) + 1, std::move (upper));
    }
}

bool NodeMap::erase (const juce::String& id)
{
    const auto slot = locate (id);
    if (! slot.found)
        return false;

    auto& chunk = ownChunk (slot.chunk);
    chunk.nodes.erase (chunk.nodes.begin() + static_cast<std::ptrdiff_t> (slot.index));
    --count;
    // An emptied chunk is removed so that locate never reads back() of an empty chunk.
    if (chunk.nodes.empty())
        chunks.erase (chunks.begin() + static_cast<std::ptrdiff_t> (slot.chunk));
    return true;
}

void NodeMap::clear() noexcept
{
    chunks.clear();
    count = 0;
}

bool NodeMap::sharesNode (const NodeMap& other, const juce::String& id) const noexcept
{
    auto* a = find (id);
    return a != nullptr && a == other.find (id);
}

NodeMap::const_iterator NodeMap::begin() const noexcept { return { &chunks, 0, 0 }; }
// end is one past the last chunk at index 0, which operator++ reaches after the final node.
NodeMap::const_iterator NodeMap::end() const noexcept { return { &chunks, chunks.size(), 0 }; }

bool NodeMap::operator== (const NodeMap& other) const
{
    if (count != other.count)
        return false;
    auto b = other.begin();
    for (auto& node : *this)
    {
        // Nodes shared by both maps are equal without a field-by-field comparison.
        if (&node != &*b && node != *b)
            return false;
        ++b;
    }
    return true;
}

//==============================================================================
juce::String makeUuidText()
{
    // juce::Uuid already sets the version-4 and variant bits.
    return juce::Uuid().toString();
}

juce::String makeUniqueId (std::set<juce::String>& usedIds)
{
    // Retries until an id is new to usedIds; the insert that succeeds also reserves it.
    for (;;)
    {
        auto id = makeUuidText();
        if (usedIds.insert (id).second)
            return id;
    }
}

std::set<juce::String> collectUsedIds (const NodeMap& nodes)
{
    std::set<juce::String> ids;
    // Node, axis and edge ids are gathered from every node.
    for (auto& node : nodes)
    {
        ids.insert (node.id);
        for (auto& axis : node.axes)
            ids.insert (axis.id);
        for (auto& edge : node.edges)
            ids.insert (edge.id);
    }
    return ids;
}

} // namespace quenbarrow
