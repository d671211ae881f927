/*
 * Reads an inflexion document from a file or a byte buffer and turns it into a checked
 * DocumentState and an optional ViewState. readText runs the stages in a fixed order: size and
 * UTF-8 checks, a flat-JSON scan and parse, then DocumentValidator reads the header and every
 * node, axis and edge, and checks the tree (root, attachments and child lists, edges, chiral
 * pairs, reachability and sibling overlaps). After buildMap, the validator knows each node by its
 * index in ascending id order. Parent indices, child ranges and checked positions are shared
 * between the checks, so they must run in the order checkTree calls them. The view, if present, is
 * checked against the finished nodes, and the caller's state and view are written only once every
 * stage has passed.
 */
#include "DocumentReader.h"

#include "DocumentKeys.h"
#include "DocumentText.h"
#include "FileRoadsTestSeam.h"
#include "IdIndex.h"
#include "SiblingOverlap.h"
#include "document/Geometry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <unistd.h>
#include <unordered_map>

namespace quenbarrow
{

namespace
{
    namespace messages = readerMessages;

    // How far from the origin the root's stored position may be before the read fails; within it
    // the root is snapped to exactly zero.
    constexpr double rootCentreTolerance = 1e-6;

    // Inclusive at both ends; a NaN value fails both comparisons and so is never within.
    bool isWithin (double value, double lowest, double highest) noexcept
    {
        return value >= lowest && value <= highest;
    }

    /** The directions of one node's axes, answering whether a new one is parallel or
        anti-parallel to any earlier one. Past a few axes it keeps the directions and their
        opposites in a grid of cells wider than any parallel pair's distance, so a node with
        very many axes costs linear time, not quadratic. */
    class AxisDirections
    {
    public:
        // Returns false, and stores nothing, when the direction is parallel or anti-parallel to
        // one already kept; otherwise keeps it and returns true.
        bool addIfNotParallel (Vec3 direction)
        {
            // Below linearLimit a plain scan over the kept directions is cheaper than the grid.
            if (directions.size() < linearLimit)
            {
                for (auto& d : directions)
                    if (directionsParallel (d, direction))
                        return false;
                directions.push_back (direction);
                // On reaching the limit, all 32 kept directions are put into the grid at once, so
                // every later call can use the grid alone.
                if (directions.size() == linearLimit)
                    for (std::uint32_t i = 0; i < linearLimit; ++i)
                        insert (i);
                return true;
            }

            // A parallel partner lies within about 1e-5 of the direction or its opposite, and
            // cells are 4e-5 wide, so it falls in the same or a neighbouring cell on each
            // coordinate: the 27 cells around cover it.
            const auto x = cellIndex (direction.x), y = cellIndex (direction.y), z = cellIndex (direction.z);
            for (auto dx : { -1, 0, 1 })
                for (auto dy : { -1, 0, 1 })
                    for (auto dz : { -1, 0, 1 })
                    {
                        auto found = cells.find (key (x + dx, y + dy, z + dz));
                        if (found == cells.end())
                            continue;
                        // Entries hold 2i or 2i + 1, so shifting right by one recovers the index i
                        // of the kept direction whichever end matched.
                        for (auto index : found->second)
                            if (directionsParallel (directions[index >> 1], direction))
                                return false;
                    }

            directions.push_back (direction);
            insert ((std::uint32_t)directions.size() - 1);
            return true;
        }

    private:
        // Directions kept before the switch to the grid; 32 directions cost at most 496 pairwise
        // tests.
        static constexpr std::size_t linearLimit = 32;
        // Parallel unit vectors (|a x b| <= 1e-5) lie within about 1e-5 of each other or of
        // each other's opposite; directions may be off unit length by rounding only.
        static constexpr double cell = 4e-5;

        // For a unit coordinate of 1.0 this gives about 1.0 / 4e-5 = 25000, far inside the 21 bits
        // the key gives each coordinate.
        static std::int64_t cellIndex (double coordinate) noexcept
        {
            return (std::int64_t)std::floor (coordinate / cell);
        }

        // Packs three cell indices into one 64-bit key, 21 bits each with x highest; the bias of
        // 2^20 makes negative indices non-negative, so -25000 becomes 1023576 and still fits below
        // 2^21.
        static std::uint64_t key (std::int64_t x, std::int64_t y, std::int64_t z) noexcept
        {
            constexpr std::int64_t bias = std::int64_t{ 1 } << 20;
            return ((std::uint64_t) (x + bias) << 42) | ((std::uint64_t) (y + bias) << 21) | (std::uint64_t) (z + bias);
        }

