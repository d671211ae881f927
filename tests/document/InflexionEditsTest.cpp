/*
 * Exercises the document's inflexion edits on the shared SmallDocument fixture: creating, moving,
 * resizing, sliding along an axis, linking, unlinking, and pulling edge partners during a drag.
 * Refused requests and requests for the current state are listed as table rows. Each row holds a
 * name, an optional setup lambda and an action that returns the edit's result. The other tests
 * call edits directly, then check positions, undo steps, notifications and documentIsValid. Drags
 * follow a fixed order: beginDrag names the element, later edits to it share one undo step, and
 * pullEdgePartners does nothing once cancelCoalescing has ended the drag.
 */
#include "support/document/DocumentFixtures.h"
#include "support/document/DocumentInvariants.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenbarrow::test
{
namespace
{
    // Quiet NaN feeds the non-finite position, radius and axis-position rows.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    // Compares each component within an absolute tolerance. It is for results reached through
    // arithmetic such as 0.5 × 11.55, where exact equality could fail on rounding.
    void expectNear (Vec3 actual, Vec3 expected, double within = 1e-12)
    {
        EXPECT_NEAR (actual.x, expected.x, within);
        EXPECT_NEAR (actual.y, expected.y, within);
        EXPECT_NEAR (actual.z, expected.z, within);
    }
} // namespace

// Empty braces mean a row has no setup. Setups return void so that ASSERT_TRUE can stop them.
// Actions return a bool, or isNotEmpty on the new id for creations. Created inflexions take radius
// 0.45, so the first row places two 0.45 spheres just under 0.45 + 0.45 apart.
TEST (InflexionEdits, RefusalsLeaveEverythingAsItWas)
{
    // One row per case reads best as a table.
    // clang-format off
    expectRefused ({
        // Creating: the free child sits at (0, 0, 5) with radius 0.45; touching it is 0.9 away.
        { "create 1e-9 closer than touching", {},
          [] (SmallDocument& f) { return f.document.createInflexion ({}, 0.0, { 0.9 - 1e-9, 0, 5 }).isNotEmpty(); } },
        { "create 2e-5 off the axis point", {},
          [] (SmallDocument& f)
          {
              // This is the exact point at axis position 0.2 on axisX, shifted 2e-5.
              // CreatingOnAnAxisSnapsToTheAxisPoint shows a 5e-6 offset being snapped instead of
              // refused, so the accepted offset lies between the two.
              auto p = axisPoint (f.axis (f.axisX), 0.2) + Vec3 { 0.0, 2e-5, 0.0 };
              return f.document.createInflexion (f.axisX, 0.2, p).isNotEmpty();
          } },
        { "create beyond the workspace wall", {},
          [] (SmallDocument& f) { return f.document.createInflexion ({}, 0.0, { 0.0, 0.0, -11.6 }).isNotEmpty(); } },
        { "create free with an axis position", {},
          [] (SmallDocument& f) { return f.document.createInflexion ({}, 0.1, { 0.0, 0.0, -5.0 }).isNotEmpty(); } },
        { "create on an axis of another inflexion", {},
          [] (SmallDocument& f) { return f.document.createInflexion (f.innerAxis, 0.0, {}).isNotEmpty(); } },
        { "create at a non-finite position", {},
          [] (SmallDocument& f) { return f.document.createInflexion ({}, 0.0, { nan, 0.0, 0.0 }).isNotEmpty(); } },

        // Moving.
        { "move a linked inflexion", {},
          [] (SmallDocument& f) { return f.document.moveInflexion (f.linkedChild, { 0.0, 0.0, -5.0 }); } },
        { "move the root", {},
          [] (SmallDocument& f) { return f.document.moveInflexion (f.document.rootId(), { 1.0, 0.0, 0.0 }); } },
        { "move an inflexion two levels down", {},
          [] (SmallDocument& f) { return f.document.moveInflexion (f.grandchild, { 4.0, 0.0, 0.0 }); } },
        { "move an unknown id", {},
          [] (SmallDocument& f) { return f.document.moveInflexion ("nothing", { 1.0, 0.0, 0.0 }); } },
        { "move onto a sibling", {},
          [] (SmallDocument& f) { return f.document.moveInflexion (f.freeChild, { 5.775, 0.0, 0.5 }); } },
        { "move beyond the wall", {},
          [] (SmallDocument& f) { return f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 11.6 }); } },
        { "move to a non-finite position", {},
          [] (SmallDocument& f) { return f.document.moveInflexion (f.freeChild, { 0.0, nan, 5.0 }); } },

        // Resizing.
        { "resize an unknown id", {}, [] (SmallDocument& f) { return f.document.setRadius ("nothing", 1.0); } },
        { "resize an inflexion two levels down", {},
          [] (SmallDocument& f) { return f.document.setRadius (f.grandchild, 1.0); } },
        { "resize the root to 12.5", {},
          [] (SmallDocument& f) { return f.document.setRadius (f.document.rootId(), 12.5); } },
        { "resize below 0.01", {}, [] (SmallDocument& f) { return f.document.setRadius (f.freeChild, 0.0099); } },
        { "resize to NaN", {}, [] (SmallDocument& f) { return f.document.setRadius (f.freeChild, nan); } },
        { "resize through the wall", {}, [] (SmallDocument& f) { return f.document.setRadius (f.freeChild, 7.5); } },
        { "resize into a sibling",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 3.0, 0.0, 0.0 })); },
          [] (SmallDocument& f) { return f.document.setRadius (f.freeChild, 2.5); } },

        // Sliding along an axis.
        { "slide a free inflexion", {},
          [] (SmallDocument& f) { return f.document.setAxisPosition (f.freeChild, 0.2); } },
        { "slide past the tip", {}, [] (SmallDocument& f) { return f.document.setAxisPosition (f.linkedChild, 1.5); } },
        { "slide to NaN", {}, [] (SmallDocument& f) { return f.document.setAxisPosition (f.linkedChild, nan); } },
        { "slide onto a sibling",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, -5.0, 0.0 })); },
          [] (SmallDocument& f) { return f.document.setAxisPosition (f.linkedChild, -5.0 / 11.55); } },
        { "slide a pair member whose mirror would leave the workspace",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.setRadius (f.pairMirror, 2.0)); },
          [] (SmallDocument& f) { return f.document.setAxisPosition (f.pairMember, 0.9); } },
        { "slide a pair member whose mirror would hit a sibling",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { -3.0, 0.0, 0.0 })); },
          [] (SmallDocument& f) { return f.document.setAxisPosition (f.pairMember, 0.25); } },
        { "slide a pair onto the centre, where it meets itself", {},
          [] (SmallDocument& f) { return f.document.setAxisPosition (f.pairMember, 0.0); } },

        // Linking and unlinking.
        { "link an inflexion already linked", {},
          [] (SmallDocument& f) { return f.document.linkAxis (f.linkedChild, f.axisX); } },
        { "link to an unknown axis", {},
          [] (SmallDocument& f) { return f.document.linkAxis (f.freeChild, "nothing"); } },
        { "link to an axis of another inflexion", {},
          [] (SmallDocument& f) { return f.document.linkAxis (f.freeChild, f.innerAxis); } },
        { "link where the axis point is taken",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 5.775, 0.0, 1.0 })); },
          [] (SmallDocument& f) { return f.document.linkAxis (f.freeChild, f.axisX); } },
        { "unlink a free inflexion", {}, [] (SmallDocument& f) { return f.document.unlinkAxis (f.freeChild); } },
        { "unlink the root", {}, [] (SmallDocument& f) { return f.document.unlinkAxis (f.document.rootId()); } },
        { "unlink an unknown id", {}, [] (SmallDocument& f) { return f.document.unlinkAxis ("nothing"); } },
    });
    // clang-format on
}

