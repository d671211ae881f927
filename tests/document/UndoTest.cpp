/*
 * Checks the document's undo history on the SmallDocument fixture: the 128-step limit, how a
 * drag's edits coalesce into one step, and the armed, active and idle states of a gesture. It also
 * covers the modified flag measured against saved content, and how undo repairs the workspace and
 * selection. A gesture starts with beginDrag on an element and becomes active at the first edit of
 * it. It ends with cancelCoalescing, a selection change or an edit to another element.
 */
#include "support/document/DocumentFixtures.h"
#include "support/document/DocumentInvariants.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace quenbarrow;
using quenbarrow::test::SmallDocument;

namespace
{
// Shifts a point along z only, giving a sequence of distinct small moves.
Vec3 nudged (Vec3 p, double dz) { return { p.x, p.y, p.z + dz }; }
} // namespace

TEST (Undo, KeepsTheLast128StepsAndStopsQuietly)
{
    SmallDocument fixture;
    auto& document = fixture.document;
    const auto home = fixture.node (fixture.freeChild).position;

    // 130 separate moves without a drag, each its own step; only the newest 128 are kept.
    for (int i = 1; i <= 130; ++i)
        ASSERT_TRUE (document.moveInflexion (fixture.freeChild, nudged (home, 0.01 * i)));
    EXPECT_EQ (document.undoStack().size(), 128u);

    // After undoing all 128 kept steps, the first two moves stay applied, leaving z at home +
    // 0.02. The steps now sit across the undo and redo stacks.
    for (int i = 0; i < 128; ++i)
        document.undo();
    // Back to the content after the second edit.
    EXPECT_DOUBLE_EQ (fixture.node (fixture.freeChild).position.z, home.z + 0.02);
    EXPECT_EQ (document.undoStack().size() + document.redoStack().size(), 128u);

    fixture.notifications = 0;
    // An undo with nothing left does nothing and sends no notification.
    document.undo();
    EXPECT_EQ (fixture.notifications, 0);
    EXPECT_TRUE (test::documentIsValid (document));
}

TEST (Undo, CoalescingTable)
{
    struct Row
    {
        const char* name;
        std::function<void (SmallDocument&)> gesture;
        std::size_t steps;
    };
    // Each row runs on a fresh fixture and counts the undo steps its gesture adds. The edits' own
    // results are ignored.
    const std::vector<Row> rows = {
        { "a drag is one step",
          [] (SmallDocument& f)
          {
              f.document.beginDrag (f.freeChild);
              for (int i = 1; i <= 50; ++i)
                  f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.0 + 0.01 * i });
          },
          1 },
        { "moves without a drag are a step each",
          [] (SmallDocument& f)
          {
              for (int i = 1; i <= 50; ++i)
                  f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.0 + 0.01 * i });
          },
          50 },
        { "another element's edit ends the coalescing",
          [] (SmallDocument& f)
          {
              f.document.beginDrag (f.freeChild);
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.1 });
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.2 });
              // The edit to linkedChild ends freeChild's gesture. The two moves before it form one
              // step, the resize a second and the last move a third.
              f.document.setRadius (f.linkedChild, 0.4);
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.3 });
          },
          3 },
        { "a cancelled gesture coalesces no more",
          [] (SmallDocument& f)
          {
              f.document.beginDrag (f.freeChild);
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.1 });
              f.document.cancelCoalescing();
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.2 });
          },
          2 },
        { "an axis slider drag is one step",
          [] (SmallDocument& f)
          {
              f.document.beginDrag (f.axisY);
              // This makes roughly ten gamut changes downward from 0.99; the exact count depends
              // on floating rounding, but they form one step.
              for (double g = 0.99; g > 0.9; g -= 0.01)
                  f.document.setAxisGamut (f.axisY, g);
          },
          1 },
        { "a drag on an element outside the workspace arms nothing",
          [] (SmallDocument& f)
          {
              // grandchild is not in the root workspace, so nothing is armed and each move is its
              // own step.
              f.document.beginDrag (f.grandchild);
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.1 });
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.2 });
          },
          2 },
        { "a selection change ends the gesture",
          [] (SmallDocument& f)
          {
              f.document.beginDrag (f.freeChild);
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.1 });
              f.document.setSelection ({ SelectionKind::axis, f.axisX });
              f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.2 });
          },
          2 },
    };

    for (auto& row : rows)
    {
        SmallDocument fixture;
        const auto before = fixture.document.undoStack().size();
        row.gesture (fixture);
        EXPECT_EQ (fixture.document.undoStack().size() - before, row.steps) << row.name;
        EXPECT_TRUE (test::documentIsValid (fixture.document)) << row.name;
    }
}

