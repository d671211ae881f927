// Travel between depths: the legs of a travel and the camera along them, redirects and
// queued requests, what ends a travel, and the camera each workspace remembers.

#include "TravelTestSupport.h"
#include "support/document/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// Used only to wrap yaw differences into one turn, as std::remainder does below.
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** The smoothstep a leg follows, at a fraction t of the leg. */
double smoothstep (double t)
{
    // Runs from 0 at t = 0 to 1 at t = 1 with zero slope at both ends, so a leg starts and stops
    // at rest; at t = 0.25 it gives (3 - 0.5) * 0.0625 = 0.15625.
    return (3.0 - 2.0 * t) * t * t;
}

/** A camera described in a child's coordinates, told in its parent's. */
Camera inParentFrame (Camera camera, const InflexionNode& child)
{
    // The child's radius over 12 scales child coordinates into the parent's: a radius of 6 gives
    // 0.5, so a pivot of (2, 0, 0) lands at the child's position plus (1, 0, 0).
    const auto depthBase = child.radius / 12.0;
    camera.pivot = child.position + depthBase * camera.pivot;
    // Dividing by the same factor keeps the picture the same size: with 0.5, a zoom of 1.6 becomes
    // 3.2.
    camera.zoom /= depthBase;
    return camera;
}

// Every field is set away from a default Camera, so a match in the tests below cannot come from a
// default-constructed camera.
Camera someCamera()
{
    Camera camera;
    camera.yaw = 1.1;
    camera.pitch = 0.8;
    camera.zoom = 1.6;
    camera.panX = 30.0;
    camera.panY = -12.0;
    return camera;
}

