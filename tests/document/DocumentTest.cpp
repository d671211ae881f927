/*
 * Checks the document object through its public interface: the state a fresh document starts in,
 * what reset keeps and discards, how entering and leaving workspaces moves along the breadcrumb
 * path, which selections are accepted, and how lookups search the node tree. Most tests build a
 * SmallDocument fixture and zero its notifications counter just before the action under test, so
 * each expectation counts only the notifications that action raises. Navigation is checked to
 * leave the revision and undo stack untouched, while reset is checked to clear the history.
 */
#include "support/document/DocumentFixtures.h"
#include "support/document/DocumentInvariants.h"

#include <gtest/gtest.h>

using namespace quenbarrow;
using quenbarrow::test::SmallDocument;

TEST (DocumentObject, StartsWithOneUnmodifiedRootWorkspace)
{
    // A default-constructed document holds just its root, which is also the current workspace, so
    // the breadcrumb path has one entry and there is nothing to undo, redo, select or restore a
    // view from.
    Document document;
    ASSERT_EQ (document.nodes().size(), 1u);
    auto& root = document.currentWorkspaceNode();
    EXPECT_EQ (root.id, document.rootId());
    EXPECT_EQ (root.properties.name, "Workspace");
    // EXPECT_EQ compares the doubles exactly, so the default radius must equal the literal 0.45
    // bit for bit.
    EXPECT_EQ (root.radius, 0.45);
    EXPECT_EQ (root.properties.colour, juce::Colour (0xff75c8dd));
    EXPECT_FALSE (document.isModified());
    EXPECT_EQ (document.breadcrumbPath(), std::vector<juce::String> { document.rootId() });
    EXPECT_FALSE (document.canUndo());
    EXPECT_FALSE (document.canRedo());
    EXPECT_EQ (document.selection(), Selection {});
    EXPECT_FALSE (document.savedView().has_value());
    EXPECT_EQ (document.file(), juce::File());
    EXPECT_TRUE (test::documentIsValid (document));
}

TEST (DocumentObject, ResetNotifiesOnceClearsHistoryAndKeepsTheDefaultStyle)
{
    SmallDocument fixture;
    auto& document = fixture.document;
    // A non-default style and a move into a child workspace are set up first, so the test can show
    // that reset keeps the style but drops the navigation.
    document.defaultStyle = 2;
    const auto oldRoot = document.rootId();
    ASSERT_TRUE (document.enter (fixture.freeChild));
    // Zeroed after the setup calls so that only reset's own notifications are counted; reset must
    // raise exactly one.
    fixture.notifications = 0;

    document.reset();

    EXPECT_EQ (fixture.notifications, 1);
    // Reset builds a new root with a fresh id rather than reusing the old one, and makes that root
    // the workspace.
    EXPECT_NE (document.rootId(), oldRoot);
    EXPECT_EQ (document.nodes().size(), 1u);
    EXPECT_EQ (document.workspaceId(), document.rootId());
    EXPECT_FALSE (document.canUndo());
    EXPECT_FALSE (document.canRedo());
    EXPECT_FALSE (document.isModified());
    EXPECT_EQ (document.defaultStyle, 2);
}

TEST (DocumentObject, EntersOnlyAlongTheCurrentBranch)
{
    SmallDocument fixture;
    auto& document = fixture.document;
    const auto root = document.rootId();
    const auto revision = document.revision();
    // Revision and undo-stack size are captured here and compared at the end to show that
    // navigation is not recorded as an edit.
    const auto steps = document.undoStack().size();

    // Down two levels at once, then back up to the root.
    EXPECT_TRUE (document.enter (fixture.grandchild));
    EXPECT_EQ (document.breadcrumbPath(), (std::vector<juce::String> { root, fixture.freeChild, fixture.grandchild }));
    EXPECT_TRUE (document.enter (root));

    // Entering the workspace itself: true, nothing changes, nobody is told.
    document.setSelection ({ SelectionKind::inflexion, fixture.freeChild });
    // Zeroing after setSelection separates its notification from anything enter (root) might
    // raise.
    fixture.notifications = 0;
    EXPECT_TRUE (document.enter (root));
    EXPECT_EQ (fixture.notifications, 0);
    // The selection survives because the workspace did not change.
    EXPECT_EQ (document.selection().id, fixture.freeChild);

    // A sibling branch or an unknown id: refused.
    ASSERT_TRUE (document.enter (fixture.linkedChild));
    EXPECT_EQ (document.selection(), Selection {});
    fixture.notifications = 0;
    // freeChild and grandchild exist but are not on linkedChild's branch, so enter refuses them
    // without notifying, just as it refuses an unknown id.
    EXPECT_FALSE (document.enter (fixture.freeChild));
    EXPECT_FALSE (document.enter (fixture.grandchild));
    EXPECT_FALSE (document.enter ("no such id"));
    EXPECT_EQ (fixture.notifications, 0);
    EXPECT_EQ (document.workspaceId(), fixture.linkedChild);

    EXPECT_TRUE (document.leave());
    EXPECT_EQ (document.workspaceId(), root);
    // At the root there is no parent workspace, so leave returns false.
    EXPECT_FALSE (document.leave());
    EXPECT_EQ (document.revision(), revision) << "entering is not an edit";
    EXPECT_EQ (document.undoStack().size(), steps);
}

