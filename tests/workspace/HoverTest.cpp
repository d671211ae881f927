// Hover in the workspace view: what lies under the pointer, the Inflexion tool's ghost, the
// Axis tool's aim, and the timing of hover callouts on a clock the tests step.

#include "HoverTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// The status text the view shows when the pointer rests on a shown callout box under the Interact
// tool; the later tests compare against it so that one change in wording updates them all.
const juce::String enterSentence = "Enter this inflexion.";

//==============================================================================
TEST (HoverCallouts, WaitThenDrawTheRingThenTheLabel)
{
    ViewOnClock v;
    const auto child = v.addChild ({}, 2.0, "Centre");
    v.hoverAt (v.screenOf ({}), 0.0);
    ASSERT_NE (v.entryFor (child), nullptr);

    // One row of the expected timeline: the phase, the ring's head and the label's progress,
    // whether a callout is published, whether its box shows, and whether the animation timer still
    // runs.
    struct Step
    {
        double ms;
        int phase;
        double head, label;
        bool drawn, boxShown, timerRuns;
    };
    // The timeline has a 500 ms wait, then the ring draws over 500 ms (head 0.5 at 750), then the
    // label fades in over 200 ms (0.5 at 1100). At 1200 the entry is shown and the timer stops
    // because nothing is left to animate. At 500 the phase is already drawingOn but the head is
    // still 0, so no callout is published yet.
    const Step steps[] = {
        { 0.0, HoverPhase::waiting, 0.0, 0.0, false, false, true },
        { 499.0, HoverPhase::waiting, 0.0, 0.0, false, false, true },
        { 500.0, HoverPhase::drawingOn, 0.0, 0.0, false, false, true },
        { 750.0, HoverPhase::drawingOn, 0.5, 0.0, true, false, true },
        { 1000.0, HoverPhase::labelFadingIn, 1.0, 0.0, true, false, true },
        { 1100.0, HoverPhase::labelFadingIn, 1.0, 0.5, true, false, true },
        { 1200.0, HoverPhase::shown, 1.0, 1.0, true, true, false },
    };
    // The rows are ticked in order on the same entry, so each row's state builds on the ticks
    // before it.
    for (auto& step : steps)
    {
        SCOPED_TRACE (step.ms);
        v.tickAt (step.ms);
        auto* entry = v.entryFor (child);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->phase, step.phase);
        // The tail stays at 0 throughout the draw-on; only drawing off moves it, as the next test
        // checks.
        EXPECT_EQ (entry->tail, 0.0);
        EXPECT_NEAR (entry->head, step.head, 1e-9);
        EXPECT_NEAR (entry->label, step.label, 1e-9);

        const auto callouts = v.callouts();
        ASSERT_EQ (callouts.size(), step.drawn ? 1u : 0u);
        EXPECT_EQ (v.impl().isTimerRunning(), step.timerRuns);
        // Without a published callout there is no box or leader to check.
        if (!step.drawn)
            continue;
        EXPECT_EQ (callouts[0].boxShown, step.boxShown);
        // The leader grows from the ring to the box with the label.
        const auto leader = callouts[0].leaderEnd.getDistanceFrom (callouts[0].anchorPoint);
        // The leader is zero while the label is still 0, including the 1000 ms row, and longer
        // than 10 px once the label has started.
        if (step.label == 0.0)
        {
            EXPECT_EQ (leader, 0.0f);
        }
        else
        {
            EXPECT_GT (leader, 10.0f);
        }
    }
}

