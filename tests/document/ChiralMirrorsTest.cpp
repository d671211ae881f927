/*
 * Exercises the document's chiral-mirror operations on the SmallDocument fixture: making a mirror
 * copy of a linked inflexion, pairing a linked inflexion with an existing sibling, and dissolving
 * a pair. Refusals are gathered in one table handed to expectRefused. Each success case checks the
 * resulting tree with documentIsValid, expects exactly one new undo step and one change
 * notification, and where it undoes, expects the earlier nodes back. A mirror sits on its member's
 * axis at the negated axis position. For a nested tree the copy duplicates every descendant with
 * fresh ids, and the result is saved and reopened so the file reader checks it too.
 */
#include "support/TestSupport.h"
#include "support/document/DocumentFixtures.h"
#include "support/document/DocumentInvariants.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenbarrow::test
{
namespace
{
    // The inverse point of the linked child (y at 0.5) is (0, -5.775, 0).
    const Vec3 besideInversePoint { 0.0, -5.775, 0.5 };

    // Setup step for rows refused because of axis position 0: negating 0 gives 0, so the mirror
    // would land on the member itself. ASSERT_TRUE may only be used in a function returning void,
    // which is why this helper returns nothing.
    void slideLinkedChildToTheCentre (SmallDocument& f)
    {
        ASSERT_TRUE (f.document.setAxisPosition (f.linkedChild, 0.0));
    }

    // Counts how many ids of the first set also appear in among. The copy test compares this with
    // the first set's size to show that every id present before the copy is still present after
    // it.
    std::size_t countOf (const std::set<juce::String>& ids, const std::set<juce::String>& among)
    {
        return static_cast<std::size_t> (
            std::count_if (ids.begin(), ids.end(), [&] (const juce::String& id) { return among.count (id) > 0; }));
    }
} // namespace

// Each row holds a description, a setup step ({} for none) and an action that returns whether it
// succeeded. By the test's name, every one of these actions must fail and leave the document
// unchanged.
TEST (ChiralMirrors, RefusalsLeaveEverythingAsItWas)
{
    // One row per case reads best as a table.
    // clang-format off
    expectRefused ({
        // Making a mirror copy.
        { "mirror at axis position 0, onto itself", slideLinkedChildToTheCentre,
          [] (SmallDocument& f) { return f.document.makeChiralMirror (f.linkedChild).isNotEmpty(); } },
        { "mirror a free inflexion", {},
          [] (SmallDocument& f) { return f.document.makeChiralMirror (f.freeChild).isNotEmpty(); } },
        { "mirror an inflexion that has one", {},
          [] (SmallDocument& f) { return f.document.makeChiralMirror (f.pairMember).isNotEmpty(); } },
        { "mirror the root", {},
          [] (SmallDocument& f) { return f.document.makeChiralMirror (f.document.rootId()).isNotEmpty(); } },
        { "mirror an inflexion two levels down", {},
          [] (SmallDocument& f) { return f.document.makeChiralMirror (f.grandchild).isNotEmpty(); } },
        { "mirror an unknown id", {},
          [] (SmallDocument& f) { return f.document.makeChiralMirror ("nothing").isNotEmpty(); } },
        { "mirror where the inverse point is taken",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.moveInflexion (f.freeChild, besideInversePoint)); },
          [] (SmallDocument& f) { return f.document.makeChiralMirror (f.linkedChild).isNotEmpty(); } },

        // Pairing with a sibling.
        { "pair with an unknown id", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, "nothing"); } },
        { "pair with itself", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, f.linkedChild); } },
        { "pair a member two levels down", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.grandchild, f.freeChild); } },
        { "pair with an inflexion of another parent", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, f.grandchild); } },
        { "pair a free member", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.freeChild, f.linkedChild); } },
        { "pair a member already paired", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.pairMember, f.freeChild); } },
        { "pair with a sibling already paired", {},
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, f.pairMirror); } },
        { "pair at axis position 0, onto the member", slideLinkedChildToTheCentre,
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, f.freeChild); } },
        { "pair where the inverse point is taken",
          [] (SmallDocument& f)
          { ASSERT_TRUE (f.document.createInflexion ({}, 0.0, { 0.0, -5.775, 0.8 }).isNotEmpty()); },
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, f.freeChild); } },
        { "pair with a sibling too large for the inverse point",
          [] (SmallDocument& f)
          {
              // The action lambda cannot see this local, so it reaches the new inflexion through
              // the selection. That works only because createInflexion selects what it creates.
              const auto big = f.document.createInflexion ({}, 0.0, { 0.0, 0.0, -5.7 });
              // The sibling is enlarged only after it has been created, so by the row's name it is
              // the radius, not the placement, that the pairing must refuse.
              ASSERT_TRUE (f.document.setRadius (big, 6.3));
          },
          [] (SmallDocument& f) { return f.document.linkChiralMirror (f.linkedChild, f.document.selection().id); } },

        // Dissolving.
        { "unpair an inflexion without a mirror", {},
          [] (SmallDocument& f) { return f.document.unlinkChiralMirror (f.linkedChild); } },
        { "unpair the root", {},
          [] (SmallDocument& f) { return f.document.unlinkChiralMirror (f.document.rootId()); } },
        { "unpair an unknown id", {},
          [] (SmallDocument& f) { return f.document.unlinkChiralMirror ("nothing"); } },
    });
    // clang-format on
}

