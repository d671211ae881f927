/*
 * Keeps undo and redo as stacks of whole DocumentState snapshots: pushUndo stores the current
 * content, and stepping moves content between the two stacks. recordEdit lets one drag that
 * beginDrag armed share a single undo step across many edits. setIdle ends that merging whenever
 * another history action happens.
 */
#include "Document.h"

namespace quenbarrow
{

void Document::pushUndo()
{
    setIdle();
    if (undoSteps.size() >= maxUndoSteps)
        undoSteps.erase (undoSteps.begin());
    undoSteps.push_back (content);
    redoSteps.clear();
    content.revision = nextRevision++;
}

void Document::recordEdit (const juce::String& key)
{
    if (coalescing && coalesceOn == key)
    {
        content.revision = nextRevision++;
        return;
    }

    // Must be computed before pushUndo, because pushUndo calls setIdle and clears coalesceOn.
    // After beginDrag("n"), a first recordEdit("n") pushes a step and starts coalescing, and a
    // second only bumps the revision, so one undo reverts both.
    const bool armed = ! coalescing && coalesceOn.isNotEmpty() && coalesceOn == key;
    pushUndo();
    if (armed)
    {
        coalesceOn = key;
        coalescing = true;
    }
}

void Document::beginDrag (const juce::String& id)
{
    setIdle();
    restLengths.clear();

    auto& ws = currentWorkspaceNode();
    if (id.isEmpty())
        return;
    if (id == workspace || findWorkspaceMember (id) != nullptr || ws.findAxis (id) != nullptr)
        coalesceOn = id;
    if (coalesceOn.isEmpty())
        return;

    for (auto& edge : ws.edges)
    {
        if (edge.from != coalesceOn && edge.to != coalesceOn)
            continue;
        auto* a = content.nodes.find (edge.from);
        auto* b = content.nodes.find (edge.to);
        if (a != nullptr && b != nullptr)
            restLengths[edge.id] = length (a->position - b->position);
    }
}

void Document::cancelCoalescing()
{
    setIdle();
}

void Document::undo()
{
    stepThroughHistory (undoSteps, redoSteps);
}

void Document::redo()
{
    stepThroughHistory (redoSteps, undoSteps);
}

void Document::stepThroughHistory (std::vector<DocumentState>& from, std::vector<DocumentState>& to)
{
    setIdle();
    if (from.empty())
        return;

    // Content becomes the newest entry on the opposite stack, so a redo can return to it.
    to.push_back (std::move (content));
    content = std::move (from.back());
    from.pop_back();
    // The restored content may no longer hold the entered workspace or the selected element.
    repairReferences();
    notifyChanged();
}

} // namespace quenbarrow