// Starting in level 0 and going to level 2 must split into one descent per level, each handing
// over at the intermediate workspace.
TEST (Travel, TwoLevelsDownGiveTwoLegsThatMeetAtRestHalfway)
{
    DeepView v;
    v.travelAndLand (v.level (0));
    v.impl().camera = someCamera();
    const auto live = v.impl().camera;

    ASSERT_TRUE (v.view.travelTo (v.level (2)));
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (2)) << "the document switches at once";
    const auto& travel = *v.impl().travel;
    ASSERT_EQ (travel.segments.size(), 2u);
    const auto& first = travel.segments[0];
    const auto& second = travel.segments[1];
    EXPECT_EQ (first.workspaceId, v.level (0));
    EXPECT_EQ (first.travelFocusId, v.level (1));
    EXPECT_EQ (second.workspaceId, v.level (1));
    EXPECT_EQ (second.travelFocusId, v.level (2));
    for (auto* leg : { &first, &second })
    {
        EXPECT_EQ (leg->blendFrom, 0.0);
        EXPECT_EQ (leg->blendTo, 1.0);
        // Both legs carry the same depth factor, so each level in the fixture scales its child
        // alike.
        EXPECT_DOUBLE_EQ (leg->depthBase, 5.0 / 12.0);
    }

    const auto start = travel.startMs;
    // Frames are asked for by milliseconds since the travel began; the whole travel lasts 500 ms.
    auto frameAt = [&] (double ms) { return v.impl().interpolateTravelCamera (start + ms); };

    // The first leg leaves from the live camera; the second ends on the target's camera, told
    // in its parent's frame, where a descent draws it.
    EXPECT_TRUE (sameCamera (frameAt (0.0), live));
    const auto& target = v.deep.document.nodes().at (v.level (2));
    EXPECT_TRUE (sameCamera (frameAt (500.0), inParentFrame (v.impl().camera, target)));
    EXPECT_EQ (frameAt (500.0).travelBlend, 1.0);

    // Each leg takes 250 ms with its own smoothstep.
    const auto e = smoothstep (0.25);
    // 62.5 ms is a quarter of the first 250 ms leg, so pitch must sit at smoothstep(0.25) =
    // 0.15625 of the way from the leg's start to its end.
    EXPECT_NEAR (frameAt (62.5).pitch, first.from.pitch + (first.to.pitch - first.from.pitch) * e, 1e-12);
    EXPECT_NEAR (frameAt (62.5).travelBlend, e, 1e-12);
    // 312.5 ms is 250 + 62.5, the same quarter of the second leg, which already draws from level
    // 1.
    EXPECT_EQ (frameAt (312.5).workspaceId, v.level (1));
    EXPECT_NEAR (frameAt (312.5).travelBlend, e, 1e-12);

    // They meet at 250 ms on the same picture, the first told in its parent's frame, and the
    // camera is at rest there: a millisecond either side it has hardly moved.
    EXPECT_TRUE (sameCamera (first.to, inParentFrame (second.from, v.deep.document.nodes().at (v.level (1)))));
    // At the hand-over the frame is exactly the second leg's start and the blend falls back to 0
    // for the next descent.
    EXPECT_TRUE (sameCamera (frameAt (250.0), second.from));
    EXPECT_EQ (frameAt (250.0).travelBlend, 0.0);
    // The step over one millisecond in the middle of a leg sets the scale for "hardly moved"; it
    // must be non-trivial for the comparison to mean anything.
    const auto pitchStepMidLeg = std::abs (frameAt (125.0).pitch - frameAt (124.0).pitch);
    ASSERT_GT (pitchStepMidLeg, 1e-3);
    // Near a leg's end smoothstep flattens: at 249 ms the remaining fraction is about 3 * 0.004^2,
    // under 1% of the mid-leg step of 1.5 / 250 per ms, well inside the 5% allowed.
    EXPECT_LT (std::abs (frameAt (249.0).pitch - first.to.pitch), 0.05 * pitchStepMidLeg);
    const auto blendStepMidLeg = frameAt (375.0).travelBlend - frameAt (374.0).travelBlend;
    // Just past the hand-over the second leg's blend has barely left 0, again far below its
    // mid-leg step.
    EXPECT_LT (frameAt (251.0).travelBlend, 0.05 * blendStepMidLeg);

    // Emphasis fades over the whole travel, not per leg.
    EXPECT_DOUBLE_EQ (frameAt (250.0).emphasis, 0.5);
    // Emphasis falls linearly from 1 over the full 500 ms: 1 - 250/500 = 0.5 and 1 - 375/500 =
    // 0.25, ignoring leg boundaries.
    EXPECT_DOUBLE_EQ (frameAt (375.0).emphasis, 0.25);
}

// A fresh DeepView starts in level 7; going to level 4 ascends one level per leg, each blending
// from 1 back to 0.
TEST (Travel, ThreeLevelsUpStartFromTheLiveCameraInTheParentsFrame)
{
    DeepView v;
    v.impl().camera = someCamera();
    const auto live = v.impl().camera;

    ASSERT_TRUE (v.view.travelTo (v.level (4)));
    const auto& segments = v.impl().travel->segments;
    ASSERT_EQ (segments.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // Leg i leaves workspace 6 - i with focus 7 - i: 6/7, then 5/6, then 4/5, the focus being
        // the child just left.
        EXPECT_EQ (segments[(std::size_t)i].workspaceId, v.level (6 - i));
        EXPECT_EQ (segments[(std::size_t)i].travelFocusId, v.level (7 - i));
        EXPECT_EQ (segments[(std::size_t)i].blendFrom, 1.0);
        EXPECT_EQ (segments[(std::size_t)i].blendTo, 0.0);
    }

    const auto& deepest = v.deep.document.nodes().at (v.level (7));
    const auto start = v.impl().travel->startMs;
    const auto first = v.impl().interpolateTravelCamera (start);
    // An ascent starts by showing the child inside its parent, so the live camera is re-expressed
    // through the deepest node's radius and position.
    EXPECT_TRUE (sameCamera (first, inParentFrame (live, deepest)));
    EXPECT_EQ (first.workspaceId, v.level (6));
    EXPECT_EQ (first.travelBlend, 1.0);

    // The last frame is the camera the target workspace now shows.
    const auto last = v.impl().interpolateTravelCamera (start + 500.0);
    // With three legs the travel still ends at 500 ms, and its end frame equals the camera already
    // set for level 4.
    EXPECT_TRUE (sameCamera (last, v.impl().camera));
    EXPECT_EQ (last.workspaceId, v.level (4));
    EXPECT_EQ (last.travelBlend, 0.0);
    EXPECT_EQ (last.emphasis, 0.0);
}

