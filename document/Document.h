/*
 * Declares the single editable document and the state it keeps. Everything undoable lives in
 * content, a DocumentState holding the node map, the root id and a revision number; the undo and
 * redo stacks hold whole copies of it. The workspace, selection, file, stored view, coalescing key
 * and drag rest lengths sit outside content, so undo does not restore them and repairReferences
 * re-validates the workspace and selection afterwards. isModified compares the current revision
 * with the one recorded as saved. Edit operations take an undo snapshot before changing content
 * and call onChanged once when they finish.
 */
#pragma once

#include "Geometry.h"
#include "Records.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quenbarrow
{

/** The one editable document: the inflexion tree, the entered workspace, the selection, the
    file, an optional saved view and the undo history.

    Every change goes through an operation; an accepted change calls onChanged once at its
    end, a refusal changes nothing, records nothing and notifies nobody. Message thread only.
*/
class Document
{
public:
    Document();
    ~Document();

    Document (const Document&) = delete;
    Document& operator= (const Document&) = delete;

    //==============================================================================
    // Set by the owner.
    std::function<void()> onChanged;
    std::function<ViewState()> viewProvider;
    /** Style of newly created inflexions, 0 to 2; written by the owner, never by the document. */
    int defaultStyle = 0;

    //==============================================================================
    // Read-only state.
    const juce::String& rootId() const noexcept { return content.rootId; }
    // Nodes are found by id; find returns nullptr for an unknown id, while at requires the id to
    // exist.
    const NodeMap& nodes() const noexcept { return content.nodes; }
    std::int64_t revision() const noexcept { return content.revision; }
    const DocumentState& state() const noexcept { return content; }
    const juce::String& workspaceId() const noexcept { return workspace; }
    const Selection& selection() const noexcept { return currentSelection; }
    const std::optional<ViewState>& savedView() const noexcept { return storedView; }
    const juce::File& file() const noexcept { return documentFile; }
    std::int64_t savedRevision() const noexcept { return savedRev; }
    // The number the next revision bump will use; it starts at 1 and only ever increases.
    std::int64_t nextRevisionNumber() const noexcept { return nextRevision; }
    const std::vector<DocumentState>& undoStack() const noexcept { return undoSteps; }
    const std::vector<DocumentState>& redoStack() const noexcept { return redoSteps; }
    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }
    const juce::String& coalesceKey() const noexcept { return coalesceOn; }
    bool isCoalescing() const noexcept { return coalescing; }
    // Filled by beginDrag with the current length of each workspace edge that touches the dragged
    // element, keyed by edge id, and cleared at the start of every drag.
    const std::map<juce::String, double>& dragRestLengths() const noexcept { return restLengths; }

    // When full, pushUndo drops the oldest step before adding a new one; the redo stack is not
    // capped here.
    static constexpr std::size_t maxUndoSteps = 128;

    //==============================================================================
    // Construction and reset.
    void reset();

    //==============================================================================
    // Queries. Pointers and references stay valid until the next change.
    const InflexionNode& currentWorkspaceNode() const;
    const InflexionNode* findNode (const juce::String& id) const;
    const Axis* findAxis (const juce::String& id) const;
    const Edge* findEdge (const juce::String& id) const;
    // Returns the workspace or one of its direct children, never the root.
    const InflexionNode* findWorkspaceMember (const juce::String& id) const;
    std::vector<juce::String> breadcrumbPath() const;
    // Undo restores an earlier revision number along with the content, so undoing back to the
    // saved state makes this false again.
    bool isModified() const noexcept { return content.revision != savedRev; }
    const Properties* selectedProperties() const;
    std::vector<const InflexionNode*> nonRootNodes() const;
    Vec3 selectedInflexionPosition() const;
    // Tests against the current workspace only, after resolveAttachment has corrected the
    // position.
    bool canPlace (const juce::String& axisId, double axisPosition, double radius, Vec3 position) const;

    //==============================================================================
    // Selection and workspace.
    void setSelection (const Selection& newSelection);
    void selectWorkspace();
    // Refuses ids that are neither ancestors nor descendants of the current workspace; entering
    // clears the selection.
    bool enter (const juce::String& id);
    bool leave();

    //==============================================================================
    // Undo, redo and gesture coalescing.
    void pushUndo();
    // After beginDrag armed this key, repeated calls merge into a single undo step; any other key
    // pushes a step of its own.
    void recordEdit (const juce::String& key);
    // Arms coalescing for the workspace, one of its members or one of its axes, and records rest
    // lengths for edges that touch the element.
    void beginDrag (const juce::String& id);
    void cancelCoalescing();
    void undo();
    void redo();

    //==============================================================================
    // Inflexion edits.
    juce::String createInflexion (const juce::String& axisId, double axisPosition, Vec3 position);
    bool moveInflexion (const juce::String& id, Vec3 position);
    bool setRadius (const juce::String& id, double radius);
    bool setAxisPosition (const juce::String& id, double axisPosition);
    bool linkAxis (const juce::String& id, const juce::String& axisId);
    bool unlinkAxis (const juce::String& id);
    void pullEdgePartners (bool gather);
    bool movePartner (const juce::String& id, Vec3 target);

    //==============================================================================
    // Axis edits.
    juce::String createAxis (Vec3 direction);
    bool setAxisDirection (const juce::String& axisId, Vec3 direction);
    bool setAxisGamut (const juce::String& axisId, double gamut);
    bool setAxisWarp (const juce::String& axisId, double warp);
    bool setAxisBias (const juce::String& axisId, double bias);
    bool setAxisUsePercentage (const juce::String& axisId, bool usePercentage);
    bool setAxisPolarityLabels (const juce::String& axisId, const juce::String& positiveLabel,
                                const juce::String& negativeLabel);
    bool setAxisRadiusLabel (const juce::String& axisId, const juce::String& label);

    //==============================================================================
    // Edges, properties, style painting and deletion.
    juce::String createEdge (const juce::String& fromId, const juce::String& toId);
    bool paintStyle (SelectionKind kind, const juce::String& id, juce::Colour colour, int style);
    /** Returns false when refused or when nothing differed. */
    bool setSelectedProperties (const Properties& properties);
    /** Returns false when refused (nothing deleted). */
    bool deleteSelection();

    //==============================================================================
    // Chiral mirrors.
    bool linkChiralMirror (const juce::String& id, const juce::String& mirrorId);
    bool unlinkChiralMirror (const juce::String& id);
    juce::String makeChiralMirror (const juce::String& id);

    //==============================================================================
    // File roads.
    juce::Result save (const juce::File& target, const juce::String& subtreeId);
    juce::Result open (const juce::File& source);
    juce::Result importAt (const juce::File& source, const juce::String& axisId, double axisPosition, Vec3 position);

private:
    void notifyChanged();
    void repairReferences();
    /** Undo and redo: the top of from becomes the content, the content goes onto to. */
    void stepThroughHistory (std::vector<DocumentState>& from, std::vector<DocumentState>& to);
    void setIdle() noexcept;
    bool isValidSelection (const Selection& s) const;
    juce::String freshId() const;
    // Writable access to an existing node; the id must exist.
    InflexionNode& editNode (const juce::String& id);
    InflexionNode& editWorkspaceNode();
    std::set<juce::String> usedIdsForCreation() const;
    bool commitAxisChange (const Axis& changed, bool moveLinkedChildren);
    // field points at one double member of Axis, so a single routine can serve several axis
    // setters.
    bool setAxisShape (const juce::String& axisId, double Axis::* field, double value, double lowest);
    Properties& editProperties (const Selection& target);

    // The only state copied into the undo and redo stacks.
    DocumentState content;
    // Not part of undo snapshots, so it can name a node that an undo has removed until
    // repairReferences runs.
    juce::String workspace;
    Selection currentSelection;
    std::optional<ViewState> storedView;
    juce::File documentFile;
    std::int64_t nextRevision = 1;
    // Starts below nextRevision's first value, so a newly constructed document already differs
    // from the saved revision until reset records it.
    std::int64_t savedRev = 0;
    std::vector<DocumentState> undoSteps, redoSteps;
    // Non-empty while a drag is armed or coalescing; coalescing becomes true only after the first
    // recordEdit with this key.
    juce::String coalesceOn;
    bool coalescing = false;
    std::map<juce::String, double> restLengths;
};

} // namespace quenbarrow