        // Registers direction index under the cells of both the direction and its negation, so an
        // anti-parallel pair is found by the same neighbourhood search as a parallel one.
        void insert (std::uint32_t index)
        {
            // Both ends of the diameter: entry 2i is the direction, 2i + 1 its opposite.
            for (std::uint32_t end = 0; end < 2; ++end)
            {
                const auto d = end == 0 ? directions[index] : -directions[index];
                cells[key (cellIndex (d.x), cellIndex (d.y), cellIndex (d.z))].push_back (index * 2 + end);
            }
        }

        // Every kept direction, in the order added; grid entries index into it.
        std::vector<Vec3> directions;
        // Cell key to the grid entries in that cell; filled only once linearLimit directions are
        // kept.
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
    };

    /** One read: the tests after the JSON text has been parsed, in their fixed order. */
    class DocumentValidator
    {
    public:
        // Returns nullptr on success or the message of the first failed test; readNodes then holds
        // every node in file order, with ids unique across nodes, axes and edges.
        const char* readHeader (const juce::var& document)
        {
            auto& k = documentKeys();
            if (!document.isObject())
                return messages::unsupported;

            juce::String format;
            // A missing, non-string or different format id is reported as unsupported, the same as
            // a version outside the range this reader knows.
            if (!getJsonString (document, k.format, format) || format != documentFormat::formatId)
                return messages::unsupported;
            // The version is stored before the range test because readNode reads it to choose
            // between axisStep and axisPosition and whether chiralMirrorId is expected.
            if (!getJsonInt32 (document[k.version], version) ||
                !isWithin (version, documentFormat::oldestReadVersion, documentFormat::writtenVersion))
                return messages::unsupported;
            if (!getJsonString (document, k.root, rootId) || rootId.isEmpty())
                return messages::unsupported;

            // A missing nodes key, a value that is not an array, and an empty array all fail as
            // having no root.
            auto* nodeArray = document[k.nodes].getArray();
            if (nodeArray == nullptr || nodeArray->isEmpty())
                return messages::noRoot;

            // The first node that fails stops the read, so later nodes are never looked at.
            readNodes.reserve ((std::size_t)nodeArray->size());
            for (auto& value : *nodeArray)
            {
                InflexionNode node;
                if (auto* failure = readNode (value, node))
                    return failure;
                readNodes.push_back (std::move (node));
            }
            return nullptr;
        }

        const char* checkTree()
        {
            buildMap();
            if (auto* failure = checkRoot())
                return failure;
            if (auto* failure = checkAttachmentsAndChildren())
                return failure;
            if (auto* failure = checkEdges())
                return failure;
            if (auto* failure = checkChiralPairs())
                return failure;
            return checkReachabilityAndOverlaps();
        }

        /** The checked nodes, with the root centred and linked nodes on their axis points;
            the validator is spent afterwards. */
        NodeMap takeNodes()
        {
            // Compares bit patterns, so any change, including a root stored as -0.0 being set to
            // +0.0, is written back; unchanged nodes are not edited at all.
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
                if (std::memcmp (&positions[i], &nodes[i]->position, sizeof (Vec3)) != 0)
                    map.edit (nodes[i]->id)->position = positions[i];
            // Drops the pointers into the map before the map is moved out.
            nodes.clear();
            return std::move (map);
        }

        const juce::String& root() const noexcept { return rootId; }

    private:
        // Marks an unknown id or a node with no parent in the index vectors; it can never be a
        // real index, since that would need 2^32 nodes.
        static constexpr std::uint32_t none = ~std::uint32_t{ 0 };

        //==============================================================================
        bool useId (const juce::String& id) { return usedIds.insert (id, 0); }