TEST (Undo, StatesOfTheGesture)
{
    SmallDocument fixture;
    auto& document = fixture.document;

    // Armed: the key is set but nothing has coalesced yet. freeChild's single edge gives one rest
    // length.
    document.beginDrag (fixture.freeChild);
    EXPECT_EQ (document.coalesceKey(), fixture.freeChild);
    EXPECT_FALSE (document.isCoalescing()) << "armed";
    EXPECT_EQ (document.dragRestLengths().size(), 1u) << "the edge to the linked child";
    EXPECT_EQ (fixture.notifications, 0) << "beginning a gesture tells nobody";

    const auto revision = document.revision();
    ASSERT_TRUE (document.moveInflexion (fixture.freeChild, { 0, 0, 5.1 }));
    EXPECT_TRUE (document.isCoalescing()) << "active";
    const auto steps = document.undoStack().size();
    // The second move merges into the step the first move created.
    ASSERT_TRUE (document.moveInflexion (fixture.freeChild, { 0, 0, 5.2 }));
    EXPECT_EQ (document.undoStack().size(), steps);
    EXPECT_GT (document.revision(), revision) << "each coalesced edit still gets a new revision";

    // Clears the key and returns the gesture to idle.
    document.cancelCoalescing();
    EXPECT_TRUE (document.coalesceKey().isEmpty());
    EXPECT_FALSE (document.isCoalescing()) << "idle";

    // An id that names no element arms nothing and records no rest lengths.
    document.beginDrag ("not an element");
    EXPECT_TRUE (document.coalesceKey().isEmpty());
    EXPECT_TRUE (document.dragRestLengths().empty());
}

TEST (Undo, OneUndoRestoresTheStateBeforeADragAndTheSavedState)
{
    SmallDocument fixture;
    auto& document = fixture.document;
    const auto file = test::temporaryFolder().getChildFile ("saved.inflexion");
    // Saving first sets the baseline that isModified compares against.
    ASSERT_TRUE (document.save (file, {}).wasOk());
    ASSERT_FALSE (document.isModified());
    const auto home = fixture.node (fixture.freeChild).position;

    document.beginDrag (fixture.freeChild);
    for (int i = 1; i <= 50; ++i)
    {
        ASSERT_TRUE (document.moveInflexion (fixture.freeChild, nudged (home, 0.01 * i)));
        EXPECT_TRUE (document.isModified());
    }
    document.cancelCoalescing();

    // One undo reverts all 50 moves of the drag. Since that matches the saved content, the
    // modified flag clears, and redo sets it again.
    document.undo();
    EXPECT_EQ (fixture.node (fixture.freeChild).position, home);
    EXPECT_FALSE (document.isModified());
    document.redo();
    EXPECT_TRUE (document.isModified());

    // A new edit after an undo empties the redo stack.
    document.undo();
    ASSERT_TRUE (document.canRedo());
    ASSERT_TRUE (document.setRadius (fixture.freeChild, 0.3));
    EXPECT_FALSE (document.canRedo());

    // Edit, save, undo: modified; redo: back to the saved content.
    ASSERT_TRUE (document.save (file, {}).wasOk());
    document.undo();
    EXPECT_TRUE (document.isModified());
    document.redo();
    EXPECT_FALSE (document.isModified());
    // Removes the temporary folder so the run leaves no file behind.
    file.getParentDirectory().deleteRecursively();
}

TEST (Undo, RepairsWorkspaceAndSelection)
{
    SmallDocument fixture;
    auto& document = fixture.document;

    // Undoing the creation of the selected edge leaves nothing selected.
    const auto edge = document.createEdge (fixture.linkedChild, fixture.pairMember);
    ASSERT_TRUE (edge.isNotEmpty());
    ASSERT_EQ (document.selection().id, edge);
    document.undo();
    EXPECT_EQ (document.selection(), Selection {});

    // Undoing a created inflexion we stand in returns the workspace to the root.
    const auto inner = document.createInflexion ({}, 0.0, { -5, -5, 0 });
    ASSERT_TRUE (document.enter (inner));
    document.undo();
    EXPECT_EQ (document.workspaceId(), document.rootId());

    // Undoing a deletion brings the inflexion back, but the workspace stays where it is.
    document.setSelection ({ SelectionKind::inflexion, fixture.freeChild });
    // The undo must bring back freeChild's grandchild along with freeChild.
    ASSERT_TRUE (document.deleteSelection());
    document.undo();
    EXPECT_NE (document.findNode (fixture.grandchild), nullptr);
    EXPECT_EQ (document.workspaceId(), document.rootId());
    EXPECT_TRUE (test::documentIsValid (document));
}