// freeChild sits at (0, 0, 5) with radius 0.45, and pairMember sits at axis position 0.5. Each row
// therefore asks for exactly what is already there.
TEST (InflexionEdits, RequestsForTheCurrentStateAcceptAndRecordNothing)
{
    // clang-format off
    expectAcceptedWithoutChange ({
        { "same position", {}, [] (SmallDocument& f) { return f.document.moveInflexion (f.freeChild, { 0, 0, 5.0 }); } },
        { "same radius", {}, [] (SmallDocument& f) { return f.document.setRadius (f.freeChild, 0.45); } },
        { "same axis position", {}, [] (SmallDocument& f) { return f.document.setAxisPosition (f.pairMember, 0.5); } },
    });
    // clang-format on
}

TEST (InflexionEdits, CreatingTouchesExactlyTakesTheDefaultStyleAndIsOneUndoStep)
{
    SmallDocument f;
    // This is set before creating, so the style check below shows that the new node copies
    // defaultStyle.
    f.document.defaultStyle = 2;
    const auto stepsBefore = f.document.undoStack().size();

    // Both spheres take radius 0.45, and centres 0.9 apart give 0.45 + 0.45 = 0.9. Exactly
    // touching is accepted, unlike the refusal row 1e-9 closer.
    const auto id = f.document.createInflexion ({}, 0.0, { 0.9, 0.0, 5.0 }); // touches the free child
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_TRUE (documentIsValid (f.document));
    // The whole creation sends one notification and adds one undo step. It also selects the new
    // inflexion and appends it as the last child of the current workspace.
    EXPECT_EQ (f.notifications, 1);
    EXPECT_EQ (f.document.undoStack().size(), stepsBefore + 1);
    EXPECT_EQ (f.document.selection(), (Selection { SelectionKind::inflexion, id }));
    EXPECT_EQ (f.document.currentWorkspaceNode().children.back(), id);

    auto& node = f.node (id);
    EXPECT_EQ (node.parent, f.document.rootId());
    EXPECT_EQ (node.position, (Vec3 { 0.9, 0.0, 5.0 }));
    EXPECT_EQ (node.radius, 0.45);
    EXPECT_EQ (node.properties.name, "Inflexion");
    EXPECT_EQ (node.properties.style, 2);
    EXPECT_EQ (node.properties.colour, juce::Colour (defaultElementColour));

    // Undoing removes the node and clears the selection that the creation set.
    f.document.undo();
    EXPECT_EQ (f.document.findNode (id), nullptr);
    EXPECT_EQ (f.document.selection(), Selection {});
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (InflexionEdits, CreatingOnAnAxisSnapsToTheAxisPoint)
{
    SmallDocument f;
    const auto onAxis = axisPoint (f.axis (f.axisY), -0.5);
    // The request is 5e-6 along x from the axis point at -0.5. The stored position equals the axis
    // point exactly, so the offset is snapped away rather than kept.
    const auto id = f.document.createInflexion (f.axisY, -0.5, onAxis + Vec3 { 5e-6, 0.0, 0.0 });
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_EQ (f.node (id).position, onAxis);
    EXPECT_EQ (f.node (id).axisId, f.axisY);
    EXPECT_EQ (f.node (id).axisPosition, -0.5);
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (InflexionEdits, MovesCoalesceDuringADragAndTheWorkspaceItselfCanMove)
{
    SmallDocument f;
    const auto stepsBefore = f.document.undoStack().size();

    // Arms coalescing for freeChild. The two moves below then share one undo step, while each
    // still sends its own notification.
    f.document.beginDrag (f.freeChild);
    EXPECT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 6.0 }));
    EXPECT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, 1.0, 6.0 }));
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.node (f.freeChild).position, (Vec3 { 0.0, 1.0, 6.0 }));
    EXPECT_EQ (f.document.undoStack().size(), stepsBefore + 1);
    EXPECT_EQ (f.notifications, 2);

    // One undo goes back past the intermediate (0, 0, 6) to the position before the drag.
    f.document.undo();
    EXPECT_EQ (f.node (f.freeChild).position, (Vec3 { 0.0, 0.0, 5.0 }));

    // Inside the free child, the workspace itself moves within the root.
    ASSERT_TRUE (f.document.enter (f.freeChild));
    // With freeChild as the workspace, moving it is still accepted. The grandchild's stored
    // position stays (3, 0, 0), so moving a parent does not rewrite its children's positions.
    EXPECT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 4.0 }));
    EXPECT_EQ (f.node (f.freeChild).position, (Vec3 { 0.0, 0.0, 4.0 }));
    EXPECT_EQ (f.node (f.grandchild).position, (Vec3 { 3.0, 0.0, 0.0 }));
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (InflexionEdits, ResizingStopsAtTouchingAndTheRootIsOnlyRangeChecked)
{
    SmallDocument f;
    // The new inflexion takes the default radius 0.45, centred 2 above freeChild's (0, 0, 5).
    ASSERT_TRUE (f.document.createInflexion ({}, 0.0, { 0.0, 0.0, 7.0 }).isNotEmpty()); // 2 above the free child

    EXPECT_TRUE (f.document.setRadius (f.freeChild, 1.55)); // 1.55 + 0.45 = 2: touching
    EXPECT_TRUE (documentIsValid (f.document));
    // One ten-millionth past touching is refused, and the radius stays at 1.55.
    EXPECT_FALSE (f.document.setRadius (f.freeChild, 1.5500001));
    EXPECT_EQ (f.node (f.freeChild).radius, 1.55);

    // The root's radius is its footprint elsewhere; its own children do not limit it.
    EXPECT_TRUE (f.document.setRadius (f.document.rootId(), 12.0));
    EXPECT_EQ (f.node (f.document.rootId()).radius, 12.0);
    EXPECT_TRUE (documentIsValid (f.document));

    // The workspace's own radius may change from inside it.
    ASSERT_TRUE (f.document.enter (f.freeChild));
    // The grandchild at (3, 0, 0) with radius 2 reaches 5 from the centre, beyond the workspace's
    // new radius 1. Both resizes are still accepted, so, like the root, the workspace's own radius
    // does not bound its children.
    EXPECT_TRUE (f.document.setRadius (f.freeChild, 1.0));
    EXPECT_TRUE (f.document.setRadius (f.grandchild, 2.0));
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (InflexionEdits, SlidingAPairMemberMovesItsMirrorOpposite)
{
    SmallDocument f;
    // Sliding one member of the chiral pair sets the mirror to the negated axis position, 0.25 to
    // -0.25. Both are placed on their axis points with a single notification.
    EXPECT_TRUE (f.document.setAxisPosition (f.pairMember, 0.25));
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.node (f.pairMember).axisPosition, 0.25);
    EXPECT_EQ (f.node (f.pairMirror).axisPosition, -0.25);
    EXPECT_EQ (f.node (f.pairMember).position, axisPoint (f.axis (f.axisX), 0.25));
    EXPECT_EQ (f.node (f.pairMirror).position, axisPoint (f.axis (f.axisX), -0.25));
    EXPECT_EQ (f.notifications, 1);

    // Sliding the mirror drives the member the same way; a slide gesture is one step.
    const auto steps = f.document.undoStack().size();
    // The drag is armed on the mirror. Sliding it to 0.6 and then 0.75 leaves the member at -0.75,
    // and both slides add one undo step together.
    f.document.beginDrag (f.pairMirror);
    EXPECT_TRUE (f.document.setAxisPosition (f.pairMirror, 0.6));
    EXPECT_TRUE (f.document.setAxisPosition (f.pairMirror, 0.75));
    EXPECT_EQ (f.node (f.pairMember).axisPosition, -0.75);
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
}