        // Fills node from one JSON value and returns nullptr, or the message of the first failed
        // test.
        const char* readNode (const juce::var& value, InflexionNode& node)
        {
            auto& k = documentKeys();
            auto* object = value.getDynamicObject();
            if (object == nullptr)
                return messages::invalidNode;

            // One pool of ids serves nodes, axes and edges, so an id that useId reports as already
            // used fails here even if its earlier use was an axis or an edge; chiralMirrorId is
            // only read from version 3 on and stays empty before it.
            if (!getJsonString (value, k.id, node.id) || node.id.isEmpty() || !useId (node.id) ||
                !getJsonString (value, k.parent, node.parent) || !getJsonString (value, k.axisId, node.axisId) ||
                (version >= 3 && !getJsonString (value, k.chiralMirrorId, node.chiralMirrorId)) ||
                !vec3FromJson (object->getProperty (k.position), node.position) ||
                !propertiesFromJson (object->getProperty (k.properties), node.properties))
                return messages::invalidNode;

            // Radius is optional: when absent, node.radius keeps its default; when present it must
            // be finite and between geometry::minimumRadius and geometry::workspaceRadius
            // inclusive.
            if (auto* radius = object->getProperties().getVarPointer (k.radius))
                if (!getJsonFiniteDouble (*radius, node.radius) ||
                    !isWithin (node.radius, geometry::minimumRadius, geometry::workspaceRadius))
                    return messages::invalidRadius;

            // Version 1 files hold integer steps instead of a position.
            if (version == 1)
            {
                int step = 0;
                if (!getJsonInt32 (object->getProperty (k.axisStep), step))
                    return messages::invalidAxisStep;
                // For example, a step of 231 becomes 231 / 11.55 = 20.0.
                node.axisPosition = step / documentFormat::legacyStepsPerUnit;
            }
            else if (!getJsonFiniteDouble (object->getProperty (k.axisPosition), node.axisPosition))
            {
                return messages::invalidAxisPosition;
            }

            // Both arrays are required, though either may be empty.
            auto* axes = object->getProperty (k.axes).getArray();
            auto* children = object->getProperty (k.children).getArray();
            if (axes == nullptr || children == nullptr)
                return messages::axesAndChildrenArrays;

            // Fresh per node: axes only have to differ in direction from the other axes of the
            // same node.
            AxisDirections directions;
            node.axes.reserve ((std::size_t)axes->size());
            for (auto& axisValue : *axes)
            {
                Axis axis;
                if (auto* failure = readAxis (axisValue, axis))
                    return failure;
                // Rejects an axis along the same line as an earlier one of this node, including
                // one pointing the opposite way.
                if (!directions.addIfNotParallel (axis.direction))
                    return messages::parallelAxes;
                node.axes.push_back (std::move (axis));
            }

            node.children.reserve ((std::size_t)children->size());
            for (auto& child : *children)
            {
                // Child entries must be non-empty strings; whether they name real nodes is checked
                // later, in checkAttachmentsAndChildren.
                if (!child.isString() || child.toString().isEmpty())
                    return messages::invalidChildReference;
                node.children.push_back (child.toString());
            }

            // Edges are optional, but if the key is present its value must be an array.
            if (auto* edges = object->getProperties().getVarPointer (k.edges))
            {
                auto* edgeArray = edges->getArray();
                if (edgeArray == nullptr)
                    return messages::edgesNotArray;
                node.edges.reserve ((std::size_t)edgeArray->size());
                for (auto& edgeValue : *edgeArray)
                {
                    Edge edge;
                    // An edge needs its own unused id and two different non-empty endpoint ids;
                    // whether those are children of this node is left to checkEdges.
                    if (!edgeValue.isObject() || !getJsonString (edgeValue, k.id, edge.id) || edge.id.isEmpty() ||
                        !useId (edge.id) || !getJsonString (edgeValue, k.from, edge.from) || edge.from.isEmpty() ||
                        !getJsonString (edgeValue, k.to, edge.to) || edge.to.isEmpty() || edge.from == edge.to ||
                        !propertiesFromJson (edgeValue[k.properties], edge.properties))
                        return messages::invalidEdge;
                    node.edges.push_back (std::move (edge));
                }
            }
            return nullptr;
        }

