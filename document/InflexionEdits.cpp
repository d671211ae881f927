/*
 * Document edits on inflexions of the current workspace: creating, moving, resizing, sliding along
 * a parent axis, linking and unlinking, and pulling edge partners during a drag. Each edit first
 * validates with the geometry checks and returns false, or an empty id, without touching state
 * when they fail. Otherwise it records undo through pushUndo or recordEdit, writes through
 * editNode and calls notifyChanged. A linked inflexion moves together with its chiral mirror,
 * which sits at the negated axis scalar. pullEdgePartners and movePartner record no undo step of
 * their own.
 */
#include "Document.h"

#include <cmath>

namespace quenbarrow
{

namespace
{
    // Radius given to every new inflexion.
    constexpr double createdRadius = 0.45;
    // Each pull step closes this share of the gap between an edge's length and its rest length.
    constexpr double pullShare = 0.05;
    // A free partner closer than this to its target stays put, so a settled edge stops moving.
    constexpr double partnerStillDistance = 1e-6;

    /** Where a linked inflexion and its chiral mirror, when it has one, land at scalar s. */
    struct AxisMove
    {
        juce::String id;
        Vec3 position;
        juce::String mirrorId;
        Vec3 mirrorPosition;
    };

    /** False when the inflexion or its mirror would leave the workspace or overlap a sibling. */
    bool placeOnAxis (const InflexionNode& parent, const NodeMap& nodes, const InflexionNode& node, const Axis& axis,
                      double s, AxisMove& move)
    {
        // The requested position is the exact axis point, so resolveAttachment only validates it
        // here.
        move.id = node.id;
        if (! parent.resolveAttachment (axis.id, move.position, s, node.radius, axisPoint (axis, s)))
            return false;

        if (node.chiralMirrorId.isEmpty())
            return fitsAmongSiblings (parent, nodes, { node.id, move.position, node.radius });

        // at throws when the mirror id names no node.
        auto& mirror = nodes.at (node.chiralMirrorId);
        move.mirrorId = mirror.id;
        // The mirror goes to -s, so with s = 0.3 it lands at scalar -0.3 on the same axis.
        if (! parent.resolveAttachment (axis.id, move.mirrorPosition, -s, mirror.radius, axisPoint (axis, -s)))
            return false;

        const PlacementCandidate pair[] = { { node.id, move.position, node.radius },
                                            { mirror.id, move.mirrorPosition, mirror.radius } };
        // Both moved spheres are tested against the other children and against each other, with
        // their own current records skipped.
        return allFitAmongSiblings (parent, nodes, pair, 2);
    }

