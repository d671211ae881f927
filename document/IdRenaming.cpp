/*
 * Builds old-to-new id maps for copying inflexion trees and applies them one node at a time.
 * addFreshIds must have run for every node of the copied tree before renamedCopy, because
 * renamedCopy throws on any reference it cannot map.
 */
#include "IdRenaming.h"

namespace quenbarrow
{

void addFreshIds (IdRenaming& renaming, const InflexionNode& node, std::set<juce::String>& usedIds)
{
    // Children are not visited here, so the caller must cover each node of the tree; operator[]
    // overwrites any earlier mapping for the same old id.
    renaming[node.id] = makeUniqueId (usedIds);
    for (auto& axis : node.axes)
        renaming[axis.id] = makeUniqueId (usedIds);
    for (auto& edge : node.edges)
        renaming[edge.id] = makeUniqueId (usedIds);
}

InflexionNode renamedCopy (const InflexionNode& node, const IdRenaming& renaming, bool isTop)
{
    auto renamed = [&renaming] (juce::String& id)
    {
        // Empty references stay empty instead of being looked up.
        if (id.isNotEmpty())
            id = renaming.at (id);
    };

    auto copy = node;
    renamed (copy.id);
    for (auto& axis : copy.axes)
        renamed (axis.id);
    for (auto& edge : copy.edges)
    {
        renamed (edge.id);
        renamed (edge.from);
        renamed (edge.to);
    }
    for (auto& child : copy.children)
        renamed (child);

    if (! isTop)
    {
        renamed (copy.parent);
        renamed (copy.axisId);
        renamed (copy.chiralMirrorId);
    }
    return copy;
}

} // namespace quenbarrow