TEST (DocumentObject, SelectionMustLieInTheWorkspace)
{
    SmallDocument fixture;
    auto& document = fixture.document;

    // Each row pairs a candidate selection with whether it should be accepted while the root is
    // the workspace: inflexions must be the root or its direct children, axes and edges must
    // belong to the root, and an out-of-range kind is rejected.
    struct Row
    {
        Selection selection;
        bool applies;
    };
    const Row rows[] = {
        { { SelectionKind::inflexion, fixture.freeChild }, true },
        { { SelectionKind::inflexion, document.rootId() }, true },
        { { SelectionKind::inflexion, fixture.grandchild }, false }, // two levels down
        { { SelectionKind::axis, fixture.axisX }, true },
        { { SelectionKind::axis, fixture.innerAxis }, false },      // an axis of another workspace
        { { SelectionKind::edge, fixture.edge }, true },
        { { SelectionKind::edge, fixture.axisX }, false },
        { { SelectionKind::none, "ignored" }, true },
        { { static_cast<SelectionKind> (7), fixture.freeChild }, false },
    };
    for (auto& row : rows)
    {
        // A known, valid selection is restored before each row, so a rejected row visibly leaves
        // it in place and an accepted row is a real change that notifies once.
        document.setSelection ({ SelectionKind::inflexion, fixture.linkedChild });
        fixture.notifications = 0;
        document.setSelection (row.selection);
        // A none selection is stored as the empty Selection, dropping its id, so the expectation
        // normalises it the same way.
        const auto expected = row.applies ? (row.selection.kind == SelectionKind::none ? Selection {} : row.selection)
                                          : Selection { SelectionKind::inflexion, fixture.linkedChild };
        EXPECT_EQ (document.selection(), expected) << row.selection.id;
        EXPECT_EQ (fixture.notifications, row.applies ? 1 : 0) << row.selection.id;

        // The same selection again changes nothing and tells nobody.
        document.setSelection (row.selection);
        EXPECT_EQ (fixture.notifications, row.applies ? 1 : 0) << row.selection.id;
    }
}

TEST (DocumentObject, SelectedPropertiesFollowTheSelection)
{
    SmallDocument fixture;
    auto& document = fixture.document;

    // Pointers are compared, so selectedProperties must return the stored properties object
    // itself; with nothing selected it is the workspace node's.
    EXPECT_EQ (document.selectedProperties(), &document.currentWorkspaceNode().properties);
    document.setSelection ({ SelectionKind::axis, fixture.axisX });
    EXPECT_EQ (document.selectedProperties(), &fixture.axis (fixture.axisX).properties);
    document.setSelection ({ SelectionKind::inflexion, fixture.freeChild });
    EXPECT_EQ (document.selectedProperties(), &fixture.node (fixture.freeChild).properties);
    // selectedInflexionPosition reports the selected inflexion's position, and the zero vector
    // once the workspace is selected instead.
    EXPECT_EQ (document.selectedInflexionPosition(), (Vec3 { 0, 0, 5 }));
    document.selectWorkspace();
    EXPECT_EQ (document.selectedInflexionPosition(), Vec3 {});
}

TEST (DocumentObject, QueriesFindElementsAtAnyDepth)
{
    SmallDocument fixture;
    auto& document = fixture.document;

    // findAxis and findEdge search every node whatever the workspace, while findWorkspaceMember
    // only covers the current workspace's direct children.
    EXPECT_NE (document.findAxis (fixture.innerAxis), nullptr);
    EXPECT_EQ (document.findAxis ("missing"), nullptr);
    EXPECT_EQ (document.findEdge (fixture.edge)->from, fixture.freeChild);
    EXPECT_NE (document.findWorkspaceMember (fixture.freeChild), nullptr);
    EXPECT_EQ (document.findWorkspaceMember (fixture.grandchild), nullptr);
    EXPECT_EQ (document.findWorkspaceMember (document.rootId()), nullptr) << "the root is never a member";
    // Once a non-root node is entered, that node itself also counts as a member, along with its
    // own children.
    ASSERT_TRUE (document.enter (fixture.freeChild));
    EXPECT_NE (document.findWorkspaceMember (fixture.freeChild), nullptr);
    EXPECT_NE (document.findWorkspaceMember (fixture.grandchild), nullptr);

    // nonRootNodes lists every node except the root, ordered by id; the size check and the sort
    // check together confirm both.
    const auto others = document.nonRootNodes();
    EXPECT_EQ (others.size(), document.nodes().size() - 1);
    EXPECT_TRUE (std::is_sorted (others.begin(), others.end(),
                                 [] (auto* a, auto* b) { return a->id < b->id; }));
}
