/*
 * Builds a DocumentState node tree directly, for tests and benchmarks that need scenes without
 * going through edits. The constructor creates the root. addChild, addAxis and addEdge then append
 * to nodes that already exist, and link moves a child onto an axis of its parent. contents wraps
 * the tree and a selection into a WorkspaceContents rooted at any node. The nested and flat
 * presets build fixed layouts whose sizes are given in their own comments.
 */
#pragma once

#include "workspace/WorkspaceContents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenbarrow::test
{

/** A document's content built directly, for scene and picking fixtures: no edits, no undo.
    Header-only so that the benchmarks can build the same trees. */
class WorkspaceFixture
{
public:
    // The root gets a fresh id and the name "Workspace", and rootId records it so later calls can
    // add children to it.
    WorkspaceFixture()
    {
        InflexionNode root;
        root.id = makeUuidText();
        root.properties.name = "Workspace";
        state.rootId = root.id;
        state.nodes.insert (std::move (root));
    }

    const juce::String& rootId() const noexcept { return state.rootId; }
    const InflexionNode& node (const juce::String& id) const { return state.nodes.at (id); }

    // The parent must already be in the tree. Its children list grows in call order, and the id is
    // copied before the node is moved into the table.
    juce::String addChild (const juce::String& parentId, Vec3 position, double radius, int style = 0)
    {
        InflexionNode child;
        child.id = makeUuidText();
        child.parent = parentId;
        child.position = position;
        child.radius = radius;
        child.properties.name = "Inflexion";
        child.properties.style = style;
        state.nodes.edit (parentId)->children.push_back (child.id);
        auto id = child.id;
        state.nodes.insert (std::move (child));
        return id;
    }

    // The axis is stored inside the node's axes list rather than as a separate node, so the
    // returned id is only resolvable through that node.
    juce::String addAxis (const juce::String& nodeId, Vec3 direction, double gamut = 1.0, double warp = 0.0,
                          double bias = 0.0, int style = 0)
    {
        Axis axis;
        axis.id = makeUuidText();
        axis.direction = direction;
        axis.gamut = gamut;
        axis.warp = warp;
        axis.bias = bias;
        axis.properties.name = "Axis";
        axis.properties.style = style;
        state.nodes.edit (nodeId)->axes.push_back (axis);
        return axis.id;
    }

    // The endpoint ids are stored as given and not checked against the tree.
    juce::String addEdge (const juce::String& nodeId, const juce::String& from, const juce::String& to, int style = 0)
    {
        Edge edge;
        edge.id = makeUuidText();
        edge.from = from;
        edge.to = to;
        edge.properties.name = "Edge";
        edge.properties.style = style;
        state.nodes.edit (nodeId)->edges.push_back (edge);
        return edge.id;
    }

    /** Puts an existing child on its parent's axis at the scalar position. */
    void link (const juce::String& childId, const juce::String& axisId, double axisPosition)
    {
        // Preconditions: the child must exist and the axis must belong to the child's parent. The
        // axis pointer is used without a null check.
        auto* child = state.nodes.edit (childId);
        auto* axis = state.nodes.at (child->parent).findAxis (axisId);
        child->axisId = axisId;
        child->axisPosition = axisPosition;
        // Any position given to addChild is replaced by the point at axisPosition along the axis.
        child->position = axisPoint (*axis, axisPosition);
    }

    InflexionNode& edit (const juce::String& id) { return *state.nodes.edit (id); }

    WorkspaceContents contents (Selection selection = {}) const
    {
        return contents (state.rootId, std::move (selection));
    }

    WorkspaceContents contents (const juce::String& workspaceId, Selection selection = {}) const
    {
        return { state.nodes, state.nodes.at (workspaceId), std::move (selection) };
    }

    //==============================================================================
    /** 20 children of radius 2 (12 on a ring, 4 above and 4 below it), each holding 5 default-size children. */
    static WorkspaceFixture nested()
    {
        // 12 ring places lie 30° apart at radius 8 in the y = 0 plane, and 8 more lie 90° apart at
        // radius 5 on y = ±5. Each of these 20 children receives five inner children, giving 121
        // nodes in all, root included.
        WorkspaceFixture fixture;
        std::vector<Vec3> places;
        for (int i = 0; i < 12; ++i)
        {
            const auto angle = juce::MathConstants<double>::twoPi * i / 12.0;
            places.push_back ({ 8.0 * std::cos (angle), 0.0, 8.0 * std::sin (angle) });
        }
        for (double y : { -5.0, 5.0 })
            for (int i = 0; i < 4; ++i)
            {
                const auto angle = juce::MathConstants<double>::halfPi * i;
                places.push_back ({ 5.0 * std::cos (angle), y, 5.0 * std::sin (angle) });
            }

        const Vec3 inner[] = { { 6, 0, 0 }, { -6, 0, 0 }, { 0, 6, 0 }, { 0, -6, 0 }, { 0, 0, 6 } };
        for (auto place : places)
        {
            const auto child = fixture.addChild (fixture.rootId(), place, 2.0);
            for (auto p : inner)
                fixture.addChild (child, p, 0.45);
        }
        return fixture;
    }

    /** count default-size children on a lattice of spacing 1.5, nearest the centre first. */
    static WorkspaceFixture flat (int count)
    {
        // A 15 × 15 × 15 lattice of 3375 points spanning -10.5 to 10.5 on each axis.
        std::vector<Vec3> places;
        for (int x = -7; x <= 7; ++x)
            for (int y = -7; y <= 7; ++y)
                for (int z = -7; z <= 7; ++z)
                    places.push_back ({ 1.5 * x, 1.5 * y, 1.5 * z });
        // A stable sort keeps the generation order among points at equal distance, so a given
        // count always picks the same points. For example, 7 gives the origin and its six
        // neighbours at 1.5.
        std::stable_sort (places.begin(), places.end(),
                          [] (Vec3 a, Vec3 b) { return lengthSquared (a) < lengthSquared (b); });

        WorkspaceFixture fixture;
        // Counts above 3375 stop at the lattice size.
        for (int i = 0; i < count && i < (int)places.size(); ++i)
            fixture.addChild (fixture.rootId(), places[(std::size_t)i], 0.45);
        return fixture;
    }

    // Public so that tests can reach the node table directly.
    DocumentState state;
};

} // namespace quenbarrow::test
