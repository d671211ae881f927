/*
 * Exercises the document's element edits on a SmallDocument fixture: creating edges, painting
 * colour and style, setting the selection's properties, and deleting. Each edit returns whether it
 * changed anything. A change is expected to keep documentIsValid true, add one undo step and raise
 * one onChanged notification. Refusals go through expectRefused as a table of rows: a name, a
 * setup run first (empty when there is none), and an action that returns true only if the edit
 * took. Later tests chain calls on one fixture, so an earlier edit (an unlink, an entry or a
 * deletion) is the precondition of the next.
 */
#include "support/document/DocumentFixtures.h"
#include "support/document/DocumentInvariants.h"

#include <gtest/gtest.h>

namespace quenbarrow::test
{
namespace
{
    // A colour different from the fixture's default, so painting or setting it always counts as a
    // change.
    const juce::Colour red { 0xffff0000 };
    // The "paint with the colour and style it has" row depends on the free child already having
    // this colour with style 0. ConnectingSelectsTheNewEdge checks that a new edge gets it too.
    const juce::Colour teal { defaultElementColour };

    // ASSERT_EQ inside a void helper returns only from this helper. A selection that did not take
    // is reported, but the calling test carries on.
    void select (SmallDocument& f, SelectionKind kind, const juce::String& id)
    {
        f.document.setSelection ({ kind, id });
        ASSERT_EQ (f.document.selection(), (Selection { kind, id }));
    }
} // namespace

// Every row must return false. Edge rows do this through isNotEmpty, because createEdge gives an
// empty id when it refuses.
TEST (ElementEdits, RefusalsLeaveEverythingAsItWas)
{
    // One row per case reads best as a table.
    // clang-format off
    expectRefused ({
        // Edges: the fixture joins the free child to the linked child.
        { "edge from nothing", {},
          [] (SmallDocument& f) { return f.document.createEdge ({}, f.freeChild).isNotEmpty(); } },
        { "edge from an inflexion to itself", {},
          [] (SmallDocument& f) { return f.document.createEdge (f.freeChild, f.freeChild).isNotEmpty(); } },
        { "edge joining a pair already joined", {},
          [] (SmallDocument& f) { return f.document.createEdge (f.freeChild, f.linkedChild).isNotEmpty(); } },
        { "edge joining a pair already joined the other way", {},
          [] (SmallDocument& f) { return f.document.createEdge (f.linkedChild, f.freeChild).isNotEmpty(); } },
        { "edge to an inflexion two levels down", {},
          [] (SmallDocument& f) { return f.document.createEdge (f.pairMember, f.grandchild).isNotEmpty(); } },
        { "edge to the workspace itself", {},
          [] (SmallDocument& f) { return f.document.createEdge (f.pairMember, f.document.rootId()).isNotEmpty(); } },
        { "edge to an unknown id", {},
          [] (SmallDocument& f) { return f.document.createEdge (f.pairMember, "nothing").isNotEmpty(); } },

        // Style painting.
        { "paint with the colour and style it has", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::inflexion, f.freeChild, teal, 0); } },
        { "paint the workspace itself", {},
          [] (SmallDocument& f)
          { return f.document.paintStyle (SelectionKind::inflexion, f.document.rootId(), red, 1); } },
        { "paint with style 3", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::inflexion, f.freeChild, red, 3); } },
        { "paint with style -1", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::edge, f.edge, red, -1); } },
        { "paint kind none", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::none, f.freeChild, red, 1); } },
        { "paint an unknown kind", {},
          [] (SmallDocument& f)
          { return f.document.paintStyle (static_cast<SelectionKind> (7), f.freeChild, red, 1); } },
        { "paint an inflexion two levels down", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::inflexion, f.grandchild, red, 1); } },
        { "paint an axis of another inflexion", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::axis, f.innerAxis, red, 1); } },
        { "paint an edge id as an axis", {},
          [] (SmallDocument& f) { return f.document.paintStyle (SelectionKind::axis, f.edge, red, 1); } },

        // Properties of the selection.
        { "properties with style 3", {},
          [] (SmallDocument& f) { Properties p; p.style = 3; return f.document.setSelectedProperties (p); } },
        { "properties equal to the selected ones",
          [] (SmallDocument& f) { select (f, SelectionKind::edge, f.edge); },
          [] (SmallDocument& f)
          { return f.document.setSelectedProperties (f.document.findEdge (f.edge)->properties); } },

        // Deletion.
        { "delete with nothing selected", {}, [] (SmallDocument& f) { return f.document.deleteSelection(); } },
        { "delete an axis that carries inflexions",
          [] (SmallDocument& f) { select (f, SelectionKind::axis, f.axisY); },
          [] (SmallDocument& f) { return f.document.deleteSelection(); } },
        { "delete the root",
          [] (SmallDocument& f) { f.document.selectWorkspace(); },
          [] (SmallDocument& f) { return f.document.deleteSelection(); } },
    });
    // clang-format on
}