TEST (InflexionEdits, LinkingSnapsToTheNearestPointOfTheSegment)
{
    SmallDocument f;

    // Beyond the positive tip of y at gamut 0.5 (tip at 5.775): lands on the tip.
    ASSERT_TRUE (f.document.setAxisGamut (f.axisY, 0.5));
    // At y = 9 the free child lies past the tip, so the nearest segment point is the tip itself,
    // at axis position 1.
    ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, 9.0, 0.0 }));
    const auto steps = f.document.undoStack().size();
    EXPECT_TRUE (f.document.linkAxis (f.freeChild, f.axisY));
    EXPECT_TRUE (documentIsValid (f.document));
    // The axis position is clamped to exactly 1. The position is compared with a tolerance because
    // it comes from gamut arithmetic.
    EXPECT_EQ (f.node (f.freeChild).axisPosition, 1.0);
    expectNear (f.node (f.freeChild).position, { 0.0, 5.775, 0.0 });
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);

    // At gamut 0 every point projects onto the centre.
    EXPECT_TRUE (f.document.unlinkAxis (f.freeChild));
    ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 3.0, 3.0, 3.0 }));
    // A new axis along z at gamut 0 collapses the segment to the centre. (3, 3, 3) therefore
    // projects to axis position 0, exactly at the origin.
    const auto axisZ = f.document.createAxis ({ 0.0, 0.0, 1.0 });
    ASSERT_TRUE (f.document.setAxisGamut (axisZ, 0.0));
    EXPECT_TRUE (f.document.linkAxis (f.freeChild, axisZ));
    EXPECT_EQ (f.node (f.freeChild).axisPosition, 0.0);
    EXPECT_EQ (f.node (f.freeChild).position, (Vec3 {}));
    EXPECT_TRUE (documentIsValid (f.document));
}

