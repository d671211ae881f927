/*
 * Implements the document's lifecycle, its lookups, selection, workspace navigation and id
 * allocation. reset builds a single root node named "Workspace", enters it, empties the history
 * and marks the new revision as saved. Every later query reads the workspace and selection fields
 * that reset sets up. Selection changes pass through isValidSelection, and enter and leave move
 * the workspace only along the parent chain. repairReferences restores both fields after the
 * content has been replaced wholesale. The shown edit operations call editNode only after pushUndo
 * has taken its snapshot.
 */
#include "Document.h"

namespace quenbarrow
{

Document::Document()
{
    // reset leaves a root node entered, so currentWorkspaceNode can be called from the start.
    reset();
}

Document::~Document() = default;

void Document::notifyChanged()
{
    if (onChanged)
        onChanged();
}

void Document::setIdle() noexcept
{
    // Dropping the key means the next recordEdit pushes a step of its own instead of merging into
    // a drag's step; restLengths are left as they are.
    coalesceOn = {};
    coalescing = false;
}

void Document::reset()
{
    setIdle();

    InflexionNode root;
    root.id = makeUuidText();
    root.radius = 0.45;
    root.properties.name = "Workspace";

    content.rootId = root.id;
    content.nodes.clear();
    content.nodes.insert (std::move (root));
    // nextRevision is not rewound here, so revision numbers keep rising across resets. Recording
    // the new revision as saved makes isModified false straight after a reset.
    content.revision = nextRevision++;
    savedRev = content.revision;

    documentFile = juce::File();
    storedView.reset();
    workspace = content.rootId;
    currentSelection = {};

    undoSteps.clear();
    redoSteps.clear();
    notifyChanged();
}

//==============================================================================
const InflexionNode& Document::currentWorkspaceNode() const
{
    // at() requires workspace to name an existing node; repairReferences and deleteSelection keep
    // that true.
    return content.nodes.at (workspace);
}

const InflexionNode* Document::findNode (const juce::String& id) const
{
    return content.nodes.find (id);
}

const Axis* Document::findAxis (const juce::String& id) const
{
    // Searches every node's axes, not only the workspace's, and returns the first match in the
    // map's iteration order.
    for (auto& node : content.nodes)
        if (auto* axis = node.findAxis (id))
            return axis;
    return nullptr;
}

const Edge* Document::findEdge (const juce::String& id) const
{
    for (auto& node : content.nodes)
        if (auto* edge = node.findEdge (id))
            return edge;
    return nullptr;
}

const InflexionNode* Document::findWorkspaceMember (const juce::String& id) const
{
    auto* node = content.nodes.find (id);
    // The root is refused even while it is the workspace.
    if (node == nullptr || node->id == content.rootId)
        return nullptr;
    // Only the workspace itself or one of its direct children counts; a grandchild gives nullptr.
    return (node->id == workspace || node->parent == workspace) ? node : nullptr;
}

std::vector<juce::String> Document::breadcrumbPath() const
{
    std::vector<juce::String> path;
    // Walks up from the workspace and stops at a node with no parent or a parent id that cannot be
    // found. For workspace C under B under root A it collects C, B, A, and the reverse below
    // yields A, B, C.
    for (auto* node = content.nodes.find (workspace); node != nullptr; node = content.nodes.find (node->parent))
    {
        path.push_back (node->id);
        if (node->parent.isEmpty())
            break;
    }
    std::reverse (path.begin(), path.end());
    return path;
}

const Properties* Document::selectedProperties() const
{
    auto& ws = currentWorkspaceNode();
    // An inflexion is looked up among all nodes, but axes and edges only in the workspace; a stale
    // or empty selection falls through to the workspace's own properties.
    switch (currentSelection.kind)
    {
        case SelectionKind::inflexion:
            if (auto* node = content.nodes.find (currentSelection.id))
                return &node->properties;
            break;
        case SelectionKind::axis:
            if (auto* axis = ws.findAxis (currentSelection.id))
                return &axis->properties;
            break;
        case SelectionKind::edge:
            if (auto* edge = ws.findEdge (currentSelection.id))
                return &edge->properties;
            break;
        case SelectionKind::none:
            break;
    }
    return &ws.properties;
}

std::vector<const InflexionNode*> Document::nonRootNodes() const
{
    std::vector<const InflexionNode*> result;
    result.reserve (content.nodes.size());
    for (auto& node : content.nodes)
        if (node.id != content.rootId)
            result.push_back (&node);
    return result;
}

Vec3 Document::selectedInflexionPosition() const
{
    // The workspace itself is excluded, and anything else gives a default-constructed Vec3.
    if (currentSelection.kind == SelectionKind::inflexion && currentSelection.id != workspace)
        if (auto* node = content.nodes.find (currentSelection.id))
            return node->position;
    return {};
}

bool Document::canPlace (const juce::String& axisId, double axisPosition, double radius, Vec3 position) const
{
    auto& ws = currentWorkspaceNode();
    Vec3 resolved;
    // resolveAttachment may correct the requested position; the overlap test then uses the
    // corrected point, with an empty id so that no sibling is exempted.
    if (! ws.resolveAttachment (axisId, resolved, axisPosition, radius, position))
        return false;
    return fitsAmongSiblings (ws, content.nodes, { {}, resolved, radius });
}

//==============================================================================
bool Document::isValidSelection (const Selection& s) const
{
    auto& ws = currentWorkspaceNode();
    switch (s.kind)
    {
        case SelectionKind::none:
            return true;
        case SelectionKind::inflexion:
        {
            auto* node = content.nodes.find (s.id);
            // Unlike findWorkspaceMember this accepts the root when it is the workspace, which
            // selectWorkspace needs.
            return node != nullptr && (node->id == workspace || node->parent == workspace);
        }
        case SelectionKind::axis:
            return ws.findAxis (s.id) != nullptr;
        case SelectionKind::edge:
            return ws.findEdge (s.id) != nullptr;
    }
    return false;
}

void Document::setSelection (const Selection& newSelection)
{
    auto requested = newSelection;
    // A none selection has its id cleared, so any two none selections compare equal below.
    if (requested.kind == SelectionKind::none)
        requested.id = {};
    else if (! isValidSelection (requested))
        return;

    // Reselecting the same element neither notifies nor ends a coalescing drag.
    if (requested == currentSelection)
        return;

    // A real change of selection ends any drag coalescing.
    setIdle();
    currentSelection = requested;
    notifyChanged();
}

void Document::selectWorkspace()
{
    setSelection ({ SelectionKind::inflexion, workspace });
}

bool Document::enter (const juce::String& id)
{
    if (! content.nodes.contains (id))
        return false;
    if (id == workspace)
        return true;

    auto reaches = [this] (const juce::String& from, const juce::String& target)
    {
        // True when target is from itself or one of its ancestors.
        for (auto* node = content.nodes.find (from); node != nullptr; node = content.nodes.find (node->parent))
        {
            if (node->id == target)
                return true;
            if (node->parent.isEmpty())
                break;
        }
        return false;
    };

    // Only ancestors and descendants of the current workspace can be entered. From a child of the
    // root, the root and the child's own descendants are allowed, but a sibling of the child is
    // not.
    if (! reaches (id, workspace) && ! reaches (workspace, id))
        return false;

    setIdle();
    workspace = id;
    // The old selection belonged to the old workspace, so it is cleared.
    currentSelection = {};
    notifyChanged();
    return true;
}

bool Document::leave()
{
    auto& ws = currentWorkspaceNode();
    // At the root there is nothing to leave.
    if (ws.parent.isEmpty())
        return false;
    return enter (ws.parent);
}

void Document::repairReferences()
{
    // After undo or a deletion the workspace or the selection may name an element that no longer
    // exists.
    if (! content.nodes.contains (workspace))
        workspace = content.rootId;
    if (! isValidSelection (currentSelection))
        currentSelection = {};
}

//==============================================================================
juce::String Document::freshId() const
{
    // Same promise as makeUniqueId over every id in use, without building the whole set.
    for (;;)
    {
        // Retries until the uuid clashes with no node id and with no axis or edge id on any node.
        auto id = makeUuidText();
        if (content.nodes.contains (id))
            continue;

        bool used = false;
        for (auto& node : content.nodes)
        {
            if (node.findAxis (id) != nullptr || node.findEdge (id) != nullptr)
            {
                used = true;
                break;
            }
        }
        if (! used)
            return id;
    }
}

std::set<juce::String> Document::usedIdsForCreation() const
{
    // Gathers every id currently in use, for operations that create several ids at once.
    return collectUsedIds (content.nodes);
}

InflexionNode& Document::editNode (const juce::String& id)
{
    // Callers must pass an existing id; the assertion checks this only in debug builds.
    auto* node = content.nodes.edit (id);
    jassert (node != nullptr);
    return *node;
}

InflexionNode& Document::editWorkspaceNode()
{
    return editNode (workspace);
}

} // namespace quenbarrow