TEST (Travel, YawTurnsTheShortWayAndTheFocusCentreMovesOnAStraightScreenLine)
{
    DeepView v;
    v.travelAndLand (v.level (3));

    // The child's remembered camera faces almost the other way round the ±pi seam.
    auto remembered = someCamera();
    remembered.yaw = -3.0;
    remembered.zoom = 0.7;
    remembered.panX = -80.0;
    // Storing a camera for level 4 makes it the one the descent ends on.
    v.impl().cameraMemory[v.level (4)] = remembered;
    auto live = someCamera();
    live.yaw = 3.0;
    v.impl().camera = live;

    ASSERT_TRUE (v.view.travelTo (v.level (4)));
    const auto start = v.impl().travel->startMs;
    const auto middle = v.impl().interpolateTravelCamera (start + 250.0);
    EXPECT_GT (std::abs (middle.yaw), 3.0) << "through pi, not through 0";
    // std::remainder keeps both the difference and the result within one half-turn of zero,
    // matching the short-way rule.
    EXPECT_NEAR (middle.yaw, std::remainder (3.0 + 0.5 * std::remainder (-6.0, twoPi), twoPi), 1e-12);

    // The leg's focus centre is a world point; its screen positions at three times must be
    // collinear.
    const auto centre = v.impl().travel->segments.front().focusCentre;
    std::vector<juce::Point<double>> points;
    for (double ms : { 100.0, 250.0, 400.0 })
    {
        const auto frame = v.impl().interpolateTravelCamera (start + ms);
        points.push_back (CameraView (frame, v.impl().viewWidth, v.impl().viewHeight).worldToScreen (centre));
    }
    // The 2D cross product of the two displacements is zero exactly when the three points lie on
    // one line.
    const auto a = points[1] - points[0], b = points[2] - points[0];
    ASSERT_GT (a.getDistanceFromOrigin(), 5.0) << "the centre must move for the line to mean anything";
    // Tolerance scales with both lengths so the check does not depend on how far the centre moves.
    EXPECT_NEAR (a.x * b.y - a.y * b.x, 0.0, 1e-6 * b.getDistanceFromOrigin() * a.getDistanceFromOrigin());
}

// Descending from 2 to 3 and asking for 2 again at 200 ms must reverse from the frame then shown,
// not restart from a keyframe.
TEST (Travel, ARedirectMidDescentTurnsBackFromTheCurrentFrame)
{
    DeepView v;
    v.travelAndLand (v.level (2));
    v.impl().camera = someCamera();
    const auto parentCamera = v.impl().camera;

    ASSERT_TRUE (v.view.travelTo (v.level (3)));
    const auto firstStart = v.impl().travel->startMs;
    const auto recordedSelection = v.impl().travel->selection;
    // Moving the test clock makes the redirect happen 200 ms into the first travel.
    v.nowMs = firstStart + 200.0;
    const auto current = v.impl().interpolateTravelCamera (v.nowMs);

    ASSERT_TRUE (v.view.travelTo (v.level (2)));
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (2));
    const auto& travel = *v.impl().travel;
    // The reversal is a single ascent from level 3's view back into level 2, starting now.
    ASSERT_EQ (travel.segments.size(), 1u);
    const auto& leg = travel.segments.front();
    EXPECT_EQ (leg.workspaceId, v.level (2));
    EXPECT_EQ (leg.travelFocusId, v.level (3));
    EXPECT_EQ (travel.startMs, v.nowMs);
    EXPECT_EQ (travel.selection, recordedSelection);
    // Emphasis continues from the first travel: 1 - 200/500 = 0.6.
    EXPECT_DOUBLE_EQ (travel.emphasis, 0.6) << "the highlight continues from where it was";
    EXPECT_DOUBLE_EQ (leg.blendFrom, current.travelBlend);
    EXPECT_EQ (leg.blendTo, 0.0);

    // The new travel's first frame equals the frame being shown, so the redirect causes no jump.
    EXPECT_TRUE (sameCamera (v.impl().interpolateTravelCamera (v.nowMs), current));
    EXPECT_TRUE (sameCamera (v.impl().interpolateTravelCamera (v.nowMs + 500.0), parentCamera));
    EXPECT_TRUE (sameCamera (v.impl().camera, parentCamera));
}

