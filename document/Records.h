#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quenbarrow
{

struct Vec3
{
    double x = 0.0, y = 0.0, z = 0.0;

    bool operator== (const Vec3& o) const noexcept { return x == o.x && y == o.y && z == o.z; }
    bool operator!= (const Vec3& o) const noexcept { return ! (*this == o); }
};

inline constexpr std::uint32_t defaultElementColour = 0xff75c8dd;

struct Properties
{
    juce::String name;
    juce::String description;
    juce::Colour colour { defaultElementColour };
    int style = 0;

    bool operator== (const Properties& o) const noexcept
    {
        return name == o.name && description == o.description && colour == o.colour && style == o.style;
    }
    bool operator!= (const Properties& o) const noexcept { return ! (*this == o); }
};

struct Axis
{
    juce::String id;
    Vec3 direction;
    double gamut = 1.0;
    double warp = 0.0;
    double bias = 0.0;
    juce::String radiusLabel;
    juce::String positiveLabel;
    juce::String negativeLabel;
    bool usePercentage = false;
    Properties properties;

    bool operator== (const Axis& o) const noexcept
    {
        return id == o.id && direction == o.direction && gamut == o.gamut && warp == o.warp && bias == o.bias
            && radiusLabel == o.radiusLabel && positiveLabel == o.positiveLabel && negativeLabel == o.negativeLabel
            && usePercentage == o.usePercentage && properties == o.properties;
    }
    bool operator!= (const Axis& o) const noexcept { return ! (*this == o); }
};

struct Edge
{
    juce::String id;
    juce::String from;
    juce::String to;
    Properties properties;

    bool operator== (const Edge& o) const noexcept
    {
        return id == o.id && from == o.from && to == o.to && properties == o.properties;
    }
    bool operator!= (const Edge& o) const noexcept { return ! (*this == o); }
};

struct InflexionNode
{
    juce::String id;
    juce::String parent;
    Vec3 position;
    double radius = 0.45;
    juce::String axisId;
    double axisPosition = 0.0;
    juce::String chiralMirrorId;
    Properties properties;
    std::vector<Axis> axes;
    std::vector<Edge> edges;
    std::vector<juce::String> children;

    /** Called on the parent: resolves a requested attachment into the position the child takes. */
    bool resolveAttachment (const juce::String& attachAxisId, Vec3& out, double attachAxisPosition,
                            double childRadius, Vec3 requestedPosition) const;

    const Axis* findAxis (const juce::String& axisIdToFind) const noexcept;
    Axis* findAxis (const juce::String& axisIdToFind) noexcept;
    const Edge* findEdge (const juce::String& edgeId) const noexcept;
    Edge* findEdge (const juce::String& edgeId) noexcept;
    bool hasChild (const juce::String& childId) const noexcept;

    bool operator== (const InflexionNode& o) const noexcept
    {
        return id == o.id && parent == o.parent && position == o.position && radius == o.radius
            && axisId == o.axisId && axisPosition == o.axisPosition && chiralMirrorId == o.chiralMirrorId
            && properties == o.properties && axes == o.axes && edges == o.edges && children == o.children;
    }
    bool operator!= (const InflexionNode& o) const noexcept { return ! (*this == o); }
};

/** Every inflexion of a document, ordered by id (Unicode code points).

    Copies are cheap and independent: copies share unchanged nodes and copy a node only when
    one side edits it, so undo snapshots cost little memory. Pointers from find() and edit()
    stay valid until the map is changed again. A node's id must never be changed through edit().
*/
class NodeMap
{
public:
    class const_iterator;

    NodeMap() = default;

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    const InflexionNode* find (const juce::String& id) const noexcept;
    bool contains (const juce::String& id) const noexcept { return find (id) != nullptr; }

    /** The node for reading; throws std::out_of_range when there is none. */
    const InflexionNode& at (const juce::String& id) const;

    /** The node for writing (unshared first), or null when there is none. */
    InflexionNode* edit (const juce::String& id);

    /** Adds the node under its id, replacing one with the same id. */
    void insert (InflexionNode node);
    bool erase (const juce::String& id);
    void clear() noexcept;

    /** True when both maps hold the very same node object for this id (for tests of sharing). */
    bool sharesNode (const NodeMap& other, const juce::String& id) const noexcept;

    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;

    bool operator== (const NodeMap& other) const;
    bool operator!= (const NodeMap& other) const { return ! (*this == other); }

private:
    using NodePtr = std::shared_ptr<InflexionNode>;
    struct Chunk
    {
        std::vector<NodePtr> nodes; // sorted by id, never empty inside a map
    };
    using ChunkPtr = std::shared_ptr<Chunk>;

    struct Slot
    {
        std::size_t chunk;
        std::size_t index;
        bool found;
    };
    Slot locate (const juce::String& id) const noexcept;
    Chunk& ownChunk (std::size_t chunkIndex);

    std::vector<ChunkPtr> chunks;
    std::size_t count = 0;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InflexionNode;
        using difference_type = std::ptrdiff_t;
        using pointer = const InflexionNode*;
        using reference = const InflexionNode&;

        const_iterator() = default;
        reference operator*() const noexcept { return *(*chunks)[chunk]->nodes[index]; }
        pointer operator->() const noexcept { return (*chunks)[chunk]->nodes[index].get(); }
        const_iterator& operator++() noexcept
        {
            if (++index >= (*chunks)[chunk]->nodes.size())
            {
                ++chunk;
                index = 0;
            }
            return *this;
        }
        const_iterator operator++ (int) noexcept { auto old = *this; ++*this; return old; }
        bool operator== (const const_iterator& o) const noexcept { return chunk == o.chunk && index == o.index; }
        bool operator!= (const const_iterator& o) const noexcept { return ! (*this == o); }

    private:
        friend class NodeMap;
        const_iterator (const std::vector<ChunkPtr>* c, std::size_t ch, std::size_t i) noexcept
            : chunks (c), chunk (ch), index (i) {}
        const std::vector<ChunkPtr>* chunks = nullptr;
        std::size_t chunk = 0, index = 0;
    };
};