    void applyAxisMove (NodeMap& nodes, const AxisMove& move, double s)
    {
        // edit unshares the node from undo snapshots before the write.
        auto* node = nodes.edit (move.id);
        node->position = move.position;
        node->axisPosition = s;

        if (move.mirrorId.isNotEmpty())
        {
            auto* mirror = nodes.edit (move.mirrorId);
            mirror->position = move.mirrorPosition;
            mirror->axisPosition = -s;
        }
    }
} // namespace

juce::String Document::createInflexion (const juce::String& axisId, double axisPosition, Vec3 position)
{
    if (! canPlace (axisId, axisPosition, createdRadius, position))
        return {};

    InflexionNode node;
    // Writes the snapped axis point, or the requested position for a free inflexion, into
    // node.position.
    currentWorkspaceNode().resolveAttachment (axisId, node.position, axisPosition, createdRadius, position);
    node.id = freshId();
    node.parent = workspace;
    node.radius = createdRadius;
    node.axisId = axisId;
    node.axisPosition = axisId.isEmpty() ? 0.0 : axisPosition; // never a free -0
    node.properties.name = "Inflexion";
    // The owner writes defaultStyle directly; an out-of-range value must not reach a saved file.
    node.properties.style = (defaultStyle >= 0 && defaultStyle <= 2) ? defaultStyle : 0;

    const auto id = node.id;
    // The undo snapshot is taken before the node is inserted and listed among the workspace
    // children.
    pushUndo();
    content.nodes.insert (std::move (node));
    editWorkspaceNode().children.push_back (id);

    // The new inflexion becomes the current selection.
    currentSelection = { SelectionKind::inflexion, id };
    notifyChanged();
    return id;
}

bool Document::moveInflexion (const juce::String& id, Vec3 position)
{
    auto* node = findWorkspaceMember (id);
    // Only free inflexions move here; linked ones move by axis scalar instead.
    if (node == nullptr || node->axisId.isNotEmpty())
        return false;

    auto& parent = content.nodes.at (node->parent);
    Vec3 resolved;
    if (! parent.resolveAttachment ({}, resolved, 0.0, node->radius, position))
        return false;
    // An unchanged position counts as success, with no undo step and no notification.
    if (resolved == node->position)
        return true;
    if (! fitsAmongSiblings (parent, content.nodes, { id, resolved, node->radius }))
        return false;

    recordEdit (id);
    editNode (id).position = resolved;
    notifyChanged();
    return true;
}

bool Document::setRadius (const juce::String& id, double radius)
{
    auto* node = content.nodes.find (id);
    // Only the workspace node itself or one of its direct children can be resized.
    if (node == nullptr || (id != workspace && node->parent != workspace))
        return false;
    if (! std::isfinite (radius) || radius < geometry::minimumRadius || radius > geometry::workspaceRadius)
        return false;
    if (radius == node->radius)
        return true;

    // The root's radius is only its footprint when imported elsewhere, so it has nothing to fit.
    if (node->parent.isNotEmpty())
    {
        auto& parent = content.nodes.at (node->parent);
        if (! isValidPlacement (radius, node->position)
            || ! fitsAmongSiblings (parent, content.nodes, { id, node->position, radius }))
            return false;
    }

    recordEdit (id);
    editNode (id).radius = radius;
    notifyChanged();
    return true;
}

bool Document::setAxisPosition (const juce::String& id, double axisPosition)
{
    auto* node = findWorkspaceMember (id);
    if (node == nullptr || node->axisId.isEmpty())
        return false;

    auto& parent = content.nodes.at (node->parent);
    auto* axis = parent.findAxis (node->axisId);
    if (axis == nullptr)
        return false;

    Vec3 resolved;
    // Rejects scalars outside [-1, 1] and axis points that would leave the workspace, before the
    // no-change shortcut below.
    if (! parent.resolveAttachment (axis->id, resolved, axisPosition, node->radius, axisPoint (*axis, axisPosition)))
        return false;
    if (node->axisPosition == axisPosition)
        return true;

    AxisMove move;
    if (! placeOnAxis (parent, content.nodes, *node, *axis, axisPosition, move))
        return false;

    recordEdit (id);
    applyAxisMove (content.nodes, move, axisPosition);
    notifyChanged();
    return true;
}

bool Document::linkAxis (const juce::String& id, const juce::String& axisId)
{
    auto* node = findWorkspaceMember (id);
    if (node == nullptr || node->axisId.isNotEmpty())
        return false;

    auto& parent = content.nodes.at (node->parent);
    auto* axis = parent.findAxis (axisId);
    if (axis == nullptr)
        return false;

    // The inflexion jumps to the nearest point of the axis segment.
    const auto s = projectToAxis (*axis, node->position);
    // The projection clamps s to [-1, 1]. Only this node's record changes here, and the sibling
    // check uses the snapped point.
    Vec3 resolved;
    if (! parent.resolveAttachment (axisId, resolved, s, node->radius, axisPoint (*axis, s))
        || ! fitsAmongSiblings (parent, content.nodes, { id, resolved, node->radius }))
        return false;

    pushUndo();
    auto& linked = editNode (id);
    linked.axisId = axisId;
    linked.axisPosition = s;
    linked.position = resolved;
    notifyChanged();
    return true;
}

bool Document::unlinkAxis (const juce::String& id)
{
    auto* node = findWorkspaceMember (id);
    if (node == nullptr || node->axisId.isEmpty())
        return false;

    const auto mirrorId = node->chiralMirrorId;
    if (mirrorId.isNotEmpty())
        content.nodes.at (mirrorId); // a missing partner is a broken document: fail before touching anything

    pushUndo();
    auto& freed = editNode (id);
    freed.axisId = {};
    freed.axisPosition = 0.0;
    freed.chiralMirrorId = {};

    // The former mirror stays on the axis where it is, now unpaired.
    if (mirrorId.isNotEmpty())
        editNode (mirrorId).chiralMirrorId = {};

    notifyChanged();
    return true;
}

void Document::pullEdgePartners (bool gather)
{
    // Runs only while a drag is being coalesced on a node other than the workspace, and only when
    // that node is a direct child of the workspace.
    if (! coalescing || coalesceOn == workspace)
        return;
    auto* dragged = content.nodes.find (coalesceOn);
    if (dragged == nullptr || dragged->parent != workspace)
        return;
    const auto draggedId = dragged->id;

    bool moved = false;
    // The workspace node is re-fetched on every round: moving partners edits the map.
    for (std::size_t i = 0; i < currentWorkspaceNode().edges.size(); ++i)
    {
        const auto& edge = currentWorkspaceNode().edges[i];
        if (edge.from != draggedId && edge.to != draggedId)
            continue;

        double restLength = 0.0;
        // Gathering uses rest length 0, which pulls partners toward the dragged node; otherwise
        // only edges with a noted rest length take part.
        if (! gather)
        {
            auto noted = restLengths.find (edge.id);
            if (noted == restLengths.end())
                continue;
            restLength = noted->second;
        }

        const auto partnerId = edge.from == draggedId ? edge.to : edge.from;
        auto* partner = content.nodes.find (partnerId);
        if (partner == nullptr || partner->parent != workspace)
            continue;

        const auto gap = content.nodes.at (draggedId).position - partner->position;
        const auto distance = length (gap);
        // Skips coincident ends, where the gap has no direction, and edges already within
        // tolerance of their rest length.
        if (distance < geometry::tolerance || std::abs (distance - restLength) < geometry::tolerance)
            continue;

        // Moves the partner by a share of the excess along the gap: a distance of 2 with rest
        // length 1 gives a step of 0.05 toward the dragged node. A distance below the rest length
        // gives a negative factor and pushes the partner away.
        const auto target = partner->position + gap * ((distance - restLength) * pullShare / distance);
        if (movePartner (partnerId, target))
            moved = true;
    }

    // The moves belong to the drag's undo step, whose copy already holds the partners' old places.
    if (moved)
    {
        // The revision advances here, since these moves add no undo entry of their own.
        content.revision = nextRevision++;
        notifyChanged();
    }
}

bool Document::movePartner (const juce::String& id, Vec3 target)
{
    auto* node = findWorkspaceMember (id);
    // Returns false whenever nothing moves, so pullEdgePartners signals a change only when some
    // partner actually moved.
    if (node == nullptr || id == workspace)
        return false;

    auto& parent = content.nodes.at (node->parent);
    if (node->axisId.isNotEmpty())
    {
        auto* axis = parent.findAxis (node->axisId);
        if (axis == nullptr)
            return false;

        // A linked partner follows the target's projection onto its axis, along with its mirror; a
        // scalar change below tolerance is dropped.
        const auto s = projectToAxis (*axis, target);
        if (std::abs (node->axisPosition - s) < geometry::tolerance)
            return false;

        AxisMove move;
        if (! placeOnAxis (parent, content.nodes, *node, *axis, s, move))
            return false;
        applyAxisMove (content.nodes, move, s);
        return true;
    }

    // A free partner takes the target position only after it passes the workspace and sibling
    // checks.
    Vec3 resolved;
    if (! parent.resolveAttachment ({}, resolved, 0.0, node->radius, target))
        return false;
    if (length (resolved - node->position) < partnerStillDistance)
        return false;
    if (! fitsAmongSiblings (parent, content.nodes, { id, resolved, node->radius }))
        return false;

    editNode (id).position = resolved;
    return true;
}

} // namespace quenbarrow