        // Fills axis from one JSON value and returns nullptr, or the message of the first failed
        // test.
        const char* readAxis (const juce::var& value, Axis& axis)
        {
            auto& k = documentKeys();
            auto* object = value.getDynamicObject();
            Vec3 direction;
            if (object == nullptr || !getJsonString (value, k.id, axis.id) || axis.id.isEmpty() || !useId (axis.id) ||
                !vec3FromJson (object->getProperty (k.direction), direction))
                return messages::invalidAxis;

            // The direction must already be unit length to within geometry::tolerance; the read
            // only normalises away smaller errors.
            const auto directionLength = length (direction);
            if (!(std::abs (directionLength - 1.0) <= geometry::tolerance) ||
                !propertiesFromJson (object->getProperty (k.properties), axis.properties))
                return messages::invalidAxis;

            // A direction already unit to within rounding is kept bit for bit: dividing it by
            // its rounded length again would move it, and the points of its linked inflexions
            // with it, a little on every save and open.
            constexpr double roundingOfUnitLength = 4.0 * std::numeric_limits<double>::epsilon();
            // Four machine epsilons is about 8.9e-16, so only a direction whose length differs
            // from 1 by rounding is left as read.
            axis.direction = std::abs (directionLength - 1.0) <= roundingOfUnitLength
                                 ? direction
                                 : direction * (1.0 / directionLength);

            auto& properties = object->getProperties();
            // Absent keys leave the field at its default; present ones must be finite numbers
            // inside the inclusive range.
            auto optionalNumber = [&] (const juce::Identifier& key, double& field, double lowest, double highest)
            {
                auto* present = properties.getVarPointer (key);
                return present == nullptr ||
                       (getJsonFiniteDouble (*present, field) && isWithin (field, lowest, highest));
            };
            // Absent keys leave the label unchanged; a present value must be a string, and an
            // empty one is accepted.
            auto optionalString = [&] (const juce::Identifier& key, juce::String& field)
            {
                auto* present = properties.getVarPointer (key);
                if (present == nullptr)
                    return true;
                if (!present->isString())
                    return false;
                field = present->toString();
                return true;
            };

            if (!optionalNumber (k.gamut, axis.gamut, 0.0, 1.0))
                return messages::invalidGamut;
            if (!optionalNumber (k.warp, axis.warp, -1.0, 1.0))
                return messages::invalidWarp;
            if (!optionalNumber (k.bias, axis.bias, -1.0, 1.0))
                return messages::invalidBias;
            if (!optionalString (k.radiusLabel, axis.radiusLabel))
                return messages::invalidRadiusLabel;
            if (!optionalString (k.positiveLabel, axis.positiveLabel))
                return messages::invalidPositiveLabel;
            if (!optionalString (k.negativeLabel, axis.negativeLabel))
                return messages::invalidNegativeLabel;
            // usePercentage must be a JSON boolean when present; numbers such as 0 or 1 are
            // rejected.
            if (auto* flag = properties.getVarPointer (k.usePercentage))
            {
                if (!flag->isBool())
                    return messages::invalidPercentageFlag;
                axis.usePercentage = static_cast<bool> (*flag);
            }
            return nullptr;
        }

        //==============================================================================
        /** Puts the nodes into the map, which orders them by id for the tests that run in
            that order; from here on a node is known by its place in that order. */
        void buildMap()
        {
            // The map is quickest to fill in ascending order; sorting on the first eight bytes
            // of each id first keeps most comparisons in cache.
            std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
            // Each key is the first eight bytes of the id packed big-endian, with the node's file
            // index beside it.
            keys.reserve (readNodes.size());
            for (std::uint32_t i = 0; i < readNodes.size(); ++i)
            {
                auto* text = readNodes[i].id.toRawUTF8();
                unsigned char prefix[8] = {};
                // Shorter ids are padded with zero bytes, which sort before any other byte, so the
                // packed order agrees with strcmp: "ab" packs to 0x6162000000000000 and sorts
                // below "abc" at 0x6162630000000000.
                std::memcpy (prefix, text, std::min<std::size_t> (8, std::strlen (text)));
                std::uint64_t key = 0;
                for (auto byte : prefix)
                    key = (key << 8) | byte;
                keys.emplace_back (key, i);
            }
            // Ids are unique, so the strcmp tie-break gives a strict order with no equal keys.
            std::sort (keys.begin(), keys.end(),
                       [this] (const auto& a, const auto& b)
                       {
                           if (a.first != b.first)
                               return a.first < b.first;
                           return std::strcmp (readNodes[a.second].id.toRawUTF8(), readNodes[b.second].id.toRawUTF8()) <
                                  0;
                       });
            // Moves each node into the map; the map orders them by id, as the comment above
            // buildMap states.
            for (auto& key : keys)
                map.insert (std::move (readNodes[key.second]));
            readNodes.clear();

            // From here each id maps to its place in the map's order, which every later check uses
            // instead of comparing text.
            idIndex = std::make_unique<IdIndex> (map.size());
            nodes.reserve (map.size());
            positions.reserve (map.size());
            // nodes keeps pointers into the map, and positions starts as each node's stored
            // position, to be replaced by the checks.
            for (auto& node : map)
            {
                idIndex->add (node.id, (std::uint32_t)nodes.size());
                nodes.push_back (&node);
                positions.push_back (node.position);
            }
        }

        std::uint32_t indexOf (const juce::String& id) const noexcept { return idIndex->find (id); }

        // Requires the root id to name a node that has no parent, axis, axis position or mirror,
        // and that lies within rootCentreTolerance of the origin.
        const char* checkRoot()
        {
            rootIndex = indexOf (rootId);
            if (rootIndex == none)
                return messages::invalidRoot;
            auto& root = *nodes[rootIndex];
            if (root.parent.isNotEmpty() || root.axisId.isNotEmpty() || root.axisPosition != 0.0 ||
                root.chiralMirrorId.isNotEmpty() || !(length (root.position) < rootCentreTolerance))
                return messages::invalidRoot;
            // The root is placed exactly at the origin; takeNodes writes this back if the stored
            // position differed.
            positions[rootIndex] = {};
            return nullptr;
        }

