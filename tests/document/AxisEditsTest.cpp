/*
 * Tests the document's axis edits against the SmallDocument fixture, whose comments place a free
 * child at (0, 0, 5) and a pair at +-5.775 on x, with a linked child on y. Table-driven tests list
 * edits that must be refused, or accepted while recording nothing. The other tests make edits and
 * check the undo stack size, the notification count, the selection and linked child positions.
 * Each step is checked with documentIsValid. beginDrag is called before a run of edits to show
 * that they undo as one step.
 */
#include "support/document/DocumentFixtures.h"
#include "support/document/DocumentInvariants.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenbarrow::test
{
namespace
{
    // A quiet NaN, passed to the creating and shape setters to show that they refuse non-numeric
    // input.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    // The free child moved onto the negative x half, where the pair mirror passes on shape changes.
    void freeChildOnNegativeX (SmallDocument& f)
    {
        // ASSERT_TRUE can only be used in a function returning void, so this helper is a plain
        // setup step. At x = -2.5 the free child sits on the half where warp or bias can slide the
        // pair's mirror, so those edits would put two siblings on the same point.
        ASSERT_TRUE (f.document.moveInflexion (f.freeChild, { -2.5, 0.0, 0.0 }));
    }

    // Only children with a non-empty axisId are linked; free children are skipped. Each linked
    // child must sit exactly at axisPoint of its axis at its stored axisPosition, and a failure
    // names the child by streaming its id.
    void expectLinkedChildrenOnTheirAxisPoints (const SmallDocument& f)
    {
        for (auto& childId : f.document.currentWorkspaceNode().children)
        {
            auto& child = f.node (childId);
            if (child.axisId.isNotEmpty())
            {
                EXPECT_EQ (child.position, axisPoint (f.axis (child.axisId), child.axisPosition)) << childId;
            }
        }
    }
} // namespace

// Each row gives a case name, a setup run beforehand (or none), and an edit returning whether it
// was accepted; expectRefused runs every row on its own fixture.
TEST (AxisEdits, RefusalsLeaveEverythingAsItWas)
{
    // One row per case reads best as a table.
    // clang-format off
    expectRefused ({
        // Creating: the workspace already has x and y.
        { "create along nothing", {}, [] (SmallDocument& f) { return f.document.createAxis ({}).isNotEmpty(); } },
        { "create shorter than 1e-10", {},
          [] (SmallDocument& f) { return f.document.createAxis ({ 1e-11, 0, 0 }).isNotEmpty(); } },
        { "create along NaN", {},
          [] (SmallDocument& f) { return f.document.createAxis ({ nan, 0, 1 }).isNotEmpty(); } },
        { "create parallel to x", {},
          [] (SmallDocument& f) { return f.document.createAxis ({ 2, 0, 0 }).isNotEmpty(); } },
        { "create anti-parallel to y within 1e-5", {},
          [] (SmallDocument& f) { return f.document.createAxis ({ 1e-6, -1, 0 }).isNotEmpty(); } },

        // Turning: free child at (0, 0, 5), pair at +-5.775 on x.
        { "turn an unknown axis", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection ("nothing", { 0, 0, 1 }); } },
        { "turn an axis of another inflexion", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.innerAxis, { 1, 0, 0 }); } },
        { "turn to nothing", {}, [] (SmallDocument& f) { return f.document.setAxisDirection (f.axisX, {}); } },
        { "turn an empty axis onto another",
          [] (SmallDocument& f) { ASSERT_TRUE (f.document.createAxis ({ 0, 0, 1 }).isNotEmpty()); },
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.document.selection().id, { -1, 0, 1e-6 }); } },
        { "turn a linked axis onto another", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.axisX, { 0, -3, 0 }); } },
        { "turn the pair onto the free child", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.axisX, { 0, 0, 1 }); } },
        { "turn the linked child onto a pair member", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.axisY, { 1, 0, 1e-3 }); } },

        // Shape parameters.
        { "gamut above 1", {}, [] (SmallDocument& f) { return f.document.setAxisGamut (f.axisX, 1.0000001); } },
        { "gamut below 0", {}, [] (SmallDocument& f) { return f.document.setAxisGamut (f.axisX, -0.0001); } },
        { "gamut NaN", {}, [] (SmallDocument& f) { return f.document.setAxisGamut (f.axisX, nan); } },
        { "gamut 0 puts the pair on top of itself", {},
          [] (SmallDocument& f) { return f.document.setAxisGamut (f.axisX, 0.0); } },
        { "gamut of an unknown axis", {}, [] (SmallDocument& f) { return f.document.setAxisGamut ("nothing", 0.5); } },
        { "warp above 1", {}, [] (SmallDocument& f) { return f.document.setAxisWarp (f.axisX, 1.5); } },
        { "warp below -1", {}, [] (SmallDocument& f) { return f.document.setAxisWarp (f.axisX, -1.01); } },
        { "warp infinite", {},
          [] (SmallDocument& f) { return f.document.setAxisWarp (f.axisX, std::numeric_limits<double>::infinity()); } },
        { "warp pulls the mirror onto a sibling", freeChildOnNegativeX,
          [] (SmallDocument& f) { return f.document.setAxisWarp (f.axisX, 0.5); } },
        { "bias above 1", {}, [] (SmallDocument& f) { return f.document.setAxisBias (f.axisX, 1.1); } },
        { "bias NaN", {}, [] (SmallDocument& f) { return f.document.setAxisBias (f.axisX, nan); } },
        { "bias shifts the mirror onto a sibling", freeChildOnNegativeX,
          [] (SmallDocument& f) { return f.document.setAxisBias (f.axisX, 0.5); } },

        // Flags and labels exist only on the workspace's axes.
        { "percentage of an axis of another inflexion", {},
          [] (SmallDocument& f) { return f.document.setAxisUsePercentage (f.innerAxis, true); } },
        { "polarity labels of an unknown axis", {},
          [] (SmallDocument& f) { return f.document.setAxisPolarityLabels ("nothing", "hot", "cold"); } },
        { "radius label of an unknown axis", {},
          [] (SmallDocument& f) { return f.document.setAxisRadiusLabel ("nothing", "mass"); } },
    });
    // clang-format on
}