TEST (InflexionEdits, UnlinkingKeepsThePlaceAndEndsThePairOnBothSides)
{
    SmallDocument f;
    const auto memberAt = f.node (f.pairMember).position;
    // Unlinking one member keeps its place, clears its axis fields, and clears chiralMirrorId on
    // both nodes. The mirror keeps its own link at -0.5, and all of this sends one notification.
    EXPECT_TRUE (f.document.unlinkAxis (f.pairMember));
    EXPECT_TRUE (documentIsValid (f.document));

    auto& member = f.node (f.pairMember);
    EXPECT_EQ (member.position, memberAt);
    EXPECT_TRUE (member.axisId.isEmpty());
    EXPECT_EQ (member.axisPosition, 0.0);
    EXPECT_TRUE (member.chiralMirrorId.isEmpty());

    auto& mirror = f.node (f.pairMirror);
    EXPECT_TRUE (mirror.chiralMirrorId.isEmpty());
    EXPECT_EQ (mirror.axisId, f.axisX);
    EXPECT_EQ (mirror.axisPosition, -0.5);
    EXPECT_EQ (f.notifications, 1);
}

//==============================================================================
// Edge pull: the free child (0, 0, 5) gets a free partner at (0, 0, 2), 3 away.
struct EdgePull : ::testing::Test
{
    // Creates the partner, joins it to freeChild with an edge, then arms a drag on freeChild. The
    // drag records two rest lengths: the existing edge to linkedChild and this new edge of length
    // 3.
    void SetUp() override
    {
        partner = f.document.createInflexion ({}, 0.0, { 0.0, 0.0, 2.0 });
        ASSERT_TRUE (partner.isNotEmpty());
        ASSERT_TRUE (f.document.createEdge (f.freeChild, partner).isNotEmpty());
        f.document.beginDrag (f.freeChild);
        EXPECT_EQ (f.document.dragRestLengths().size(), 2u);
    }