        // Checks that each non-root node attaches to a real parent axis, and that child lists
        // match the parent links exactly, with each non-root node listed once.
        const char* checkAttachmentsAndChildren()
        {
            referenced.assign (nodes.size(), false);
            childRanges.assign (nodes.size(), {});
            childIndices.clear();
            std::size_t references = 0;

            // Every node's parent first, so that child references compare positions, not text.
            parentOf.resize (nodes.size());
            // An unknown or empty parent id gives none, which fails as an invalid attachment
            // below.
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
                parentOf[i] = i == rootIndex ? none : indexOf (nodes[i]->parent);

            for (std::uint32_t i = 0; i < nodes.size(); ++i)
            {
                auto& node = *nodes[i];
                // resolveAttachment on the parent decides whether the attachment is valid and
                // gives the point on the parent's axis.
                if (i != rootIndex)
                {
                    const auto parent = parentOf[i];
                    Vec3 resolved;
                    if (parent == none || !nodes[parent]->resolveAttachment (node.axisId, resolved, node.axisPosition,
                                                                             node.radius, node.position))
                        return messages::invalidAttachment;
                    // Version 1 positions are kept as stored; from version 2 the node is moved to
                    // the resolved point.
                    if (version >= 2)
                        positions[i] = resolved;
                }

                // Each node's children become the slice [first, second) of childIndices, so child
                // lists need no allocation of their own.
                childRanges[i].first = (std::uint32_t)childIndices.size();
                for (auto& childId : node.children)
                {
                    const auto child = indexOf (childId);
                    // A child must exist, not be the root, name this node as its parent, and not
                    // have been listed already; since only the named parent can list it, the last
                    // test catches a child listed twice by the same node.
                    if (child == none || child == rootIndex || parentOf[child] != i || referenced[child])
                        return messages::inconsistentChild;
                    referenced[child] = true;
                    childIndices.push_back (child);
                    ++references;
                }
                childRanges[i].second = (std::uint32_t)childIndices.size();
            }

            // Every counted reference is a distinct non-root node, so the count equals n - 1 only
            // if each non-root node is listed; for example, four nodes where the root lists two
            // and a third names the root but is not listed give 2 references, not 3.
            if (nodes.size() != references + 1)
                return messages::notOneParent;
            return nullptr;
        }

        /** Whether the node at index names the node at owner as parent. Once every child
            reference has been checked and counted, that is the same as being listed among
            owner's children. */
        bool isChildOf (std::uint32_t index, std::uint32_t owner) const
        {
            return index != none && index != rootIndex && parentOf[index] == owner;
        }

        // Each edge must join two children of the node that holds it, and no two edges of that
        // node may join the same pair.
        const char* checkEdges() const
        {
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
            {
                // A set per node, because edges of different nodes are never compared.
                std::set<std::uint64_t> joined;
                for (auto& edge : nodes[i]->edges)
                {
                    const auto from = indexOf (edge.from), to = indexOf (edge.to);
                    if (!isChildOf (from, i) || !isChildOf (to, i))
                        return messages::edgeEndpointsNotChildren;
                    // Orders the pair smallest index first, so an edge from 5 to 3 and one from 3
                    // to 5 both give (3 << 32) | 5 and count as duplicates.
                    const auto pair = ((std::uint64_t)std::min (from, to) << 32) | std::max (from, to);
                    if (!joined.insert (pair).second)
                        return messages::duplicateEdge;
                }
            }
            return nullptr;
        }

        // Each mirror must point back, share the parent and the axis, and sit at the exact
        // negative axis position, such as 0.25 and -0.25; each pair is tested once from each side.
        const char* checkChiralPairs() const
        {
            for (auto* nodePointer : nodes)
            {
                auto& node = *nodePointer;
                if (node.chiralMirrorId.isEmpty())
                    continue;
                const auto mirrorIndex = indexOf (node.chiralMirrorId);
                if (mirrorIndex == none)
                    return messages::invalidChiralPair;
                auto& mirror = *nodes[mirrorIndex];
                if (&mirror == &node || mirror.chiralMirrorId != node.id || mirror.parent != node.parent ||
                    node.axisId.isEmpty() || mirror.axisId != node.axisId ||
                    node.axisPosition + mirror.axisPosition != 0.0)
                    return messages::invalidChiralPair;
            }
            return nullptr;
        }