// pairMember and pairMirror are both in the current workspace, and this test expects createEdge to
// join them.
TEST (ElementEdits, ConnectingSelectsTheNewEdge)
{
    SmallDocument f;
    // The undo depth is taken before the edit, so the check below sees exactly one new step.
    const auto steps = f.document.undoStack().size();
    const auto id = f.document.createEdge (f.pairMember, f.pairMirror);
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_TRUE (documentIsValid (f.document));
    // Connecting also moves the selection to the new edge.
    EXPECT_EQ (f.document.selection(), (Selection { SelectionKind::edge, id }));
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
    // The fixture counts onChanged calls. A count of one means the new edge and the selection
    // change arrived as a single notification.
    EXPECT_EQ (f.notifications, 1);

    // The new edge is appended to the end of the current workspace's edge list, so back() is the
    // one just made.
    auto& edge = f.document.currentWorkspaceNode().edges.back();
    EXPECT_EQ (edge.id, id);
    EXPECT_EQ (edge.from, f.pairMember);
    EXPECT_EQ (edge.to, f.pairMirror);
    // A new edge starts with the name "Edge", the default colour and style 0.
    EXPECT_EQ (edge.properties.name, "Edge");
    EXPECT_EQ (edge.properties.colour, teal);
    EXPECT_EQ (edge.properties.style, 0);
}

// Painting is tested on one target of each selectable kind. Each paint must be its own undo step
// and must leave the selection alone.
TEST (ElementEdits, PaintingSetsColourAndStyleOnlyOneStepEach)
{
    SmallDocument f;
    const auto steps = f.document.undoStack().size();
    // One element of each kind that paintStyle accepts, addressed by kind and id.
    const struct
    {
        SelectionKind kind;
        juce::String id;
    } targets[] = { { SelectionKind::inflexion, f.freeChild },
                    { SelectionKind::axis, f.axisX },
                    { SelectionKind::edge, f.edge } };

    for (auto& target : targets)
    {
        // Style 2 is accepted. The refusal table rejects 3 and -1, and style 0 and 1 are also
        // used, so the accepted styles here run from 0 to 2.
        EXPECT_TRUE (f.document.paintStyle (target.kind, target.id, red, 2));
        EXPECT_TRUE (documentIsValid (f.document));
    }
    // Three paints make three undo steps and three notifications, one for each target.
    EXPECT_EQ (f.document.undoStack().size(), steps + 3);
    EXPECT_EQ (f.notifications, 3);
    // Painting does not select what it painted; the fixture's empty selection stays empty.
    EXPECT_EQ (f.document.selection(), Selection {});

    auto& painted = f.node (f.freeChild).properties;
    EXPECT_EQ (painted.colour, red);
    EXPECT_EQ (painted.style, 2);
    // Painting touches only colour and style; the name stays at its default.
    EXPECT_EQ (painted.name, "Inflexion");
    EXPECT_EQ (f.axis (f.axisX).properties.colour, red);
    EXPECT_EQ (f.document.findEdge (f.edge)->properties.style, 2);

    // Only the style differs: still a change.
    EXPECT_TRUE (f.document.paintStyle (SelectionKind::inflexion, f.freeChild, red, 1));
    // The undo reverts only the style-only paint. Style goes back to 2, which shows that this
    // paint was a step of its own.
    f.document.undo();
    EXPECT_EQ (f.node (f.freeChild).properties.style, 2);
}

