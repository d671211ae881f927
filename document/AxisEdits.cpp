/*
 * Edits the axes of the Document's current workspace node. Each setter finds the axis, refuses bad
 * input, and returns true without any edit when the value already matches. Otherwise it changes a
 * copy and passes it to commitAxisChange. For direction and shape changes, commitAxisChange also
 * works out new positions for the children linked to that axis. It checks every such position
 * before it writes anything, so a refused change leaves the document untouched. createAxis works
 * on its own path: it calls pushUndo, appends the axis and selects it.
 */
#include "Document.h"

#include <cmath>

namespace quenbarrow
{

namespace
{
    // 2^-50: a turn smaller than this is rounding noise of the caller's own arithmetic.
    constexpr double sameDirectionDistance = 8.881784197001252e-16;

    struct Sphere
    {
        Vec3 position;
        double radius;
    };

    /** The new positions of the workspace children linked to the changed axis, in child order;
        false when one would leave the workspace or overlap a sibling. Nothing is written. */
    bool replaceLinkedChildren (const InflexionNode& workspaceNode, const NodeMap& nodes, const Axis& changed,
                                std::vector<std::pair<juce::String, Vec3>>& moves)
    {
        // Linked children are checked against each other as they are placed, and against the
        // unlinked ones only at the end. For example, with children A (linked), B (unlinked) and C
        // (linked), C is tested against A in the loop, then A and C are each tested against B.
        std::vector<Sphere> moved, fixed;
        for (auto& childId : workspaceNode.children)
        {
            auto& child = nodes.at (childId);
            if (child.axisId != changed.id)
            {
                fixed.push_back ({ child.position, child.radius });
                continue;
            }

            // The child keeps its axisPosition, so its new point follows the changed axis.
            const auto p = axisPoint (changed, child.axisPosition);
            if (! isValidPlacement (child.radius, p))
                return false;
            for (auto& earlier : moved)
                if (spheresOverlap (earlier.position, earlier.radius, p, child.radius))
                    return false;

            moved.push_back ({ p, child.radius });
            // Moves are filled in child order; the caller writes them only when this returns true.
            moves.emplace_back (childId, p);
        }

        for (auto& m : moved)
            for (auto& f : fixed)
                if (spheresOverlap (m.position, m.radius, f.position, f.radius))
                    return false;
        return true;
    }
} // namespace

juce::String Document::createAxis (Vec3 direction)
{
    Axis axis;
    axis.direction = { 1.0, 0.0, 0.0 };
    // An empty id tells the caller the axis was refused: the direction could not be normalised, or
    // it matches an existing axis.
    if (! normaliseVector (axis.direction, direction))
        return {};

    for (auto& existing : currentWorkspaceNode().axes)
        if (directionsParallel (existing.direction, axis.direction))
            return {};

    axis.id = freshId();
    axis.properties.name = "Axis";

    const auto id = axis.id;
    pushUndo();
    editWorkspaceNode().axes.push_back (std::move (axis));

    currentSelection = { SelectionKind::axis, id };
    notifyChanged();
    return id;
}

bool Document::setAxisDirection (const juce::String& axisId, Vec3 direction)
{
    auto& ws = currentWorkspaceNode();
    auto* axis = ws.findAxis (axisId);
    if (axis == nullptr)
        return false;

    Vec3 unit;
    if (! normaliseVector (unit, direction))
        return false;
    // A turn this small counts as no change: it returns true with no edit and no notification.
    if (length (unit - axis->direction) < sameDirectionDistance)
        return true;

    // The axis itself is skipped, so the direction may change to one parallel to its own old
    // direction.
    for (auto& other : ws.axes)
        if (other.id != axisId && directionsParallel (other.direction, unit))
            return false;

    auto turned = *axis;
    turned.direction = unit;
    // true: children linked to this axis move with the new direction.
    return commitAxisChange (turned, true);
}

bool Document::setAxisGamut (const juce::String& axisId, double gamut)
{
    // Gamut must lie in [0, 1]; warp and bias must lie in [-1, 1].
    return setAxisShape (axisId, &Axis::gamut, gamut, 0.0);
}

bool Document::setAxisWarp (const juce::String& axisId, double warp)
{
    return setAxisShape (axisId, &Axis::warp, warp, -1.0);
}

bool Document::setAxisBias (const juce::String& axisId, double bias)
{
    return setAxisShape (axisId, &Axis::bias, bias, -1.0);
}

bool Document::setAxisShape (const juce::String& axisId, double Axis::*field, double value, double lowest)
{
    auto* axis = currentWorkspaceNode().findAxis (axisId);
    if (axis == nullptr)
        return false;
    // A NaN or infinite value is refused rather than clamped.
    if (! std::isfinite (value) || value < lowest || value > 1.0)
        return false;
    // Exact equality only; any other value, however close, goes through a full commit.
    if ((*axis).*field == value)
        return true;

    auto reshaped = *axis;
    reshaped.*field = value;
    return commitAxisChange (reshaped, true);
}

bool Document::setAxisUsePercentage (const juce::String& axisId, bool usePercentage)
{
    auto* axis = currentWorkspaceNode().findAxis (axisId);
    if (axis == nullptr)
        return false;
    if (axis->usePercentage == usePercentage)
        return true;

    auto changed = *axis;
    changed.usePercentage = usePercentage;
    // false: a percentage or label change does not move any children.
    return commitAxisChange (changed, false);
}

bool Document::setAxisPolarityLabels (const juce::String& axisId, const juce::String& positiveLabel,
                                      const juce::String& negativeLabel)
{
    auto* axis = currentWorkspaceNode().findAxis (axisId);
    if (axis == nullptr)
        return false;
    if (axis->positiveLabel == positiveLabel && axis->negativeLabel == negativeLabel)
        return true;

    auto changed = *axis;
    changed.positiveLabel = positiveLabel;
    changed.negativeLabel = negativeLabel;
    return commitAxisChange (changed, false);
}

bool Document::setAxisRadiusLabel (const juce::String& axisId, const juce::String& label)
{
    auto* axis = currentWorkspaceNode().findAxis (axisId);
    if (axis == nullptr)
        return false;
    if (axis->radiusLabel == label)
        return true;

    auto changed = *axis;
    changed.radiusLabel = label;
    return commitAxisChange (changed, false);
}

bool Document::commitAxisChange (const Axis& changed, bool moveLinkedChildren)
{
    std::vector<std::pair<juce::String, Vec3>> moves;
    // All positions are computed before anything is written, so a refused move leaves both the
    // axis and its children unchanged.
    if (moveLinkedChildren && ! replaceLinkedChildren (currentWorkspaceNode(), content.nodes, changed, moves))
        return false;

    // recordEdit is called before the axis and its children are written.
    recordEdit (changed.id);
    *editWorkspaceNode().findAxis (changed.id) = changed;
    for (auto& [childId, position] : moves)
        editNode (childId).position = position;

    // A single notification covers the axis and all the children it moved.
    notifyChanged();
    return true;
}

} // namespace quenbarrow