// Each row asks for the value the fixture's x axis already has: direction x, gamut 1, warp 0, bias
// 0, percentage off and empty labels. (1, 1e-17, 0) is 1e-17 off x, far below 2^-50 (about
// 8.9e-16), and (7, 0, 0) has the same direction as x.
TEST (AxisEdits, RequestsForTheCurrentValueAcceptAndRecordNothing)
{
    // clang-format off
    expectAcceptedWithoutChange ({
        { "a turn shorter than 2^-50", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.axisX, { 1, 1e-17, 0 }); } },
        { "the same direction, longer", {},
          [] (SmallDocument& f) { return f.document.setAxisDirection (f.axisX, { 7, 0, 0 }); } },
        { "the same gamut", {}, [] (SmallDocument& f) { return f.document.setAxisGamut (f.axisX, 1.0); } },
        { "the same warp", {}, [] (SmallDocument& f) { return f.document.setAxisWarp (f.axisX, 0.0); } },
        { "the same bias", {}, [] (SmallDocument& f) { return f.document.setAxisBias (f.axisX, 0.0); } },
        { "the same flag", {}, [] (SmallDocument& f) { return f.document.setAxisUsePercentage (f.axisX, false); } },
        { "the same polarity labels", {},
          [] (SmallDocument& f) { return f.document.setAxisPolarityLabels (f.axisX, {}, {}); } },
        { "the same radius label", {}, [] (SmallDocument& f) { return f.document.setAxisRadiusLabel (f.axisX, {}); } },
    });
    // clang-format on
}

TEST (AxisEdits, CreatingStoresTheUnitDirectionAndSelectsTheAxis)
{
    SmallDocument f;
    const auto steps = f.document.undoStack().size();
    // (3, 4, 0) has length 5, so the stored unit direction is (0.6, 0.8, 0).
    const auto id = f.document.createAxis ({ 3.0, 4.0, 0.0 });
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.notifications, 1);
    EXPECT_EQ (f.document.undoStack().size(), steps + 1);
    EXPECT_EQ (f.document.selection(), (Selection { SelectionKind::axis, id }));

    auto& axis = f.axis (id);
    // Dividing by 5 is not exact in binary, so x and y are compared within 1e-15; z, being 0 / 5,
    // is compared exactly.
    EXPECT_NEAR (axis.direction.x, 0.6, 1e-15);
    EXPECT_NEAR (axis.direction.y, 0.8, 1e-15);
    EXPECT_EQ (axis.direction.z, 0.0);
    EXPECT_EQ (axis.gamut, 1.0);
    EXPECT_EQ (axis.warp, 0.0);
    EXPECT_EQ (axis.bias, 0.0);
    EXPECT_FALSE (axis.usePercentage);
    EXPECT_EQ (axis.properties.name, "Axis");
    EXPECT_EQ (axis.properties.colour, juce::Colour (defaultElementColour));
    EXPECT_EQ (axis.properties.style, 0);

    // Along z, 1e-4 off the pole is not parallel to anything; the same direction again is.
    const auto axisZ = f.document.createAxis ({ 1e-4, 0.0, 1.0 });
    EXPECT_TRUE (axisZ.isNotEmpty());
    // The same direction a second time counts as parallel to axisZ, so no id is returned and the
    // selection stays on axisZ.
    EXPECT_TRUE (f.document.createAxis ({ 1e-4, 0.0, 1.0 }).isEmpty());
    EXPECT_EQ (f.document.selection(), (Selection { SelectionKind::axis, axisZ }));
    EXPECT_TRUE (documentIsValid (f.document));

    // One undo removes only axisZ, and the selection is then empty rather than back on the first
    // new axis.
    f.document.undo();
    EXPECT_EQ (f.document.selection(), Selection {});
}

