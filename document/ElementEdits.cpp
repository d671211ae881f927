/*
 * Carries out edge creation, style painting, property replacement and deletion in the current
 * workspace. Each operation checks its target against the workspace before calling pushUndo, so a
 * refusal returns with no history entry and no notification. editProperties is the shared write
 * path that maps a selection to the Properties it owns, and it relies on that earlier check.
 * Deleting an inflexion removes its whole subtree through eraseSubtree and then repairs the
 * workspace and selection.
 */
#include "Document.h"

#include <algorithm>

namespace quenbarrow
{

namespace
{
    bool isStyle (int style) noexcept
    {
        // The same range, 0 to 2, as defaultStyle.
        return style >= 0 && style <= 2;
    }

    bool joins (const Edge& edge, const juce::String& a, const juce::String& b)
    {
        return (edge.from == a && edge.to == b) || (edge.from == b && edge.to == a);
    }

    /** Erases the inflexion and everything inside it, walking with a stack; mirrors left
        behind outside the subtree lose their pairing. The caller has already unhooked the
        inflexion from its parent. */
    void eraseSubtree (NodeMap& nodes, const juce::String& topId)
    {
        std::vector<juce::String> stack { topId };
        while (! stack.empty())
        {
            const auto id = stack.back();
            stack.pop_back();

            auto* node = nodes.find (id);
            if (node == nullptr)
                continue;
            // Children are pushed before the node is erased, so the whole subtree is visited even
            // though erasing removes the node's child list.
            stack.insert (stack.end(), node->children.begin(), node->children.end());

            // Clears the partner's link too, so no surviving node names an erased mirror.
            const auto mirrorId = node->chiralMirrorId;
            if (mirrorId.isNotEmpty())
                if (auto* mirror = nodes.edit (mirrorId))
                    mirror->chiralMirrorId = {};

            nodes.erase (id);
        }
    }
} // namespace

juce::String Document::createEdge (const juce::String& fromId, const juce::String& toId)
{
    if (fromId.isEmpty() || toId.isEmpty() || fromId == toId)
        return {};

    auto& ws = currentWorkspaceNode();
    // Both endpoints must be direct children of the workspace.
    if (! ws.hasChild (fromId) || ! ws.hasChild (toId))
        return {};
    // A second edge between the same pair is refused in either direction.
    for (auto& existing : ws.edges)
        if (joins (existing, fromId, toId))
            return {};

    Edge edge;
    edge.id = freshId();
    edge.from = fromId;
    edge.to = toId;
    edge.properties.name = "Edge";

    const auto id = edge.id;
    pushUndo();
    editWorkspaceNode().edges.push_back (std::move (edge));

    // The new edge becomes the selection.
    currentSelection = { SelectionKind::edge, id };
    notifyChanged();
    return id;
}

bool Document::paintStyle (SelectionKind kind, const juce::String& id, juce::Colour colour, int style)
{
    if (! isStyle (style))
        return false;

    const Properties* target = nullptr;
    auto& ws = currentWorkspaceNode();
    switch (kind)
    {
        case SelectionKind::axis:
            if (auto* axis = ws.findAxis (id))
                target = &axis->properties;
            break;
        case SelectionKind::edge:
            if (auto* edge = ws.findEdge (id))
                target = &edge->properties;
            break;
        case SelectionKind::inflexion:
            // Only children: the workspace itself is the room being painted in, not a target.
            if (auto* node = content.nodes.find (id); node != nullptr && node->parent == workspace)
                target = &node->properties;
            break;
        case SelectionKind::none:
            break;
    }

    // Refused when the target was not found or would not change, so an unchanged repaint adds no
    // undo step.
    if (target == nullptr || (target->colour == colour && target->style == style))
        return false;

    pushUndo();
    // The target was located in the checks above, so editProperties finds it.
    auto& painted = editProperties ({ kind, id });
    painted.colour = colour;
    painted.style = style;
    notifyChanged();
    return true;
}

bool Document::setSelectedProperties (const Properties& properties)
{
    if (! isStyle (properties.style))
        return false;

    // The element selectedProperties() designates: the selection, or the workspace itself.
    auto designated = currentSelection;
    // Falls back to the workspace exactly as selectedProperties does, so the comparison below and
    // the write target the same element.
    if (! isValidSelection (designated) || designated.kind == SelectionKind::none)
        designated = { SelectionKind::inflexion, workspace };

    // Identical properties add no undo step.
    if (*selectedProperties() == properties)
        return false;

    pushUndo();
    editProperties (designated) = properties;
    notifyChanged();
    return true;
}

bool Document::deleteSelection()
{
    // Copied because currentSelection is cleared before the function returns.
    const auto selected = currentSelection;
    switch (selected.kind)
    {
        case SelectionKind::none:
            return false;

        case SelectionKind::edge:
        {
            if (currentWorkspaceNode().findEdge (selected.id) == nullptr)
                return false;

            pushUndo();
            auto& edges = editWorkspaceNode().edges;
            edges.erase (
                std::remove_if (edges.begin(), edges.end(), [&] (const Edge& e) { return e.id == selected.id; }),
                edges.end());
            currentSelection = {};
            notifyChanged();
            return true;
        }

        case SelectionKind::axis:
        {
            auto& ws = currentWorkspaceNode();
            if (ws.findAxis (selected.id) == nullptr)
                return false;
            // An axis that still carries inflexions stays: they would lose their place.
            for (auto& childId : ws.children)
                if (content.nodes.at (childId).axisId == selected.id)
                    return false;

            pushUndo();
            auto& axes = editWorkspaceNode().axes;
            axes.erase (std::remove_if (axes.begin(), axes.end(), [&] (const Axis& a) { return a.id == selected.id; }),
                        axes.end());
            currentSelection = {};
            repairReferences();
            notifyChanged();
            return true;
        }

        case SelectionKind::inflexion:
        {
            auto* node = content.nodes.find (selected.id);
            // The root can never be deleted.
            if (node == nullptr || selected.id == content.rootId)
                return false;
            const auto parentId = node->parent;

            pushUndo();
            auto& parent = editNode (parentId);
            // The node is unhooked from its parent's child list and from every parent edge that
            // touches it before the subtree is erased.
            parent.children.erase (std::remove (parent.children.begin(), parent.children.end(), selected.id),
                                   parent.children.end());
            parent.edges.erase (std::remove_if (parent.edges.begin(), parent.edges.end(),
                                                [&] (const Edge& e)
                                                { return e.from == selected.id || e.to == selected.id; }),
                                parent.edges.end());

            eraseSubtree (content.nodes, selected.id);

            // Deleting the entered inflexion (or what holds it) leaves its parent entered.
            if (! content.nodes.contains (workspace))
                workspace = parentId;
            currentSelection = {};
            repairReferences();
            notifyChanged();
            return true;
        }
    }
    return false;
}

Properties& Document::editProperties (const Selection& target)
{
    switch (target.kind)
    {
        case SelectionKind::inflexion:
            return editNode (target.id).properties;
        case SelectionKind::axis:
            // Assumes the axis exists in the workspace; callers check this before pushUndo.
            return editWorkspaceNode().findAxis (target.id)->properties;
        case SelectionKind::edge:
            return editWorkspaceNode().findEdge (target.id)->properties;
        case SelectionKind::none:
            break;
    }
    // A none selection edits the workspace's own properties.
    return editWorkspaceNode().properties;
}

} // namespace quenbarrow
