#include "Document.h"
#include "IdRenaming.h"

namespace quenbarrow
{

namespace
{
    /** The inverse point of a linked member at -s, for a sphere of the given radius; false
        when that sphere would not lie inside the workspace. Overlaps are the caller's test. */
    bool resolveInversePoint (const InflexionNode& parent, const InflexionNode& member, double radius, Vec3& out)
    {
        auto* axis = parent.findAxis (member.axisId);
        if (axis == nullptr)
            return false;
        const auto s = member.axisPosition;
        return parent.resolveAttachment (member.axisId, out, -s, radius, axisPoint (*axis, -s));
    }

    /** Copies of the member's whole tree, walked depth-first with a stack: every node, axis and
        edge gets a fresh id, and the references inside the tree follow the copies. The copy of
        the member comes first and still carries the member's own parent and axis. */
    std::vector<InflexionNode> copyTree (const NodeMap& nodes, const InflexionNode& member,
                                         std::set<juce::String>& usedIds)
    {
        IdRenaming renaming;
        std::vector<const InflexionNode*> walked;

        std::vector<juce::String> stack { member.id };
        while (! stack.empty())
        {
            auto& node = nodes.at (stack.back());
            stack.pop_back();

            walked.push_back (&node);
            addFreshIds (renaming, node, usedIds);
            stack.insert (stack.end(), node.children.begin(), node.children.end());
        }

        std::vector<InflexionNode> copies;
        copies.reserve (walked.size());
        for (auto* original : walked)
            copies.push_back (renamedCopy (*original, renaming, original == &member));
        return copies;
    }
} // namespace

bool Document::linkChiralMirror (const juce::String& id, const juce::String& mirrorId)
{
    auto* other = content.nodes.find (mirrorId);
    if (other == nullptr)
        return false;
    auto* member = findWorkspaceMember (id);
    if (member == nullptr || member == other)
        return false;
    if (member->parent != other->parent || member->axisId.isEmpty())
        return false;
    if (member->chiralMirrorId.isNotEmpty() || other->chiralMirrorId.isNotEmpty())
        return false;

    auto& parent = content.nodes.at (member->parent);
    Vec3 inverse;
    if (! resolveInversePoint (parent, *member, other->radius, inverse)
        || ! fitsAmongSiblings (parent, content.nodes, { mirrorId, inverse, other->radius }))
        return false;

    const auto axisId = member->axisId;
    const auto s = member->axisPosition;

    pushUndo();
    auto& mirror = editNode (mirrorId);
    mirror.axisId = axisId;
    mirror.axisPosition = -s;
    mirror.position = inverse;
    mirror.chiralMirrorId = id;
    editNode (id).chiralMirrorId = mirrorId;

    notifyChanged();
    return true;
}

juce::String Document::makeChiralMirror (const juce::String& id)
{
    auto* member = findWorkspaceMember (id);
    if (member == nullptr || member->axisId.isEmpty() || member->chiralMirrorId.isNotEmpty())
        return {};

    // The mirror may touch nothing, the member included: at s = 0 it would coincide with it.
    auto& parent = content.nodes.at (member->parent);
    Vec3 inverse;
    if (! resolveInversePoint (parent, *member, member->radius, inverse)
        || ! fitsAmongSiblings (parent, content.nodes, { {}, inverse, member->radius }))
        return {};

    auto usedIds = usedIdsForCreation();
    auto copies = copyTree (content.nodes, *member, usedIds);

    auto& mirror = copies.front();
    mirror.position = inverse;
    mirror.axisPosition = -member->axisPosition;
    mirror.chiralMirrorId = id;

    const auto mirrorId = mirror.id;
    const auto parentId = member->parent;

    pushUndo();
    for (auto& copy : copies)
        content.nodes.insert (std::move (copy));
    editNode (parentId).children.push_back (mirrorId);
    editNode (id).chiralMirrorId = mirrorId;

    currentSelection = { SelectionKind::inflexion, id };
    notifyChanged();
    return mirrorId;
}

bool Document::unlinkChiralMirror (const juce::String& id)
{
    auto* member = findWorkspaceMember (id);
    if (member == nullptr || member->chiralMirrorId.isEmpty())
        return false;

    const auto mirrorId = member->chiralMirrorId;
    content.nodes.at (mirrorId); // a missing partner is a broken document: fail before touching anything

    // Both stay on the axis where they are; only the pairing ends.
    pushUndo();
    editNode (id).chiralMirrorId = {};
    editNode (mirrorId).chiralMirrorId = {};

    notifyChanged();
    return true;
}

} // namespace quenbarrow