// setSelectedProperties replaces the whole Properties of the selected element, or of the workspace
// inflexion when nothing is selected.
TEST (ElementEdits, PropertiesGoToTheSelectionOrTheWorkspace)
{
    SmallDocument f;
    // Every field differs from the defaults, so each assignment below counts as a change.
    Properties renamed;
    renamed.name = "Harbour";
    renamed.description = "where the lines meet";
    renamed.colour = red;
    renamed.style = 1;

    // Nothing selected: the workspace inflexion itself.
    EXPECT_TRUE (f.document.setSelectedProperties (renamed));
    // The root node, which is the current workspace, takes every field.
    EXPECT_EQ (f.node (f.document.rootId()).properties, renamed);
    EXPECT_EQ (f.notifications, 1);

    // From here on the properties go to axisY instead of the workspace.
    select (f, SelectionKind::axis, f.axisY);
    renamed.name = "Tide";
    // The undo depth is measured after selecting, so only the property change itself is counted.
    const auto steps = f.document.undoStack().size();
    EXPECT_TRUE (f.document.setSelectedProperties (renamed));
    EXPECT_EQ (f.axis (f.axisY).properties, renamed);
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
    EXPECT_TRUE (documentIsValid (f.document));

    // Inside the free child, the grandchild is a member and can be renamed.
    ASSERT_TRUE (f.document.enter (f.freeChild));
    // The grandchild can be selected here only because the free child was entered first. From the
    // root it is two levels down.
    select (f, SelectionKind::inflexion, f.grandchild);
    EXPECT_TRUE (f.document.setSelectedProperties (renamed));
    EXPECT_EQ (f.node (f.grandchild).properties, renamed);
    // The free child, which is now the workspace, keeps its default name; only the selection
    // changed.
    EXPECT_EQ (f.node (f.freeChild).properties.name, "Inflexion");
}

// Deletion of an edge, and of an axis that has been emptied first, both clear the selection.
TEST (ElementEdits, DeletingAnEdgeOrAnEmptyAxis)
{
    SmallDocument f;
    // The fixture's edge is selected directly by its id.
    select (f, SelectionKind::edge, f.edge);
    EXPECT_TRUE (f.document.deleteSelection());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.findEdge (f.edge), nullptr);
    // Deleting the edge clears the selection rather than leaving it on a missing id.
    EXPECT_EQ (f.document.selection(), Selection {});

    // The axis goes once its linked child has left it.
    ASSERT_TRUE (f.document.unlinkAxis (f.linkedChild));
    // axisY now carries no inflexion. In the refusal table, deleting it while the linked child was
    // still on it was refused.
    select (f, SelectionKind::axis, f.axisY);
    // The count is taken here because the unlink and the select raised notifications of their own.
    const auto notified = f.notifications;
    EXPECT_TRUE (f.document.deleteSelection());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.findAxis (f.axisY), nullptr);
    EXPECT_EQ (f.document.selection(), Selection {});
    EXPECT_EQ (f.notifications, notified + 1);

    // Undo of the axis deletion brings the axis back under its old id.
    f.document.undo();
    EXPECT_NE (f.document.findAxis (f.axisY), nullptr);
}

TEST (ElementEdits, DeletingAnInflexionTakesItsEdgesAndFreesItsMirror)
{
    SmallDocument f;
    // This second edge makes the linked child an end of two edges: the fixture's edge from the
    // free child, and this one to pairMember.
    ASSERT_TRUE (f.document.createEdge (f.linkedChild, f.pairMember).isNotEmpty());
    select (f, SelectionKind::inflexion, f.linkedChild); // one end of two edges
    EXPECT_TRUE (f.document.deleteSelection());
    EXPECT_TRUE (documentIsValid (f.document));
    // Deleting an inflexion removes every edge that ends at it. Here that leaves the workspace
    // with no edges at all.
    EXPECT_TRUE (f.document.currentWorkspaceNode().edges.empty());

    // pairMember is half of a chiral pair; its mirror must outlive it.
    select (f, SelectionKind::inflexion, f.pairMember);
    EXPECT_TRUE (f.document.deleteSelection());
    EXPECT_TRUE (documentIsValid (f.document));
    auto& mirror = f.node (f.pairMirror);
    // The surviving mirror loses its link to the deleted member but keeps its axis and its axis
    // position.
    EXPECT_TRUE (mirror.chiralMirrorId.isEmpty());
    EXPECT_EQ (mirror.axisId, f.axisX);
    EXPECT_EQ (mirror.axisPosition, -0.5);
}