        // A depth-first walk from the root over the child ranges, testing each set of siblings for
        // overlap at their checked positions.
        const char* checkReachabilityAndOverlaps() const
        {
            std::vector<bool> visited (nodes.size(), false);
            std::size_t visitedCount = 0;
            std::vector<std::uint32_t> pending{ rootIndex };
            std::vector<SiblingSphere> spheres;

            while (!pending.empty())
            {
                const auto index = pending.back();
                pending.pop_back();
                // A node is pushed only by the one parent that lists it, so reaching it twice
                // fails the read.
                if (visited[index])
                    return messages::cycle;
                visited[index] = true;
                ++visitedCount;

                const auto [first, last] = childRanges[index];
                spheres.clear();
                for (auto c = first; c < last; ++c)
                {
                    const auto child = childIndices[c];
                    spheres.push_back ({ positions[child], nodes[child]->radius });
                }
                // Only siblings are compared; spheres under different parents are never tested
                // against each other here.
                if (anySpheresOverlap (spheres))
                    return messages::overlap;

                pending.insert (pending.end(), childIndices.begin() + first, childIndices.begin() + last);
            }

            // Nodes whose parent links form a loop away from the root are never pushed: A listing
            // B as child while B lists A, each naming the other as parent, passes the counts above
            // but ends here.
            if (visitedCount != nodes.size())
                return messages::unreachable;
            return nullptr;
        }

        int version = 0;
        juce::String rootId;
        std::vector<InflexionNode> readNodes; // in file order
        // Starts with room for 1024 ids.
        IdIndex usedIds{ 1024 };              // points into the ids held by the nodes being read

        NodeMap map;
        // Each entry points into map, so the map must not be moved while nodes is in use.
        std::vector<const InflexionNode*> nodes; // in ascending id order, as in the map
        // Indexed as nodes; starts as the stored positions and becomes the root's origin and the
        // resolved attachment points.
        std::vector<Vec3> positions;             // as the checks place them
        std::unique_ptr<IdIndex> idIndex;
        std::uint32_t rootIndex = none;
        // Parent index of each node, none for the root and for unknown parents.
        std::vector<std::uint32_t> parentOf;
        std::vector<bool> referenced;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> childRanges; // into childIndices
        std::vector<std::uint32_t> childIndices;
    };

    // Every view field is required; pan must be an array of exactly two finite numbers.
    bool readView (const juce::var& value, const NodeMap& nodes, const juce::String& rootId, ViewState& view)
    {
        auto& k = documentKeys();
        if (!value.isObject() || !getJsonString (value, k.workspace, view.workspace) ||
            !getJsonString (value, k.anchor, view.anchor))
            return false;

        auto& selection = value[k.selection];
        juce::String kind;
        if (!selection.isObject() || !getJsonString (selection, k.kind, kind) ||
            !getJsonString (selection, k.id, view.selection.id))
            return false;

        auto* pan = value[k.pan].getArray();
        if (!getJsonFiniteDouble (value[k.yaw], view.yaw) || !getJsonFiniteDouble (value[k.pitch], view.pitch) ||
            !getJsonFiniteDouble (value[k.zoom], view.zoom) || !vec3FromJson (value[k.pivot], view.pivot) ||
            pan == nullptr || pan->size() != 2 || !getJsonFiniteDouble (pan->getReference (0), view.panX) ||
            !getJsonFiniteDouble (pan->getReference (1), view.panY))
            return false;

        // The selection kind text is decoded last, and ViewState::isValid then checks the view
        // against the checked nodes and root.
        return selectionKindFromText (kind, view.selection.kind) && ViewState::isValid (view, nodes, rootId);
    }

