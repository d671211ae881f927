/*
 * Checks a document's content and live state against the rules its edits must keep, returning the
 * first broken rule as a gtest failure message. contentIsValid checks the root, then gathers every
 * node, axis and edge id into one set, so an axis may not reuse a node's id either. It then walks
 * each node for tree shape, placement, axis links, chiral pairs, child overlap, edges and axes.
 * documentIsValid runs contentIsValid, then checks that the workspace exists and the selection
 * lies inside it.
 */
#include "DocumentInvariants.h"

#include <set>
#include <utility>

namespace quenbarrow::test
{
namespace
{
    ::testing::AssertionResult broken (const juce::String& what)
    {
        return ::testing::AssertionFailure() << what.toStdString();
    }

    // Unit means a length within 1e-9 of 1: (0.6, 0.8, 0) passes, while (1, 1, 0), of length about
    // 1.414, fails.
    bool isUnit (Vec3 v) { return std::abs (length (v) - 1.0) < 1e-9; }
} // namespace

::testing::AssertionResult contentIsValid (const DocumentState& state)
{
    auto& nodes = state.nodes;
    auto* root = nodes.find (state.rootId);
    if (root == nullptr)
        return broken ("root id names no node");
    // The root must sit exactly at the origin with no parent, axis link, axis position or mirror;
    // these comparisons are exact, not within a tolerance.
    if (root->parent.isNotEmpty() || root->position != Vec3 {} || root->axisId.isNotEmpty()
        || root->axisPosition != 0.0 || root->chiralMirrorId.isNotEmpty())
        return broken ("root is not a free node at the origin without parent or mirror");

    std::set<juce::String> ids;
    for (auto& node : nodes)
    {
        if (! ids.insert (node.id).second)
            return broken ("duplicate id " + node.id);
        for (auto& axis : node.axes)
            if (! ids.insert (axis.id).second)
                return broken ("duplicate axis id " + axis.id);
        for (auto& edge : node.edges)
            if (! ids.insert (edge.id).second)
                return broken ("duplicate edge id " + edge.id);
    }

    for (auto& node : nodes)
    {
        // Tree shape: parent lists the child exactly once, and the parent chain reaches the root.
        if (node.id != state.rootId)
        {
            auto* parent = nodes.find (node.parent);
            if (parent == nullptr)
                return broken ("node " + node.id + " has a missing parent");
            if (std::count (parent->children.begin(), parent->children.end(), node.id) != 1)
                return broken ("parent of " + node.id + " does not list it exactly once");

            // A chain that reaches the root visits at most nodes.size() parents, so counting steps
            // catches a parent cycle that never reaches the root instead of looping forever.
            std::size_t steps = 0;
            auto* walk = &node;
            while (walk->id != state.rootId)
            {
                walk = nodes.find (walk->parent);
                if (walk == nullptr || ++steps > nodes.size())
                    return broken ("node " + node.id + " does not reach the root");
            }

            if (! isValidPlacement (node.radius, node.position))
                return broken ("node " + node.id + " is not a valid placement");

            if (node.axisId.isEmpty())
            {
                if (node.axisPosition != 0.0)
                    return broken ("free node " + node.id + " has an axis position");
            }
            else
            {
                // The axis is looked up on the parent, so a linked node must use an axis of the
                // node it sits in.
                auto* axis = parent->findAxis (node.axisId);
                if (axis == nullptr)
                    return broken ("node " + node.id + " is linked to an axis its parent lacks");
                // Written as a negated range test so that NaN fails too; 1.0 passes and 1.0001
                // fails.
                if (! (node.axisPosition >= -1.0 && node.axisPosition <= 1.0))
                    return broken ("node " + node.id + " has an axis position out of range");
                if (length (node.position - axisPoint (*axis, node.axisPosition)) >= geometry::tolerance)
                    return broken ("linked node " + node.id + " is off its axis point");
            }

            if (node.chiralMirrorId.isNotEmpty())
            {
                auto* mirror = nodes.find (node.chiralMirrorId);
                // A pair must be two distinct siblings that name each other, on the same non-empty
                // axis, at exactly opposite positions: a member at 0.3 needs its mirror at -0.3.
                if (mirror == nullptr || mirror == &node || mirror->parent != node.parent
                    || mirror->chiralMirrorId != node.id || mirror->axisId != node.axisId || node.axisId.isEmpty()
                    || mirror->axisPosition != -node.axisPosition)
                    return broken ("chiral pair of " + node.id + " is broken");
            }
        }

        for (auto& childId : node.children)
        {
            auto* child = nodes.find (childId);
            if (child == nullptr || child->parent != node.id)
                return broken ("child " + childId + " of " + node.id + " does not name it as parent");
        }

        // Each unordered pair of children is tested once, with j starting after i; five children
        // give 10 tests.
        for (std::size_t i = 0; i < node.children.size(); ++i)
            for (std::size_t j = i + 1; j < node.children.size(); ++j)
            {
                auto& a = nodes.at (node.children[i]);
                auto& b = nodes.at (node.children[j]);
                if (spheresOverlap (a.position, a.radius, b.position, b.radius))
                    return broken ("children " + a.id + " and " + b.id + " overlap");
            }

        std::set<std::pair<juce::String, juce::String>> joined;
        for (auto& edge : node.edges)
        {
            if (edge.from == edge.to || ! node.hasChild (edge.from) || ! node.hasChild (edge.to))
                return broken ("edge " + edge.id + " does not join two children of " + node.id);
            // The key puts the smaller id first, so an edge from a to b and another from b to a
            // count as the same pair.
            auto key = edge.from < edge.to ? std::make_pair (edge.from, edge.to) : std::make_pair (edge.to, edge.from);
            if (! joined.insert (key).second)
                return broken ("two edges join the same pair in " + node.id);
        }

        for (std::size_t i = 0; i < node.axes.size(); ++i)
        {
            if (! isUnit (node.axes[i].direction))
                return broken ("axis " + node.axes[i].id + " is not a unit direction");
            for (std::size_t j = i + 1; j < node.axes.size(); ++j)
                if (directionsParallel (node.axes[i].direction, node.axes[j].direction))
                    return broken ("axes " + node.axes[i].id + " and " + node.axes[j].id + " are parallel");
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult documentIsValid (const Document& document)
{
    auto content = contentIsValid (document.state());
    if (! content)
        return content;

    auto* ws = document.findNode (document.workspaceId());
    if (ws == nullptr)
        return broken ("workspace names no node");

    auto& s = document.selection();
    switch (s.kind)
    {
        case SelectionKind::none:
            if (s.id.isNotEmpty())
                return broken ("selection none carries an id");
            break;
        case SelectionKind::inflexion:
        {
            auto* n = document.findNode (s.id);
            // The selected inflexion may be the workspace node itself or one of its direct
            // children; a grandchild fails.
            if (n == nullptr || (n->id != ws->id && n->parent != ws->id))
                return broken ("selected inflexion is not in the workspace");
            break;
        }
        case SelectionKind::axis:
            if (ws->findAxis (s.id) == nullptr)
                return broken ("selected axis is not in the workspace");
            break;
        case SelectionKind::edge:
            if (ws->findEdge (s.id) == nullptr)
                return broken ("selected edge is not in the workspace");
            break;
    }
    return ::testing::AssertionSuccess();
}
} // namespace quenbarrow::test