// Selecting the workspace and deleting it removes the inflexion being viewed, so the document must
// move its view up to the parent.
TEST (ElementEdits, DeletingTheWorkspaceEntersItsParent)
{
    SmallDocument f;
    // Entering the free child makes it the workspace, so selectWorkspace then selects it.
    ASSERT_TRUE (f.document.enter (f.freeChild));
    f.document.selectWorkspace();
    EXPECT_TRUE (f.document.deleteSelection());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.workspaceId(), f.document.rootId());
    EXPECT_EQ (f.document.selection(), Selection {});
    // The whole subtree goes: the free child and its grandchild, and also the edge that ended at
    // the free child in the root.
    EXPECT_EQ (f.document.findNode (f.freeChild), nullptr);
    EXPECT_EQ (f.document.findNode (f.grandchild), nullptr);
    EXPECT_EQ (f.document.findEdge (f.edge), nullptr);

    // Undo brings the inflexion back, but the document stays where it is.
    f.document.undo();
    EXPECT_NE (f.document.findNode (f.freeChild), nullptr);
    // The workspace stays at the root even after undo restores the free child.
    EXPECT_EQ (f.document.workspaceId(), f.document.rootId());
}

// A deeper subtree is built so that one deletion removes four inflexions, an inner chiral pair and
// an edge. Undo must restore every node with its original ids.
TEST (ElementEdits, DeletingASubtreeThreeLevelsDeepUndoesWithTheSameIds)
{
    SmallDocument f;

    // Below the grandchild: a great-grandchild with an inner pair and an edge of its own.
    ASSERT_TRUE (f.document.enter (f.grandchild));
    // An axis with direction (0, 1, 0) inside the grandchild, which is the current workspace.
    const auto deepAxis = f.document.createAxis ({ 0.0, 1.0, 0.0 });
    const auto deepMember = f.document.createInflexion (deepAxis, 0.5, { 0.0, 5.775, 0.0 });
    ASSERT_TRUE (deepMember.isNotEmpty());
    // makeChiralMirror returns the new mirror's id, or an empty id when it refuses.
    const auto deepMirror = f.document.makeChiralMirror (deepMember);
    ASSERT_TRUE (deepMirror.isNotEmpty());
    ASSERT_TRUE (f.document.createEdge (deepMember, deepMirror).isNotEmpty());
    // Entering the root id returns to the top, so the free child can be selected from there.
    ASSERT_TRUE (f.document.enter (f.document.rootId()));
    ASSERT_TRUE (documentIsValid (f.document));

    // A full copy of the state before the deletion, kept for exact comparison after undo.
    const auto before = f.document.state();
    const auto ids = collectUsedIds (before.nodes);
    select (f, SelectionKind::inflexion, f.freeChild);
    const auto steps = f.document.undoStack().size();
    EXPECT_TRUE (f.document.deleteSelection());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
    // Four nodes go: the free child, the grandchild, and the deep member and mirror inside the
    // grandchild.
    EXPECT_EQ (f.document.nodes().size(), before.nodes.size() - 4);
    for (auto& gone : { f.freeChild, f.grandchild, deepMember, deepMirror })
        EXPECT_EQ (f.document.findNode (gone), nullptr);

    f.document.undo();
    // The restored nodes equal the saved copy exactly. Undo brings back the old ids rather than
    // fresh ones.
    EXPECT_EQ (f.document.state().nodes, before.nodes);
    EXPECT_EQ (collectUsedIds (f.document.nodes()), ids);
    EXPECT_TRUE (documentIsValid (f.document));
}

} // namespace quenbarrow::test
