#pragma once

#include "document/Document.h"

namespace quenbarrow
{

/** What the view reads of its document: the node table, the entered workspace and the
    selection. It borrows them and is valid only until the document changes; camera picking
    and scene building take it so that they can run on a plain DocumentState as well.
*/
struct WorkspaceContents
{
    const NodeMap& nodes;
    const InflexionNode& workspace;
    Selection selection;

    WorkspaceContents (const NodeMap& nodeTable, const InflexionNode& enteredWorkspace, Selection currentSelection)
        : nodes (nodeTable), workspace (enteredWorkspace), selection (std::move (currentSelection))
    {
    }

    explicit WorkspaceContents (const Document& document)
        : WorkspaceContents (document.nodes(), document.currentWorkspaceNode(), document.selection())
    {
    }

    const InflexionNode* findNode (const juce::String& id) const noexcept { return nodes.find (id); }

    /** A child of the entered workspace, or null. */
    const InflexionNode* findChild (const juce::String& id) const noexcept
    {
        auto* node = nodes.find (id);
        return node != nullptr && node->parent == workspace.id && node->id != workspace.id ? node : nullptr;
    }

    /** Whether the workspace has any children or axes: an empty one keeps its pivot at the centre. */
    bool workspaceHasContent() const noexcept { return !workspace.children.empty() || !workspace.axes.empty(); }
};

} // namespace quenbarrow