// While a two-leg travel runs, further requests only overwrite the pending target; the running
// travel and document stay as they are.
TEST (Travel, ARequestDuringAMultiLegTravelIsQueuedAndTheLastOneWins)
{
    DeepView v;
    v.travelAndLand (v.level (0));
    ASSERT_TRUE (v.view.travelTo (v.level (2)));
    const auto start = v.impl().travel->startMs;

    v.nowMs = start + 100.0;
    EXPECT_TRUE (v.view.travelTo (v.level (0)));
    EXPECT_EQ (v.impl().pendingTravelTarget, v.level (0));
    EXPECT_TRUE (v.view.travelTo (v.level (1)));
    EXPECT_EQ (v.impl().pendingTravelTarget, v.level (1));
    EXPECT_EQ (v.impl().travel->segments.size(), 2u) << "the running travel goes on untouched";
    EXPECT_EQ (v.impl().travel->startMs, start);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (2));

    // One millisecond short of the end nothing changes; at the end the pending target is taken up
    // and cleared.
    v.tickAt (499.0);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (2));
    v.tickAt (500.0);
    ASSERT_TRUE (v.impl().travel.has_value()) << "the queued travel starts when the first ends";
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (1));
    // The queued travel starts exactly where the first one ended, not at the time it was
    // requested.
    EXPECT_EQ (v.impl().travel->startMs, start + 500.0);
    EXPECT_TRUE (v.impl().pendingTravelTarget.isEmpty());
}

// A travel drives a timer: every tick before the end publishes a new Scene, and the tick at 500 ms
// ends the travel and stops the timer.
TEST (Travel, AtFiveHundredMillisecondsTheTravelIsGoneAndTheTimerStops)
{
    DeepView v;
    ASSERT_TRUE (v.view.travelTo (v.level (6)));
    EXPECT_TRUE (v.impl().isTimerRunning());

    for (double ms : { 16.0, 250.0, 499.0 })
    {
        const auto before = v.impl().currentScene();
        v.tickAt (ms);
        ASSERT_TRUE (v.impl().travel.has_value());
        EXPECT_NE (v.impl().currentScene(), before) << "each tick of a travel publishes a fresh Scene, at " << ms;
    }

    v.tickAt (500.0);
    EXPECT_FALSE (v.impl().travel.has_value());
    EXPECT_FALSE (v.impl().isTimerRunning());
}

TEST (Travel, AnEditOrAResizeEndsATravelAtOnce)
{
    // Each entry pairs a name for SCOPED_TRACE with an action that must end the travel.
    const std::vector<std::pair<const char*, std::function<void (DeepView&)>>> interruptions{
        { "edit", [] (DeepView& v) { ASSERT_TRUE (v.deep.document.setRadius (v.deep.siblings[6][0], 1.2)); } },
        { "resize", [] (DeepView& v) { v.view.setSize (900, 640); } },
        { "reset view", [] (DeepView& v) { v.view.resetView(); } },
        { "tool change", [] (DeepView& v) { v.view.setTool (Tool::pan); } },
    };
    for (auto& [name, interrupt] : interruptions)
    {
        SCOPED_TRACE (name);
        // A fresh view per case keeps one interruption's effects out of the next.
        DeepView v;
        ASSERT_TRUE (v.view.travelTo (v.level (5)));
        // Level 4 becomes the pending target because the two-leg travel to level 5 is still
        // running.
        v.view.travelTo (v.level (4)); // queued behind the two legs
        v.nowMs += 120.0;
        interrupt (v);
        EXPECT_FALSE (v.impl().travel.has_value());
        EXPECT_TRUE (v.impl().pendingTravelTarget.isEmpty());
        // The document already switched to level 5 when that travel began, and the dropped request
        // never took effect.
        EXPECT_EQ (v.deep.document.workspaceId(), v.level (5)) << "the view shows the target workspace";
    }
}