TEST (ChiralMirrors, MakingAMirrorSelectsTheMemberAndUndoesAsOne)
{
    SmallDocument f;
    // With the free child parked beside the inverse point, the copy has nowhere to go and
    // makeChiralMirror returns an empty id.
    ASSERT_TRUE (f.document.moveInflexion (f.freeChild, besideInversePoint));
    EXPECT_TRUE (f.document.makeChiralMirror (f.linkedChild).isEmpty());

    ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 5.0 })); // out of the way again
    // An edge is selected first, so the later selection check shows that making a mirror moves the
    // selection to the member rather than to the new mirror.
    f.document.setSelection ({ SelectionKind::edge, f.edge });
    // These snapshots are taken after the preparatory moves, so the counts below measure the
    // mirror operation alone.
    const auto before = f.document.state().nodes;
    const auto steps = f.document.undoStack().size();
    const auto notified = f.notifications;

    const auto mirrorId = f.document.makeChiralMirror (f.linkedChild);
    ASSERT_TRUE (mirrorId.isNotEmpty());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.selection(), (Selection { SelectionKind::inflexion, f.linkedChild }));
    // The new mirror is appended as the last child of the current workspace.
    EXPECT_EQ (f.document.currentWorkspaceNode().children.back(), mirrorId);
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
    EXPECT_EQ (f.notifications, notified + 1);

    auto& member = f.node (f.linkedChild);
    auto& mirror = f.node (mirrorId);
    EXPECT_EQ (member.chiralMirrorId, mirrorId);
    EXPECT_EQ (mirror.chiralMirrorId, f.linkedChild);
    // The mirror keeps the member's axis with the position negated, 0.5 becoming -0.5, and its
    // position is the axis point computed there.
    EXPECT_EQ (mirror.axisId, f.axisY);
    EXPECT_EQ (mirror.axisPosition, -0.5);
    EXPECT_EQ (mirror.position, axisPoint (f.axis (f.axisY), -0.5));
    EXPECT_EQ (mirror.radius, member.radius);
    EXPECT_EQ (mirror.properties, member.properties);

    // A single undo removes the mirror and both partner references together, which brings the
    // nodes back to the snapshot.
    f.document.undo();
    EXPECT_EQ (f.document.state().nodes, before);
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (ChiralMirrors, AMirrorCopiesTheWholeTreeWithFreshIdsAndInnerReferencesFollowing)
{
    SmallDocument f;

    // Inside the linked child: an axis, an inner pair on it, a free child holding one more
    // inflexion, and edges from both pair members to that free child.
    ASSERT_TRUE (f.document.enter (f.linkedChild));
    const auto innerAxisId = f.document.createAxis ({ 1.0, 0.0, 0.0 });
    // The given position matches the x axis point at 0.5, so the inflexion starts attached.
    // Mirroring it gives an inner pair whose partner references the outer copy has to redirect.
    const auto innerMember = f.document.createInflexion (innerAxisId, 0.5, { 5.775, 0.0, 0.0 });
    const auto innerMirror = f.document.makeChiralMirror (innerMember);
    const auto innerFree = f.document.createInflexion ({}, 0.0, { 0.0, 0.0, 5.0 });
    ASSERT_TRUE (f.document.createEdge (innerMember, innerFree).isNotEmpty());
    ASSERT_TRUE (f.document.createEdge (innerFree, innerMirror).isNotEmpty());
    // Entering innerFree puts the last inflexion one level further down, so the copy has to
    // recurse more than one level. Entering the root afterwards returns to the top workspace,
    // where the outer mirror is made.
    ASSERT_TRUE (f.document.enter (innerFree));
    ASSERT_TRUE (f.document.createInflexion ({}, 0.0, { 1.0, 2.0, 3.0 }).isNotEmpty());
    ASSERT_TRUE (f.document.enter (f.document.rootId()));
    ASSERT_TRUE (documentIsValid (f.document));

    // This snapshot is taken after the inner tree is built, so undo is compared against the state
    // just before the outer mirror.
    const auto before = f.document.state().nodes;
    const auto idsBefore = collectUsedIds (before);
    const auto steps = f.document.undoStack().size();

    const auto mirrorId = f.document.makeChiralMirror (f.linkedChild);
    ASSERT_TRUE (mirrorId.isNotEmpty());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);

    // Every copied node, axis and edge has an id of its own: 5 nodes, 1 axis, 2 edges.
    const auto idsAfter = collectUsedIds (f.document.nodes());
    EXPECT_EQ (idsAfter.size(), idsBefore.size() + 8);
    EXPECT_EQ (countOf (idsBefore, idsAfter), idsBefore.size());

    // Walk original and copy side by side: same shape and contents, references inside the copy.
    std::vector<std::pair<juce::String, juce::String>> stack { { f.linkedChild, mirrorId } };
    std::size_t walked = 0;
    while (! stack.empty())
    {
        const auto [originalId, copyId] = stack.back();
        stack.pop_back();
        ++walked;
        auto& original = f.node (originalId);
        auto& copy = f.node (copyId);
        SCOPED_TRACE (original.properties.name + " " + originalId);

        EXPECT_EQ (idsBefore.count (copyId), 0u);
        EXPECT_EQ (copy.radius, original.radius);
        EXPECT_EQ (copy.properties, original.properties);
        // The top pair is the member and its mirror, whose placement is reflected rather than
        // duplicated. Only the descendants are compared for identical placement.
        if (originalId != f.linkedChild)
        {
            EXPECT_EQ (copy.position, original.position); // duplicated, not reflected
            EXPECT_EQ (copy.axisPosition, original.axisPosition);
            EXPECT_EQ (copy.axisId.isEmpty(), original.axisId.isEmpty());
            if (copy.axisId.isNotEmpty())
            {
                // An axis reference must resolve in the copy's own parent, that is, among the
                // copied axes, which carry new ids.
                EXPECT_NE (f.node (copy.parent).findAxis (copy.axisId), nullptr);
            }
            if (copy.chiralMirrorId.isNotEmpty())
            {
                // An inner chiral partner must be a sibling within the copy, not the original
                // inner mirror.
                EXPECT_TRUE (f.node (copy.parent).hasChild (copy.chiralMirrorId));
            }
            EXPECT_EQ (copy.chiralMirrorId.isEmpty(), original.chiralMirrorId.isEmpty());
        }

        ASSERT_EQ (copy.axes.size(), original.axes.size());
        // Axes are compared index by index, which assumes the copy keeps their order. Each axis
        // must carry an id that did not exist before.
        for (std::size_t i = 0; i < copy.axes.size(); ++i)
        {
            EXPECT_EQ (idsBefore.count (copy.axes[i].id), 0u);
            EXPECT_EQ (copy.axes[i].direction, original.axes[i].direction);
        }
        ASSERT_EQ (copy.edges.size(), original.edges.size());
        // Edges are checked only by their endpoints: both must be children of the copy, so they
        // point at copied nodes rather than the originals.
        for (auto& edge : copy.edges)
        {
            EXPECT_EQ (idsBefore.count (edge.id), 0u);
            EXPECT_TRUE (copy.hasChild (edge.from) && copy.hasChild (edge.to));
        }
        ASSERT_EQ (copy.children.size(), original.children.size());
        // Pairing children at the same index relies on the copy keeping child order. Every copied
        // child must name the copy as its parent.
        for (std::size_t i = 0; i < copy.children.size(); ++i)
        {
            EXPECT_EQ (f.node (copy.children[i]).parent, copyId);
            stack.emplace_back (original.children[i], copy.children[i]);
        }
    }
    // Five pairs are walked: the linked child and its four descendants.
    EXPECT_EQ (walked, 5u);

    // The copy survives the reader's checks.
    const auto file = temporaryFolder().getChildFile ("mirrored-" + juce::Uuid().toString() + ".inflexion");
    ASSERT_TRUE (f.document.save (file, {}).wasOk());
    Document reopened;
    const auto opened = reopened.open (file);
    EXPECT_TRUE (opened.wasOk()) << opened.getErrorMessage();
    EXPECT_EQ (reopened.nodes(), f.document.nodes());

    f.document.undo();
    EXPECT_EQ (f.document.state().nodes, before);
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (ChiralMirrors, PairingMovesTheSiblingToTheInversePoint)
{
    // clang-format off
    const std::vector<std::pair<const char*, std::function<juce::String (SmallDocument&)>>> siblings = {
        { "a free sibling", [] (SmallDocument& f) { return f.freeChild; } },
        { "a sibling on another axis",
          [] (SmallDocument& f)
          { return f.document.createInflexion (f.axisX, 0.2, axisPoint (f.axis (f.axisX), 0.2)); } },
    };
    // clang-format on
    for (auto& [name, makeSibling] : siblings)
    {
        SCOPED_TRACE (name);
        SmallDocument f;
        // The second maker creates an inflexion on the x axis at 0.2, so pairing has to move it
        // from one axis onto another.
        const auto sibling = makeSibling (f);
        ASSERT_TRUE (sibling.isNotEmpty());
        const auto steps = f.document.undoStack().size();
        const auto notified = f.notifications;

        EXPECT_TRUE (f.document.linkChiralMirror (f.linkedChild, sibling));
        EXPECT_TRUE (documentIsValid (f.document));
        EXPECT_EQ (f.document.undoStack().size(), steps + 1);
        EXPECT_EQ (f.notifications, notified + 1);

        auto& other = f.node (sibling);
        // Whatever its start, the sibling ends on the member's y axis at the negated position
        // -0.5, with both partners naming each other.
        EXPECT_EQ (other.axisId, f.axisY);
        EXPECT_EQ (other.axisPosition, -0.5);
        EXPECT_EQ (other.position, axisPoint (f.axis (f.axisY), -0.5));
        EXPECT_EQ (other.chiralMirrorId, f.linkedChild);
        EXPECT_EQ (f.node (f.linkedChild).chiralMirrorId, sibling);
    }
}