    // One step of a simulated drag: move freeChild, then pull its partners. gather chooses between
    // pulling by the stretch and pulling by the whole distance.
    void dragTo (Vec3 position, bool gather)
    {
        ASSERT_TRUE (f.document.moveInflexion (f.freeChild, position));
        f.document.pullEdgePartners (gather);
        EXPECT_TRUE (documentIsValid (f.document));
    }

    SmallDocument f;
    juce::String partner;
};

TEST_F (EdgePull, APartnerAtRestStays)
{
    const auto linkedBefore = f.node (f.linkedChild).position;
    // (3, 0, 2) is exactly 3 from the partner, which equals its rest length, so there is no
    // stretch to pull by.
    dragTo ({ 3.0, 0.0, 2.0 }, false); // still 3 from the partner
    EXPECT_EQ (f.node (partner).position, (Vec3 { 0.0, 0.0, 2.0 }));
    EXPECT_NE (f.node (f.linkedChild).position, linkedBefore); // its own edge did stretch
}

TEST_F (EdgePull, APartnerBeyondRestMovesFivePercentOfTheStretch)
{
    const auto steps = f.document.undoStack().size();
    const auto notified = f.notifications;
    // (0, 0, 7) is 5 from the partner, 2 past the rest length 3. 5% of 2 is 0.1, so the partner
    // moves from z 2 to 2.1 towards freeChild.
    dragTo ({ 0.0, 0.0, 7.0 }, false); // 2 beyond the rest length
    expectNear (f.node (partner).position, { 0.0, 0.0, 2.1 });
    EXPECT_EQ (f.document.undoStack().size(), steps + 1); // the drag's own step only
    EXPECT_EQ (f.notifications, notified + 2);            // the move, then the pull

    // The pull joined the drag's undo step, so one undo reverts both the move and the pull.
    f.document.undo();
    EXPECT_EQ (f.node (partner).position, (Vec3 { 0.0, 0.0, 2.0 }));
    EXPECT_EQ (f.node (f.freeChild).position, (Vec3 { 0.0, 0.0, 5.0 }));
}