    // Wraps a reader message, which the validator returns as a plain C string, into a failed
    // juce::Result.
    juce::Result failure (const char* message)
    {
        return juce::Result::fail (message);
    }
} // namespace

//==============================================================================
bool getJsonString (const juce::var& object, const juce::Identifier& key, juce::String& text)
{
    // A non-object value, a missing key or a non-string value all give false and leave text
    // unchanged; numbers are not turned into text.
    auto* dynamicObject = object.getDynamicObject();
    if (dynamicObject == nullptr)
        return false;
    auto* value = dynamicObject->getProperties().getVarPointer (key);
    if (value == nullptr || !value->isString())
        return false;
    text = value->toString();
    return true;
}

// Only JSON integers are accepted: a value parsed as a double, even 3.0, fails.
bool getJsonInt32 (const juce::var& value, int& number)
{
    if (value.isInt())
    {
        number = static_cast<int> (value);
        return true;
    }
    // A 64-bit integer is accepted only if it fits in an int, so 3000000000 fails.
    if (value.isInt64())
    {
        const auto wide = static_cast<juce::int64> (value);
        if (!isWithin ((double)wide, (double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max()))
            return false;
        number = (int)wide;
        return true;
    }
    return false;
}

// Integers and doubles are accepted; infinity and NaN fail after number has been written.
bool getJsonFiniteDouble (const juce::var& value, double& number)
{
    if (!(value.isInt() || value.isInt64() || value.isDouble()))
        return false;
    number = static_cast<double> (value);
    return std::isfinite (number);
}

// Reads into a temporary so v is unchanged unless all three components are finite numbers.
bool vec3FromJson (const juce::var& value, Vec3& v)
{
    auto* array = value.getArray();
    Vec3 read;
    if (array == nullptr || array->size() != 3 || !getJsonFiniteDouble (array->getReference (0), read.x) ||
        !getJsonFiniteDouble (array->getReference (1), read.y) ||
        !getJsonFiniteDouble (array->getReference (2), read.z))
        return false;
    v = read;
    return true;
}

// name, description, colour and style are all required; style must be 0, 1 or 2.
bool propertiesFromJson (const juce::var& value, Properties& properties)
{
    auto& k = documentKeys();
    juce::String colour;
    int style = 0;
    // Colour must be exactly eight hex digits, so a string such as "ff336699" passes, while a
    // six-digit one or one with a leading # fails.
    if (!value.isObject() || !getJsonString (value, k.name, properties.name) ||
        !getJsonString (value, k.description, properties.description) || !getJsonString (value, k.colour, colour) ||
        !getJsonInt32 (value[k.style], style) || !isWithin (style, 0, 2) || colour.length() != 8 ||
        !colour.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    properties.style = style;
    // The eight digits become one 32-bit value for juce::Colour, which reads it as ARGB, so
    // "ff336699" gives an opaque colour.
    properties.colour = juce::Colour ((juce::uint32)colour.getHexValue64());
    return true;
}

//==============================================================================
bool ViewState::isValid (const ViewState& view, const NodeMap& nodes, const juce::String& treeRootId)
{
    constexpr double largestYaw = 3.141592653589793;
    constexpr double largestPitch = 1.5687963267948966;
    constexpr double smallestZoom = 0.01831563888873418, largestZoom = 26489122129.84347;
    constexpr double largestPan = 8.157189695429091e19;

    // Symmetric limit test: the value must be finite and its magnitude at most limit.
    auto within = [] (double value, double limit) { return std::isfinite (value) && std::abs (value) <= limit; };

    if (!within (view.yaw, largestYaw) || !within (view.pitch, largestPitch) || !std::isfinite (view.zoom) ||
        !isWithin (view.zoom, smallestZoom, largestZoom) || !isFinite (view.pivot) ||
        !(length (view.pivot) <= geometry::workspaceRadius) || !within (view.panX, largestPan) ||
        !within (view.panY, largestPan))
        return false;

    // The workspace must name an existing node.
    auto* workspace = nodes.find (view.workspace);
    if (workspace == nullptr)
        return false;

    auto isWorkspaceChild = [&] (const juce::String& id)
    {
        auto* node = nodes.find (id);
        return node != nullptr && node->parent == view.workspace;
    };

    // none needs an empty id; inflexion allows the workspace itself or one of its children; axis
    // and edge must belong to the workspace node; any other kind value fails.
    switch (view.selection.kind)
    {
        case SelectionKind::none:
            if (view.selection.id.isNotEmpty())
                return false;
            break;
        case SelectionKind::inflexion:
            if (view.selection.id != view.workspace && !isWorkspaceChild (view.selection.id))
                return false;
            break;
        case SelectionKind::axis:
            if (workspace->findAxis (view.selection.id) == nullptr)
                return false;
            break;
        case SelectionKind::edge:
            if (workspace->findEdge (view.selection.id) == nullptr)
                return false;
            break;
        default:
            return false;
    }

    // An anchor is optional, but a non-empty one must be a child of the workspace.
    if (view.anchor.isNotEmpty() && !isWorkspaceChild (view.anchor))
        return false;

    // The workspace must be the tree's root or lie below it.
    std::size_t steps = 0;
    // Walks up parent links from the workspace; the step bound ends the walk with false when the
    // links form a loop that never reaches the root.
    for (auto* node = workspace; node != nullptr && steps <= nodes.size(); node = nodes.find (node->parent), ++steps)
    {
        if (node->id == treeRootId)
            return true;
        if (node->parent.isEmpty())
            return false;
    }
    return false;
}

//==============================================================================
namespace
{
    /** The tests from the bytes on; sameText, when not empty, holds the same bytes as a string. */
    juce::Result readText (const char* bytes, std::size_t size, const juce::String& sameText, DocumentState& state,
                           std::optional<ViewState>& view);
} // namespace

// Reads the whole file into memory and hands it to readText; the caller's state and view are only
// written if everything passes.
juce::Result readInflexionDocument (const juce::File& file, DocumentState& state, std::optional<ViewState>& view)
{
    auto& calls = detail::fileSystemCalls();
    // Goes through detail::fileSystemCalls instead of calling the system directly; O_CLOEXEC keeps
    // the descriptor from passing into processes started with exec.
    const auto fd = calls.open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return failure (messages::couldNotOpen);
    // Closes the descriptor on every return below, success or failure.
    struct CloseOnReturn
    {
        int fd;
        ~CloseOnReturn() { ::close (fd); }
    } closeOnReturn{ fd };

    // A size that cannot be had counts as none, as for a file stream.
    struct stat info;
    // A failed fstat gives size 0, which fails as empty, just as a zero-length file does.
    const auto size = calls.fstat (fd, &info) == 0 ? (std::int64_t)info.st_size : 0;
    if (size < 1 || size > (std::int64_t)documentFormat::maxBytes)
        return failure (messages::emptyOrTooLarge);

    // The bytes go straight into the buffer of the string the JSON parser will read, which
    // saves copying 64 MiB; JUCE keeps a NUL after them.
    juce::String text;
    // One allocation of the exact file size, filled by read below.
    text.preallocateBytes ((size_t)size);
    auto* bytes = text.getCharPointer().getAddress();
    // Retries a read interrupted by a signal; any other error, or end of file, is returned to the
    // caller.
    auto readSome = [&] (char* into, std::size_t wanted)
    {
        for (;;)
        {
            const auto got = calls.read (fd, into, wanted);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    };
    // Reads may return fewer bytes than asked for, so the loop continues until size bytes have
    // arrived; an error or an early end of file means the file shrank or failed.
    for (std::size_t got = 0; got < (std::size_t)size;)
    {
        const auto more = readSome (bytes + got, (std::size_t)size - got);
        if (more <= 0)
            return failure (messages::incompleteRead);
        got += (std::size_t)more;
    }
    // Terminates the bytes so the string holds exactly the file's contents.
    bytes[size] = 0;

    char extra = 0;
    // Any byte past the size seen by fstat means the file grew during the read.
    if (readSome (&extra, 1) > 0)
        return failure (messages::changedWhileReading);

    // Passes the string too, so the parser can read it as it stands.
    return readText (bytes, (std::size_t)size, text, state, view);
}

juce::Result readInflexionBytes (const char* bytes, std::size_t size, DocumentState& state,
                                 std::optional<ViewState>& view)
{
    // Passes an empty sameText because the caller's bytes are not held in a juce::String.
    return readText (bytes, size, {}, state, view);
}

namespace
{
    // Runs every stage in order and returns the first failure; state and view are assigned only at
    // the very end, so any failure leaves them as they were.
    juce::Result readText (const char* bytes, std::size_t size, const juce::String& sameText, DocumentState& state,
                           std::optional<ViewState>& view)
    {
        // Checked again here because readInflexionBytes arrives without the file-size test.
        if (size < 1 || size > documentFormat::maxBytes)
            return failure (messages::emptyOrTooLarge);
        if (!isWellFormedUtf8 (bytes, size)) // NUL bytes included
            return failure (messages::notUtf8);

        // The scan decides whether the document is flat enough to parse; its result is also handed
        // to the parser.
        const auto scan = scanFlatJson (bytes, size);
        if (!scan.isFlat)
            return failure (messages::notFlat);

        juce::var parsed;
        {
            // A parse failure is returned as the parser reports it, not as a reader message.
            auto parseResult = parseScannedJson (bytes, size, scan, parsed, sameText);
            if (parseResult.failed())
                return parseResult;
        }

        // A fresh validator per read, since takeNodes leaves it spent.
        DocumentValidator validator;
        if (auto* failed = validator.readHeader (parsed))
            return failure (failed);
        if (auto* failed = validator.checkTree())
            return failure (failed);

        // Taken before the view is read, because readView checks the selection, anchor and
        // workspace against the checked nodes.
        auto nodes = validator.takeNodes();
        std::optional<ViewState> fileView;
        auto& k = documentKeys();
        // readHeader has already proved parsed is an object, so the dynamic object exists here.
        if (auto* viewValue = parsed.getDynamicObject()->getProperties().getVarPointer (k.view))
        {
            ViewState read;
            if (!readView (*viewValue, nodes, validator.root(), read))
                return failure (messages::invalidView);
            fileView = std::move (read);
        }

        // The revision starts at 0 for every document read, and view becomes empty when the file
        // has no view.
        state.rootId = validator.root();
        state.nodes = std::move (nodes);
        state.revision = 0;
        view = std::move (fileView);
        return juce::Result::ok();
    }
} // namespace

} // namespace quenbarrow