TEST (HoverCallouts, MovingBackOntoAFadingCalloutResumesFromWhereItIs)
{
    ViewOnClock v;
    const auto child = v.addChild ({}, 2.0, "Centre");
    // A point away from the centred child, used here and below as a place where nothing is
    // hovered.
    const juce::Point<float> emptySpace (20.0f, 580.0f);
    v.hoverAt (v.screenOf ({}), 0.0);
    v.tickAt (1200.0);
    ASSERT_EQ (v.entryFor (child)->phase, HoverPhase::shown);

    // Away: the ring draws off from its tail, a turn in 500 ms.
    v.hoverAt (emptySpace, 1300.0);
    EXPECT_EQ (v.entryFor (child)->phase, HoverPhase::drawingOff);
    // At 1450 ms, 150 ms after leaving, the tail has moved 150 / 500 = 0.3 of a turn.
    v.tickAt (1450.0);
    EXPECT_NEAR (v.entryFor (child)->tail, 0.3, 1e-9);

    // Back: drawing on takes max (1 - head, tail) x 500 = 150 ms, from the state it is in.
    v.hoverAt (v.screenOf ({}), 1450.0);
    auto* entry = v.entryFor (child);
    EXPECT_EQ (entry->phase, HoverPhase::drawingOn);
    EXPECT_NEAR (entry->tailFrom, 0.3, 1e-9);
    EXPECT_EQ (entry->headFrom, 1.0);
    // At 1525 ms the 150 ms resume is half done, so the tail has gone from 0.3 halfway to 0, which
    // is 0.15.
    v.tickAt (1525.0);
    EXPECT_NEAR (v.entryFor (child)->tail, 0.15, 1e-9);
    EXPECT_EQ (v.entryFor (child)->phase, HoverPhase::drawingOn);
    // When the tail reaches 0 the label is already 1, so the entry skips labelFadingIn and goes
    // straight to shown, and the timer stops.
    v.tickAt (1600.0);
    EXPECT_EQ (v.entryFor (child)->tail, 0.0);
    EXPECT_EQ (v.entryFor (child)->phase, HoverPhase::shown) << "the label was complete already";
    EXPECT_FALSE (v.impl().isTimerRunning());
}

TEST (HoverCallouts, AFadedEntryIsRemovedAndTheTimerStops)
{
    ViewOnClock v;
    const auto child = v.addChild ({}, 2.0, "Centre");
    v.hoverAt (v.screenOf ({}), 0.0);
    v.tickAt (1200.0);
    // Leaving at 2000 ms starts a 500 ms draw-off, so at 2250 the callout is still published.
    v.hoverAt ({ 20.0f, 580.0f }, 2000.0);
    EXPECT_TRUE (v.impl().isTimerRunning());
    v.tickAt (2250.0);
    ASSERT_NE (v.entryFor (child), nullptr);
    EXPECT_EQ (v.callouts().size(), 1u);

    // At 2500 ms the draw-off is complete. The entry is removed, and with no entries left the
    // timer stops.
    v.tickAt (2500.0);
    EXPECT_EQ (v.entryFor (child), nullptr);
    EXPECT_TRUE (v.callouts().empty());
    EXPECT_FALSE (v.impl().isTimerRunning());

    // A pointer that leaves before the delay ends never draws anything.
    v.hoverAt (v.screenOf ({}), 3000.0);
    v.hoverAt ({ 20.0f, 580.0f }, 3400.0);
    EXPECT_TRUE (v.impl().hoverAnimations.empty());
    EXPECT_FALSE (v.impl().isTimerRunning());
}

TEST (HoverCallouts, AnInflexionThatLeavesTheWorkspaceLosesItsCallout)
{
    ViewOnClock v;
    const auto child = v.addChild ({}, 2.0, "Centre");
    v.hoverAt (v.screenOf ({}), 0.0);
    v.tickAt (1200.0);
    // Deleting the hovered child while its callout is shown removes its animation entry during the
    // deletion itself, with no tick in between.
    v.document.setSelection ({ SelectionKind::inflexion, child });
    ASSERT_TRUE (v.document.deleteSelection());
    EXPECT_TRUE (v.impl().hoverAnimations.empty());
    EXPECT_TRUE (v.callouts().empty());
}