TEST_F (EdgePull, GatherPullsFivePercentOfTheWholeDistance)
{
    const auto linkedBefore = f.node (f.linkedChild).axisPosition;
    // With gather, the pull is 5% of the whole distance 5 rather than of the stretch. That gives
    // 0.25, so the partner lands at z 2.25.
    dragTo ({ 0.0, 0.0, 7.0 }, true);
    expectNear (f.node (partner).position, { 0.0, 0.0, 2.25 });
    EXPECT_LT (f.node (f.linkedChild).axisPosition, linkedBefore); // slid towards the dragged one
}

TEST_F (EdgePull, ABlockedPartnerStaysWhileTheOthersMove)
{
    // The blocker, radius 0.45, sits 1 from the partner. The gathered pull to 2.25 would leave
    // 0.75 between them, under 0.45 + 0.45 = 0.9, so only the partner's move is withheld.
    ASSERT_TRUE (f.document.createInflexion ({}, 0.0, { 0.0, 0.0, 3.0 }).isNotEmpty()); // just above the partner
    // Re-arms the drag, since the creation above came after SetUp's beginDrag.
    f.document.beginDrag (f.freeChild);
    const auto linkedBefore = f.node (f.linkedChild).position;
    dragTo ({ 0.0, 0.0, 7.0 }, true);
    EXPECT_EQ (f.node (partner).position, (Vec3 { 0.0, 0.0, 2.0 }));
    EXPECT_NE (f.node (f.linkedChild).position, linkedBefore);
}

TEST_F (EdgePull, NothingHappensWithoutAnActiveDrag)
{
    // Ends the drag that SetUp armed, so the move below is an ordinary edit and the pull has
    // nothing to act on.
    f.document.cancelCoalescing();
    ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { 0.0, 0.0, 7.0 }));
    const DocumentSnapshot before (f.document);
    const auto notified = f.notifications;
    // With no active drag, the pull changes nothing and notifies nobody.
    f.document.pullEdgePartners (true);
    EXPECT_TRUE (unchangedSince (f.document, before));
    EXPECT_EQ (f.notifications, notified);
}

} // namespace quenbarrow::test