TEST (AxisEdits, TurningMovesEveryLinkedChildAndUndoesAsOne)
{
    SmallDocument f;
    const auto before = f.document.state().nodes;

    // Inside the drag each setAxisDirection call notifies once, giving 2, but both share a single
    // undo step, as the later undo shows.
    f.document.beginDrag (f.axisX);
    EXPECT_TRUE (f.document.setAxisDirection (f.axisX, { 1.0, 0.0, 1.0 }));
    EXPECT_TRUE (f.document.setAxisDirection (f.axisX, { 1.0, 0.0, 2.0 }));
    EXPECT_TRUE (documentIsValid (f.document));
    expectLinkedChildrenOnTheirAxisPoints (f);
    // (1, 0, 2) normalises to (1/sqrt 5, 0, 2/sqrt 5), so the pair member at 5.775 along the axis
    // rises to z = 5.775 * 2 / sqrt 5, about 5.165.
    EXPECT_NEAR (f.node (f.pairMember).position.z, 5.775 * 2.0 / std::sqrt (5.0), 1e-12);
    // The free child has no axis, so turning x leaves it at (0, 0, 5) exactly.
    EXPECT_EQ (f.node (f.freeChild).position, (Vec3 { 0.0, 0.0, 5.0 }));
    EXPECT_EQ (f.notifications, 2);

    f.document.undo();
    EXPECT_EQ (f.document.state().nodes, before);
}

TEST (AxisEdits, ShapeChangesReplaceLinkedChildren)
{
    SmallDocument f;

    // Warp 1 shortens the negative half to nothing: the mirror at -1 lands on the centre.
    ASSERT_TRUE (f.document.setAxisPosition (f.pairMember, 1.0));
    EXPECT_TRUE (f.document.setAxisWarp (f.axisX, 1.0));
    EXPECT_TRUE (documentIsValid (f.document));
    EXPECT_EQ (f.node (f.pairMirror).position, (Vec3 {}));
    // Position 1 puts the member at 11.55, twice its starting 5.775 on x, while the mirror at -1
    // collapses onto the origin.
    EXPECT_EQ (f.node (f.pairMember).position, (Vec3 { 11.55, 0.0, 0.0 }));

    // Bias moves the centre: the linked child at 0.5 of y follows.
    EXPECT_TRUE (f.document.setAxisBias (f.axisY, -0.5));
    EXPECT_TRUE (documentIsValid (f.document));
    // The expected y, 2.8875, is 5.775 / 2.
    EXPECT_NEAR (f.node (f.linkedChild).position.y, 2.8875, 1e-12);

    // Gamut 0 puts a lone linked child on the centre (after the mirror has left it).
    ASSERT_TRUE (f.document.setAxisWarp (f.axisX, 0.0));
    // With gamut 0 the lone linked child on y is compared to the origin exactly, not within a
    // tolerance.
    EXPECT_TRUE (f.document.setAxisGamut (f.axisY, 0.0));
    EXPECT_EQ (f.node (f.linkedChild).position, (Vec3 {}));
    EXPECT_TRUE (documentIsValid (f.document));
    expectLinkedChildrenOnTheirAxisPoints (f);
}

TEST (AxisEdits, FlagsAndLabelsAreOneStepPerEditUnlessDragged)
{
    SmallDocument f;
    const auto steps = f.document.undoStack().size();

    EXPECT_TRUE (f.document.setAxisUsePercentage (f.axisX, true));
    EXPECT_TRUE (f.document.setAxisPolarityLabels (f.axisX, "hot", "cold"));
    EXPECT_TRUE (f.document.setAxisRadiusLabel (f.axisX, "mass"));
    EXPECT_TRUE (f.document.setAxisPolarityLabels (f.axisX, "hot", "cold")); // again: nothing
    EXPECT_TRUE (documentIsValid (f.document));
    // Three steps, not four, because the last polarity call repeats the labels already set and
    // records nothing.
    EXPECT_EQ (f.document.undoStack().size(), steps + 3);
    EXPECT_EQ (f.notifications, 3);

    auto& axis = f.axis (f.axisX);
    EXPECT_TRUE (axis.usePercentage);
    EXPECT_EQ (axis.positiveLabel, "hot");
    EXPECT_EQ (axis.negativeLabel, "cold");
    EXPECT_EQ (axis.radiusLabel, "mass");

    // A slider gesture on the axis is one step.
    f.document.beginDrag (f.axisX);
    // Three gamut changes inside one drag add a single step (steps + 4), and undoing it restores
    // gamut 1.0 from before the gesture, not an intermediate 0.8.
    for (double gamut : { 0.9, 0.8, 0.7 })
        EXPECT_TRUE (f.document.setAxisGamut (f.axisX, gamut));
    EXPECT_EQ (f.document.undoStack().size(), steps + 4);
    f.document.undo();
    EXPECT_EQ (f.axis (f.axisX).gamut, 1.0);
}

} // namespace quenbarrow::test