TEST (HoverCallouts, ThePinnedCalloutIsTheVisibleChildNearestTheCentreAndDrawsAtOnce)
{
    ViewOnClock v;
    // Side lies 6 units off the centre. Hidden sits exactly at the centre with a small radius, and
    // Front, with radius 3, sits on the line of sight through Hidden. The test expects Front to be
    // pinned, not the child nearest the centre.
    const auto side = v.addChild ({ 6, 0, 0 }, 1.0, "Side");
    const auto hidden = v.addChild ({}, 0.5, "Hidden");
    // In front of the hidden one, along the line of sight through the centre.
    const auto forward = v.impl().cameraView().basis.cameraForward;
    const auto front = v.addChild (forward * 5.0, 3.0, "Front");
    ASSERT_TRUE (side.isNotEmpty() && hidden.isNotEmpty() && front.isNotEmpty());

    // Sets the stepped clock, so the pinned entry's draw-on is timed from 100 ms.
    v.ms = 100.0;
    v.impl().pinNearestCallout();
    ASSERT_EQ (v.impl().hoverAnimations.size(), 1u);
    auto entry = v.impl().hoverAnimations[0];
    EXPECT_EQ (entry.id, front) << "the nearest child is hidden behind another";
    EXPECT_TRUE (entry.pinned);
    EXPECT_EQ (entry.phase, HoverPhase::drawingOn);
    EXPECT_TRUE (v.impl().isTimerRunning());
    // 500 ms after pinning, the head is already 1. That is the ring's full draw time without the
    // 500 ms hover wait before it.
    v.tickAt (600.0);
    EXPECT_EQ (v.entryFor (front)->head, 1.0) << "no hover delay";

    // Hovering elsewhere does not fade it; fading all hovers does, and drops the pin.
    v.hoverAt (v.screenOf ({ 6, 0, 0 }), 700.0);
    EXPECT_EQ (v.entryFor (front)->phase, HoverPhase::labelFadingIn);
    EXPECT_TRUE (v.entryFor (front)->pinned);
    // fadeAllHovers draws off even a pinned callout, clears its pin and marks the pointer as
    // outside.
    v.impl().fadeAllHovers();
    EXPECT_EQ (v.entryFor (front)->phase, HoverPhase::drawingOff);
    EXPECT_FALSE (v.entryFor (front)->pinned);
    EXPECT_FALSE (v.impl().pointerInside);

    // An empty workspace pins nothing.
    ViewOnClock empty;
    // With no child there is nothing to pin, and no entry is made.
    empty.impl().pinNearestCallout();
    EXPECT_TRUE (empty.impl().hoverAnimations.empty());
}