TEST (ChiralMirrors, TheEnteredInflexionPairsWithASiblingInItsParent)
{
    SmallDocument f;
    // With the linked child entered as the workspace, its sibling freeChild lies one level up, yet
    // pairing and unpairing still succeed from inside.
    ASSERT_TRUE (f.document.enter (f.linkedChild));
    EXPECT_TRUE (f.document.linkChiralMirror (f.linkedChild, f.freeChild));
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.node (f.freeChild).chiralMirrorId, f.linkedChild);

    // Unpairing through the member also clears the sibling's reference.
    EXPECT_TRUE (f.document.unlinkChiralMirror (f.linkedChild));
    EXPECT_TRUE (f.node (f.freeChild).chiralMirrorId.isEmpty());
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (ChiralMirrors, UnpairingLeavesBothWhereTheyAre)
{
    SmallDocument f;
    const auto steps = f.document.undoStack().size();
    EXPECT_TRUE (f.document.unlinkChiralMirror (f.pairMirror));
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
    // The fixture starts with no notifications counted, so one unpairing yields exactly 1.
    EXPECT_EQ (f.notifications, 1);

    // Both former partners stay on the x axis, keeping their positions 0.5 and -0.5.
    for (auto& id : { f.pairMember, f.pairMirror })
    {
        EXPECT_TRUE (f.node (id).chiralMirrorId.isEmpty());
        EXPECT_EQ (f.node (id).axisId, f.axisX);
    }
    EXPECT_EQ (f.node (f.pairMember).axisPosition, 0.5);
    EXPECT_EQ (f.node (f.pairMirror).axisPosition, -0.5);

    // From now on each moves alone.
    EXPECT_TRUE (f.document.setAxisPosition (f.pairMember, 0.3));
    // Moving the former member to 0.3 no longer drags the former mirror to -0.3.
    EXPECT_EQ (f.node (f.pairMirror).axisPosition, -0.5);
    EXPECT_TRUE (documentIsValid (f.document));
}

} // namespace quenbarrow::test