struct DocumentState
{
    juce::String rootId;
    NodeMap nodes;
    std::int64_t revision = 0;
};

enum class SelectionKind : int
{
    none = 0,
    inflexion = 1,
    axis = 2,
    edge = 3
};

struct Selection
{
    SelectionKind kind = SelectionKind::none;
    juce::String id;

    bool operator== (const Selection& o) const noexcept { return kind == o.kind && id == o.id; }
    bool operator!= (const Selection& o) const noexcept { return ! (*this == o); }
};

struct ViewState
{
    juce::String workspace;
    Selection selection;
    double yaw = 0.0;
    double pitch = 0.0;
    double zoom = 1.0;
    Vec3 pivot;
    double panX = 0.0;
    double panY = 0.0;
    juce::String anchor;

    /** Whether the view is usable with the tree rooted at treeRootId in nodes. */
    static bool isValid (const ViewState& view, const NodeMap& nodes, const juce::String& treeRootId);

    bool operator== (const ViewState& o) const noexcept
    {
        return workspace == o.workspace && selection == o.selection && yaw == o.yaw && pitch == o.pitch
            && zoom == o.zoom && pivot == o.pivot && panX == o.panX && panY == o.panY && anchor == o.anchor;
    }
    bool operator!= (const ViewState& o) const noexcept { return ! (*this == o); }
};

/** A random version-4 UUID as 32 lower-case hex digits. */
juce::String makeUuidText();

/** A fresh id not in usedIds; it is added to the set. */
juce::String makeUniqueId (std::set<juce::String>& usedIds);

/** Every node, axis and edge id of the map, for makeUniqueId. */
std::set<juce::String> collectUsedIds (const NodeMap& nodes);

} // namespace quenbarrow