// Siblings, cousins, unknown and empty ids are refused without starting a travel or changing the
// document; the current workspace counts as reached.
TEST (Travel, OnlyAncestorsAndDescendantsCanBeReached)
{
    DeepView v;
    v.travelAndLand (v.level (2));
    const auto before = v.deep.document.revision();

    EXPECT_TRUE (v.view.travelTo (v.level (2))) << "the entered workspace: nothing to do";
    EXPECT_FALSE (v.impl().travel.has_value());
    for (auto& unreachable :
         { v.deep.siblings[2][0], v.deep.siblings[1][1], juce::String ("not an id"), juce::String() })
    {
        EXPECT_FALSE (v.view.travelTo (unreachable)) << unreachable;
        EXPECT_FALSE (v.impl().travel.has_value());
        EXPECT_EQ (v.deep.document.workspaceId(), v.level (2));
    }
    // An unchanged revision shows the refused requests did not edit the document.
    EXPECT_EQ (v.deep.document.revision(), before);

    EXPECT_TRUE (v.view.travelToParent());
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (1));
    // The travel to level 1 is finished before landing on the root, where no parent exists.
    v.tickAt (500.0);
    v.travelAndLand (v.level (0));
    EXPECT_FALSE (v.view.travelToParent()) << "the root has no parent";
}

// Link mode, hover, pointer, aim, ghost and hover animations belong to the workspace being left
// and are cleared when a travel starts.
TEST (Travel, StartingClearsWhatBelongsToTheWorkspaceLeft)
{
    SmallDocument small;
    WorkspaceView view (small.document);
    view.setSize (800, 600);
    small.document.onChanged = [&] { view.documentChanged(); };
    int linkModeChanges = 0;
    view.onLinkModeChanged = [&] { ++linkModeChanges; };
    auto& impl = view.getImpl();

    small.document.setSelection ({ SelectionKind::inflexion, small.freeChild });
    view.beginLink (LinkMode::linkAxis, small.freeChild);
    ASSERT_EQ (view.getLinkMode(), LinkMode::linkAxis);
    impl.edgeStartId = small.linkedChild;
    impl.hoverInflexionId = small.linkedChild;
    impl.pointerInView = true;
    impl.axisAimValid = true;
    impl.ghost.valid = true;
    impl.hoverAnimations.push_back ({});

    ASSERT_TRUE (view.travelTo (small.freeChild));
    EXPECT_EQ (view.getLinkMode(), LinkMode::none);
    // Two notifications: one when the link began, one when the travel cancelled it.
    EXPECT_EQ (linkModeChanges, 2);
    EXPECT_TRUE (impl.edgeStartId.isEmpty());
    EXPECT_TRUE (impl.hoverInflexionId.isEmpty());
    EXPECT_FALSE (impl.pointerInView);
    EXPECT_FALSE (impl.axisAimValid);
    EXPECT_FALSE (impl.ghost.valid);
    EXPECT_TRUE (impl.hoverAnimations.empty());
    // The selection and hover at the start are copied into the travel record so they can fade out
    // with it.
    EXPECT_EQ (impl.travel->selection, (Selection{ SelectionKind::inflexion, small.freeChild }))
        << "the selection at the start fades out with the travel";
    EXPECT_EQ (impl.travel->hoverInflexionId, small.linkedChild);
}

