#pragma once

#include "Records.h"

#include <map>
#include <set>

namespace quenbarrow
{

/** Old id to new id, for copying a tree of inflexions under fresh ids (mirror copies, imports). */
using IdRenaming = std::map<juce::String, juce::String>;

/** Gives the node and each of its axes and edges a fresh id (makeUniqueId against usedIds). */
void addFreshIds (IdRenaming& renaming, const InflexionNode& node, std::set<juce::String>& usedIds);

/** A copy of the node with every reference inside the copied tree renamed: its own id, its
    axes' ids, its edges' ids and ends, its children and, unless it is the top of the copy
    (whose parent, axis and mirror lie outside the tree), its parent, axis and mirror.
    Throws std::out_of_range for an id the renaming lacks: a reference leaving the tree. */
InflexionNode renamedCopy (const InflexionNode& node, const IdRenaming& renaming, bool isTop);

} // namespace quenbarrow