TEST (HoverCallouts, OverAShownBoxTheInteractToolOffersToEnter)
{
    ViewOnClock v;
    const auto child = v.addChild ({}, 2.0, "Centre");
    v.hoverAt (v.screenOf ({}), 0.0);
    v.tickAt (1200.0);
    const auto box = v.callouts().at (0).box;

    // Over the box, the callout's inflexion stays hovered and the cursor becomes a pointing hand;
    // back in empty space, both the offer and the hand go.
    v.hoverAt (box.getCentre(), 1300.0);
    EXPECT_EQ (v.view.getStatusText(), enterSentence);
    EXPECT_EQ (v.view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (v.entryFor (child)->phase, HoverPhase::shown) << "the box keeps its inflexion hovered";
    EXPECT_TRUE (v.callouts().at (0).hovered);

    v.hoverAt ({ 20.0f, 580.0f }, 1400.0);
    EXPECT_NE (v.view.getStatusText(), enterSentence);
    EXPECT_EQ (v.view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Another tool fades the callout and never offers to enter.
    v.view.setTool (Tool::edge);
    v.hoverAt (box.getCentre(), 1500.0);
    EXPECT_NE (v.view.getStatusText(), enterSentence);
}

//==============================================================================
TEST (HoverTargets, FollowTheToolAndTheLinkMode)
{
    ViewOnClock v;
    const auto axisId = v.document.createAxis ({ 1, 0, 0 });
    const auto a = v.addChild ({ 0, 6, 0 }, 1.0, "A");
    const auto b = v.addChild ({ 0, -6, 0 }, 1.0, "B");
    const auto c = v.addChild ({ -6, -6, 0 }, 1.0, "C");
    const auto edgeId = v.document.createEdge (b, c);
    v.document.cancelCoalescing();

    const auto overChild = v.screenOf ({ 0, 6, 0 });
    const auto overAxis = v.screenOf ({ 9, 0, 0 });
    const auto overEdge = v.screenOf ({ -3, -6, 0 });
    struct Case
    {
        const char* name;
        int tool;
        bool linkAxis;
        juce::Point<float> point;
        juce::String inflexion, axis, edge;
    };
    // Interact picks children and edges but not axes. Style Painter picks axes. In Link Axis mode
    // axes are picked and edges are not. Each row expects empty ids for the kinds it does not
    // pick.
    const Case cases[] = {
        { "Interact over a child", Tool::interact, false, overChild, a, {}, {} },
        { "Interact over an axis", Tool::interact, false, overAxis, {}, {}, {} },
        { "Interact over an edge", Tool::interact, false, overEdge, {}, {}, edgeId },
        { "Style Painter over an axis", Tool::stylePainter, false, overAxis, {}, axisId, {} },
        { "Link Axis over an axis", Tool::interact, true, overAxis, {}, axisId, {} },
        { "Link Axis over an edge", Tool::interact, true, overEdge, {}, {}, {} },
    };
    for (auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        v.view.setTool (row.tool);
        // Link Axis needs a selected child to link from. Each such row ends its link and clears
        // the selection, so the next row starts with no link mode.
        if (row.linkAxis)
        {
            v.document.setSelection ({ SelectionKind::inflexion, a });
            v.view.beginLink (LinkMode::linkAxis, a);
            ASSERT_EQ (v.view.getLinkMode(), LinkMode::linkAxis);
        }
        v.hoverAt (row.point, 0.0);
        EXPECT_TRUE (v.impl().pointerInView);
        EXPECT_EQ (v.impl().hoverInflexionId, row.inflexion);
        EXPECT_EQ (v.impl().hoverAxisId, row.axis);
        EXPECT_EQ (v.impl().hoverEdgeId, row.edge);
        if (row.linkAxis)
        {
            EXPECT_FALSE (v.impl().ghost.valid) << "no ghost in a link mode";
            v.view.beginLink (LinkMode::none, {});
            v.document.setSelection ({});
        }
    }

    // Outside the 3-D area nothing is hovered.
    v.view.setTool (Tool::stylePainter);
    // Switching to Style Painter first means this row would hover an axis if the point counted as
    // inside, so an empty axis id shows the outside check itself.
    v.hoverAt ({ 800.0f, 300.0f }, 0.0);
    EXPECT_FALSE (v.impl().pointerInView);
    EXPECT_EQ (v.impl().hoverAxisId, "");
}

//==============================================================================
TEST (HoverGhost, SnapsToTheAxisAndRoundTripsThroughItsMapping)
{
    struct Shape
    {
        double gamut, warp, bias;
    };
    // Each shape changes the axis's mapping through its gamut, warp and bias. The snap must still
    // recover the aimed position s, and position and projection must round-trip under every
    // mapping.
    const Shape shapes[] = { { 1.0, 0.0, 0.0 }, { 0.8, 0.5, 0.2 }, { 1.0, -0.6, -0.3 }, { 0.5, 0.9, 0.7 } };
    for (auto& shape : shapes)
    {
        ViewOnClock v;
        const auto axisId = v.document.createAxis ({ 1, 0, 0 });
        ASSERT_TRUE (v.document.setAxisGamut (axisId, shape.gamut));
        ASSERT_TRUE (v.document.setAxisWarp (axisId, shape.warp));
        ASSERT_TRUE (v.document.setAxisBias (axisId, shape.bias));
        const auto axis = *v.document.findAxis (axisId);
        const auto along = v.screenOf ({ 1, 0, 0 }) - v.screenOf ({});
        // A unit vector square to the axis on screen, (-y, x) over the length. For example, along
        // = (40, 0) gives (0, 1).
        const auto sideways = juce::Point<float> (-along.y, along.x) / along.getDistanceFromOrigin();

        for (const double s : { -0.8, -0.3, 0.4, 0.9 })
        {
            SCOPED_TRACE (juce::String (shape.gamut) + " " + juce::String (shape.warp) + " " +
                          juce::String (shape.bias) + " at " + juce::String (s));
            // 6 px beside the axis still snaps to it.
            const auto onAxis = v.screenOf (axisPoint (axis, s));
            const auto ghost = v.impl().updateGhost (onAxis + sideways * 6.0f);
            EXPECT_EQ (ghost.axisId, axisId);
            EXPECT_NEAR (ghost.axisPosition, s, 2e-3);
            EXPECT_EQ (ghost.position, axisPoint (axis, ghost.axisPosition));
            EXPECT_NEAR (projectToAxis (axis, ghost.position), ghost.axisPosition, 1e-9);
            EXPECT_TRUE (ghost.valid);
        }

        // Past the positive tip the position clamps to 1.
        const auto beyond = v.impl().updateGhost (v.screenOf (axisPoint (axis, 1.0) + Vec3{ 0.3, 0, 0 }));
        EXPECT_EQ (beyond.axisId, axisId);
        EXPECT_EQ (beyond.axisPosition, 1.0);
    }
}

TEST (HoverGhost, ASnappedPositionJustBelowZeroReadsAsZero)
{
    ViewOnClock v;
    const auto axisId = v.document.createAxis ({ 1, 0, 0 });
    const auto axis = *v.document.findAxis (axisId);
    v.view.setTool (Tool::inflexion);
    // A point 0.0004 below zero on the axis. The ghost keeps the negative value, but the status,
    // printed to three decimals, shows 0.000 without a minus sign.
    v.hoverAt (v.screenOf (axisPoint (axis, -0.0004)), 0.0);

    ASSERT_TRUE (v.impl().ghost.valid);
    EXPECT_LT (v.impl().ghost.axisPosition, 0.0);
    EXPECT_NEAR (v.impl().ghost.axisPosition, -0.0004, 1e-5);
    EXPECT_EQ (v.view.getStatusText(), "Inflexion: click the ghost to insert. Axis position 0.000  (0.00, 0.00, 0.00)");
}

TEST (HoverGhost, FreeGhostsLieOnTheScreenFacingPlaneAndMustFit)
{
    ViewOnClock v;
    const auto right = v.impl().cameraView().basis.cameraRight;
    const auto up = v.impl().cameraView().basis.cameraUp;
    v.addChild (right * 5.0, 1.0, "Obstacle");
    // With snapping off the ghost never takes an axis, even when the pointer is over one, as the
    // last case checks.
    v.view.setSnapToAxis (false);
    v.document.createAxis ({ 1, 0, 0 });

    struct Case
    {
        const char* name;
        Vec3 under;
        bool valid;
    };
    // The reach limit falls between 11.5 and 11.56 units from the centre. The obstacle has radius
    // 1 and lies 5 to the right, so a point 0.5 from its centre overlaps it and one 1.5 away is
    // clear.
    const Case cases[] = {
        { "near the centre", up * 2.0, true },          { "inside the reach", up * 11.5, true },
        { "beyond 11.5500001", up * 11.56, false },     { "overlapping a child", right * 5.5, false },
        { "just clear of a child", right * 6.5, true }, { "on an axis, with snapping off", Vec3{ -6, 0, 0 }, true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto point = v.screenOf (c.under);
        const auto ghost = v.impl().updateGhost (point);
        EXPECT_EQ (ghost.valid, c.valid);
        EXPECT_EQ (ghost.axisId, "");
        EXPECT_EQ (ghost.axisPosition, 0.0);
        // Every free ghost lies on the plane through the origin square to the camera's forward
        // direction, and projects back within 1e-3 px of the pointer, whether or not it is valid.
        EXPECT_NEAR (dot (ghost.position, v.impl().cameraView().basis.cameraForward), 0.0, 1e-9);
        EXPECT_LT (v.impl().cameraView().worldToScreen (ghost.position).getDistanceFrom (point.toDouble()), 1e-3);
    }

    // The hover keeps the last valid ghost for importing; an invalid one leaves it alone.
    v.view.setTool (Tool::inflexion);
    const auto validPoint = v.screenOf (up * 2.0);
    v.hoverAt (validPoint, 0.0);
    EXPECT_TRUE (v.impl().placementKnown);
    EXPECT_EQ (v.impl().placementPointer, validPoint);
    const auto kept = v.view.getLastPlacementPosition();
    EXPECT_EQ (kept, v.impl().ghost.position);
    // The invalid hover over the obstacle leaves the kept placement as it was and shows the rule
    // the point broke.
    v.hoverAt (v.screenOf (right * 5.5), 0.0);
    EXPECT_FALSE (v.impl().ghost.valid);
    EXPECT_EQ (v.view.getLastPlacementPosition(), kept);
    EXPECT_EQ (v.view.getStatusText(),
               "Inflexion: choose an unoccupied point at least 0.45 inside the boundary on the origin-centred slice.");
}

TEST (HoverGhost, AnOccupiedAxisPositionIsInvalid)
{
    ViewOnClock v;
    const auto axisId = v.document.createAxis ({ 1, 0, 0 });
    const auto axis = *v.document.findAxis (axisId);
    // A child already placed at position 0.5 on the axis. A ghost aimed at 0.55 still snaps to the
    // axis but counts as taken.
    v.addChild (axisPoint (axis, 0.5), 1.0, "On the axis", axisId, 0.5);
    const auto ghost = v.impl().updateGhost (v.screenOf (axisPoint (axis, 0.55)));
    EXPECT_EQ (ghost.axisId, axisId);
    EXPECT_FALSE (ghost.valid);
}

//==============================================================================
/** A direction in the XZ plane, at the angle from X toward Z. */
Vec3 inPlane (double degrees)
{
    // For example, 90 degrees gives roughly (0, 0, 1), where x is near zero but not exactly zero.
    const auto radians = juce::degreesToRadians (degrees);
    return { std::cos (radians), 0.0, std::sin (radians) };
}

TEST (HoverAim, SnapsSquareToOneAxisOrToTheCommonNormalOfTwo)
{
    // With axes X (and Y), the Axis tool aims in the XZ plane.
    struct Case
    {
        const char* name;
        int axes;
        double degrees;
        Vec3 expected;
    };
    // Aims 2 and 2.9 degrees off square snap to plus or minus Z, while 5 degrees off does not.
    // With axes X and Y, an aim near square snaps to their common normal, on the side of the aim.
    const Case cases[] = {
        { "no axis: as aimed", 0, 40.0, inPlane (40.0) },
        { "one axis, 2 degrees off square", 1, 88.0, { 0, 0, 1 } },
        { "one axis, 2 degrees off on the other side", 1, 92.0, { 0, 0, 1 } },
        { "one axis, 2.9 degrees off below", 1, -92.9, { 0, 0, -1 } },
        { "one axis, 5 degrees off: as aimed", 1, 85.0, inPlane (85.0) },
        { "two axes: their common normal", 2, 89.0, { 0, 0, 1 } },
        { "two axes: the normal on the aim's side", 2, -88.0, { 0, 0, -1 } },
        { "two axes, far from square to the first: as aimed", 2, 30.0, inPlane (30.0) },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewOnClock v;
        if (c.axes >= 1)
            v.document.createAxis ({ 1, 0, 0 });
        if (c.axes >= 2)
            v.document.createAxis ({ 0, 1, 0 });
        v.view.setTool (Tool::axis);
        // The pointer goes over the screen position of a point 6 units along the aimed direction.
        v.hoverAt (v.screenOf (inPlane (c.degrees) * 6.0), 0.0);

        ASSERT_TRUE (v.impl().axisAimValid);
        const auto aim = v.impl().axisAim;
        EXPECT_NEAR (length (aim), 1.0, 1e-12);
        EXPECT_NEAR (aim.x, c.expected.x, 1e-5);
        EXPECT_NEAR (aim.y, c.expected.y, 1e-5);
        EXPECT_NEAR (aim.z, c.expected.z, 1e-5);
        // A snapped aim has x exactly 0, not just within 1e-5, which the inPlane input alone would
        // not give.
        if (c.expected.x == 0.0)
        {
            EXPECT_EQ (aim.x, 0.0) << "exactly square to X";
        }
    }
}

TEST (HoverAim, NoAimWithin4PixelsOfTheCentreOrOutsideTheAxisTool)
{
    ViewOnClock v;
    v.view.setTool (Tool::axis);
    const auto centre = v.screenOf ({});
    // 3 px from the centre is inside the 4 px dead zone and gives no aim; 5 px is outside it and
    // gives one.
    v.hoverAt (centre + juce::Point<float> (3.0f, 0.0f), 0.0);
    EXPECT_FALSE (v.impl().axisAimValid);
    v.hoverAt (centre + juce::Point<float> (5.0f, 0.0f), 0.0);
    EXPECT_TRUE (v.impl().axisAimValid);

    // Under Interact, even 50 px from the centre gives no aim.
    v.view.setTool (Tool::interact);
    v.hoverAt (centre + juce::Point<float> (50.0f, 0.0f), 0.0);
    EXPECT_FALSE (v.impl().axisAimValid);
}

} // namespace