//==============================================================================
TEST (CameraMemory, EnteringAgainGivesBackTheCameraTheWorkspaceWasLeftWith)
{
    DeepView v;
    v.travelAndLand (v.level (2));
    v.deep.document.setSelection ({ SelectionKind::inflexion, v.deep.siblings[3][0] });
    auto& camera = v.impl().camera;
    ASSERT_EQ (camera.anchorId, v.deep.siblings[3][0]);
    camera.yaw = -2.5;
    camera.pitch = 0.9;
    camera.zoom = 2.25;
    camera.panX += 14.0;
    camera.panY -= 9.0;
    const auto left = camera;

    v.travelAndLand (v.level (1));
    // The keyframe for level 2 is built from memory while standing in level 1.
    EXPECT_TRUE (sameCamera (v.impl().makeTravelKeyframe (v.level (2)), left, 0.0));

    ASSERT_TRUE (v.view.travelTo (v.level (2)));
    EXPECT_TRUE (sameCamera (v.impl().interpolateTravelCamera (v.impl().travel->startMs + 500.0),
                             inParentFrame (left, v.deep.document.nodes().at (v.level (2)))));
    v.tickAt (500.0);
    EXPECT_TRUE (sameCamera (v.impl().camera, left, 0.0)) << "exactly the camera it was left with";
    EXPECT_EQ (v.impl().camera.anchorId, left.anchorId);

    // Another document forgets every workspace's camera.
    v.deep.document.reset();
    EXPECT_TRUE (v.impl().cameraMemory.empty());
    EXPECT_TRUE (sameCamera (v.impl().makeTravelKeyframe (v.level (2)), Camera(), 0.0));
}

// When the remembered anchor is not a node of the workspace, the keyframe drops it and zeroes the
// pivot while other fields compensate, so world points keep their screen positions.
TEST (CameraMemory, AnAnchorThatIsGoneCentresThePivotAndKeepsThePicture)
{
    DeepView v;
    v.travelAndLand (v.level (1));
    const auto workspace = v.level (3);
    const std::vector<std::pair<const char*, juce::String>> anchors{
        { "deleted", "0123456789abcdef0123456789abcdef" },
        { "in another workspace", v.deep.siblings[1][0] },
    };
    for (auto& [name, anchorId] : anchors)
    {
        SCOPED_TRACE (name);
        auto remembered = someCamera();
        remembered.pivot = { 2.0, -1.0, 3.0 };
        remembered.anchorId = anchorId;
        // The same workspace key is overwritten in each case, so no earlier case's memory leaks
        // into the next.
        v.impl().cameraMemory[workspace] = remembered;

        const auto keyframe = v.impl().makeTravelKeyframe (workspace);
        EXPECT_TRUE (keyframe.anchorId.isEmpty());
        EXPECT_EQ (keyframe.pivot, Vec3());
        // Comparing screen positions of three world points in a 1000 by 700 view checks that the
        // picture is unchanged, not just one field.
        const CameraView before (remembered, 1000, 700), after (keyframe, 1000, 700);
        for (auto p : { Vec3{ 0, 0, 0 }, Vec3{ 5, 1, -2 }, Vec3{ -7, 3, 4 } })
        {
            EXPECT_NEAR (after.worldToScreen (p).x, before.worldToScreen (p).x, 1e-9);
            EXPECT_NEAR (after.worldToScreen (p).y, before.worldToScreen (p).y, 1e-9);
        }
    }

    // An anchor still there pulls the pivot onto itself, again without moving the picture.
    auto remembered = someCamera();
    remembered.anchorId = v.deep.siblings[3][1];
    v.impl().cameraMemory[v.level (2)] = remembered;
    const auto keyframe = v.impl().makeTravelKeyframe (v.level (2));
    EXPECT_EQ (keyframe.anchorId, remembered.anchorId);
    // A present anchor moves the pivot to the anchor node's position.
    EXPECT_EQ (keyframe.pivot, v.deep.document.nodes().at (remembered.anchorId).position);
}

} // namespace
