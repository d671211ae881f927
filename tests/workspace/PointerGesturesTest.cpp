// Pointer gestures of the workspace view, driven through its window's peer as the desktop
// would send them, and checked on the document and the status text.

#include "GestureView.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// The modifier sets the gesture cases combine; ctrl.withFlags adds Shift for the cases where both
// keys are held.
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

// The sentence for a refused move is shared by the move-out case, which expects it after a drag
// leaves the workspace.
const juce::String positionRefused =
    "That position would overlap an inflexion or leave the workspace; nothing was changed.";

/** Event positions pass through JUCE's float conversions, so the inflexion lands within about 1e-5 px of the ideal. */
void expectNear (Vec3 actual, Vec3 expected, double tolerance = 1e-5)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance);
    EXPECT_NEAR (actual.y, expected.y, tolerance);
    EXPECT_NEAR (actual.z, expected.z, tolerance);
}

/** A point of empty space well inside the workspace, below and right of the centre. */
juce::Point<float> emptyInside (GestureView& v)
{
    // Walks a grid with a 7 px step from 60–250 px right of (400, 300) and 90–250 px below it. It
    // returns the first point that is empty and has a valid ghost, so the other gesture cases can
    // click there.
    for (float dy = 90.0f; dy < 250.0f; dy += 7.0f)
        for (float dx = 60.0f; dx < 250.0f; dx += 7.0f)
        {
            const juce::Point<float> p (400.0f + dx, 300.0f + dy);
            if (v.isEmptyAt (p) && v.impl().updateGhost (p).valid)
                return p;
        }
    // ADD_FAILURE lets the test go on with (0, 0), so the failure shows next to the gesture that
    // needed the point.
    ADD_FAILURE() << "no empty point";
    return {};
}

/** A point of empty space outside the workspace's ball. */
const juce::Point<float> emptyOutside{ 40.0f, 560.0f };

//==============================================================================
TEST (PointerGestures, AFreeMoveWaitsForThreePixelsThenFollowsThePointerAsOneUndoStep)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto& id = v.fixture.freeChild;
    const auto start = v.node (id).position;
    const auto undoDepth = v.document().undoStack().size();
    const auto revision = v.document().revision();

    // Pressing on a child selects it and starts a free move at once, before any drag.
    const auto c = v.centreOf (id);
    v.events.press (c);
    EXPECT_EQ (v.document().selection().id, id);
    EXPECT_EQ (v.impl().dragMode, DragMode::freeMove);

    // A wobble within 3 px changes nothing.
    v.events.drag (c + juce::Point<float> (2.0f, 2.0f));
    v.events.drag (c + juce::Point<float> (-2.0f, 1.0f));
    EXPECT_EQ (v.node (id).position, start);
    EXPECT_EQ (v.document().revision(), revision);

    // The first event past it moves by the whole way from the press.
    const auto grab = v.onMoveSlice (c);
    const auto first = c + juce::Point<float> (40.0f, 10.0f);
    v.events.drag (first);
    expectNear (v.node (id).position, start + v.onMoveSlice (first) - grab);

    const auto second = c + juce::Point<float> (70.0f, -20.0f);
    v.events.drag (second);
    v.events.release (second);
    // The release adds no movement of its own: the end position is where the last drag left the
    // child.
    const auto end = start + v.onMoveSlice (second) - grab;
    expectNear (v.node (id).position, end);
    EXPECT_EQ (v.impl().dragMode, DragMode::none);

    // All the drag events are coalesced into one undo step, so a single undo restores the start.
    EXPECT_EQ (v.document().undoStack().size(), undoDepth + 1);
    v.document().undo();
    EXPECT_EQ (v.node (id).position, start);
}

TEST (PointerGestures, CtrlDuringAMoveResizesFromWhereItIsAndReleasingItMovesAgain)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto& id = v.fixture.freeChild;
    const auto radius = v.node (id).radius;
    const auto undoDepth = v.document().undoStack().size();

    auto c = v.centreOf (id);
    v.events.press (c);
    const auto p1 = c + juce::Point<float> (30.0f, 0.0f);
    v.events.drag (p1);
    const auto moved = v.node (id).position;

    // A change of modifiers alone, with no pointer movement, switches the press into resizing.
    v.events.modifiersBecome (ctrl);
    EXPECT_TRUE (v.impl().press.resizing);
    EXPECT_EQ (v.node (id).position, moved) << "switching must not make the inflexion jump";

    // Right and up enlarge: 20 right and 10 up count 30.
    v.events.drag (p1 + juce::Point<float> (20.0f, -10.0f), ctrl);
    EXPECT_NEAR (v.node (id).radius, radius * std::exp (0.3), 1e-12);
    EXPECT_EQ (v.node (id).position, moved) << "a resize never moves";

    const auto p2 = p1 + juce::Point<float> (20.0f, -10.0f);
    // Releasing Ctrl goes back to freeMove, and the move is measured again from p2, the point
    // where the switch happened, so the child does not jump.
    v.events.modifiersBecome ({});
    EXPECT_FALSE (v.impl().press.resizing);
    EXPECT_EQ (v.impl().dragMode, DragMode::freeMove);
    const auto resized = v.node (id).radius;

    const auto p3 = p2 + juce::Point<float> (0.0f, 25.0f);
    v.events.drag (p3);
    v.events.release (p3);
    expectNear (v.node (id).position, moved + v.onMoveSlice (p3) - v.onMoveSlice (p2));
    EXPECT_EQ (v.node (id).radius, resized);

    // Move, resize and move share one coalesced edit, so the undo stack grows by one.
    EXPECT_EQ (v.document().undoStack().size(), undoDepth + 1) << "move, resize and move are one step";
}

TEST (PointerGestures, ShiftGathersPartnersOfAMoveButResizesNeverPullThem)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto& id = v.fixture.freeChild;
    const auto partner = v.fixture.linkedChild;

    // A move with Shift pulls the edge partner 5% of the way towards the dragged inflexion.
    auto c = v.centreOf (id);
    auto partnerBefore = v.node (partner).axisPosition;
    v.events.dragAlong (c, { c + juce::Point<float> (20.0f, 0.0f) }, shift);
    EXPECT_NE (v.node (partner).axisPosition, partnerBefore) << "gathered";

    // Ctrl-drag resizes and leaves the partner alone, Shift or not.
    c = v.centreOf (id);
    partnerBefore = v.node (partner).axisPosition;
    const auto radius = v.node (id).radius;
    // Ctrl plus Shift still resizes, since a resize never gathers partners.
    v.events.dragAlong (c, { c + juce::Point<float> (10.0f, 0.0f) },
                        ctrl.withFlags (juce::ModifierKeys::shiftModifier));
    EXPECT_GT (v.node (id).radius, radius);
    EXPECT_EQ (v.node (partner).axisPosition, partnerBefore);
}

TEST (PointerGestures, AWheelTurnDuringAMoveCancelsIt)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto& id = v.fixture.freeChild;
    const auto c = v.centreOf (id);
    v.events.press (c);
    v.events.drag (c + juce::Point<float> (30.0f, 0.0f));
    const auto moved = v.node (id).position;
    const auto revision = v.document().revision();

    // A wheel turn during the press cancels the gesture and ends coalescing, but keeps the
    // position the drag had already made.
    v.events.wheel (c + juce::Point<float> (30.0f, 0.0f), 0.0f, 0.1f);
    EXPECT_EQ (v.impl().dragMode, DragMode::none);
    EXPECT_FALSE (v.impl().press.pressActive);
    EXPECT_FALSE (v.document().isCoalescing());

    // After the cancel, later drags and the release are ignored: the revision does not change.
    v.events.drag (c + juce::Point<float> (80.0f, 0.0f));
    v.events.release (c + juce::Point<float> (80.0f, 0.0f));
    EXPECT_EQ (v.node (id).position, moved);
    EXPECT_EQ (v.document().revision(), revision);
}

//==============================================================================
TEST (PointerGestures, DragsOnEmptySpaceOrbitPanOrZoomByModifier)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys keys;
        std::function<void (Camera&)> expect;
    };
    // A drag of (50, -50) in two steps.
    const std::vector<Case> cases{
        { "plain: orbit",
          {},
          [] (Camera& c)
          {
              c.yaw -= 0.4;
              c.pitch -= 0.4;
          } },
        { "Shift: pan", shift,
          [] (Camera& c)
          {
              c.panX += 50.0;
              c.panY -= 50.0;
          } },
        { "Ctrl: zoom", ctrl, [] (Camera& c) { c.zoom *= std::exp (0.5); } },
        { "Ctrl wins over Shift", ctrl.withFlags (juce::ModifierKeys::shiftModifier),
          [] (Camera& c) { c.zoom *= std::exp (0.5); } },
    };

    for (auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        GestureView v;
        ASSERT_TRUE (v.drawn);
        // Each case gets a new view, so the camera it starts from is the default and the expected
        // camera is that copy with the case's change applied.
        const auto e = emptyInside (v);
        auto expected = v.impl().camera;
        test.expect (expected);
        const auto selection = v.document().selection();

        v.events.dragAlong (e, { e + juce::Point<float> (25.0f, -25.0f), e + juce::Point<float> (50.0f, -50.0f) },
                            test.keys);
        const auto& camera = v.impl().camera;
        EXPECT_NEAR (camera.yaw, expected.yaw, 1e-12);
        EXPECT_NEAR (camera.pitch, expected.pitch, 1e-12);
        EXPECT_NEAR (camera.panX, expected.panX, 1e-9);
        EXPECT_NEAR (camera.panY, expected.panY, 1e-9);
        EXPECT_NEAR (camera.zoom, expected.zoom, 1e-12);
        // Only the named fields may change; the pivot stays where it was.
        EXPECT_EQ (camera.pivot, expected.pivot);
        // The selection is unchanged because a drag that moved is not handled as a click.
        EXPECT_EQ (v.document().selection(), selection) << "a moved drag is no click";
    }
}

TEST (PointerGestures, ACameraDragMovesFromTheFirstEventAndOtherToolsDragTheCamera)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto e = emptyInside (v);
    const auto yaw = v.impl().camera.yaw;
    v.events.press (e);
    v.events.drag (e + juce::Point<float> (2.0f, 0.0f));
    // The camera has no 3 px threshold: 2 px already turns 2 × 0.008 = 0.016 rad.
    EXPECT_NEAR (v.impl().camera.yaw, yaw - 0.016, 1e-12) << "no 3 px threshold for the camera";
    v.events.release (e + juce::Point<float> (2.0f, 0.0f));

    // The Pan tool pans even when the press lands on a child.
    v.shown.view.setTool (Tool::pan);
    const auto c = v.centreOf (v.fixture.freeChild);
    const auto panX = v.impl().camera.panX;
    const auto position = v.node (v.fixture.freeChild).position;
    v.events.dragAlong (c, { c + juce::Point<float> (15.0f, 0.0f) });
    EXPECT_NEAR (v.impl().camera.panX, panX + 15.0, 1e-9);
    EXPECT_EQ (v.node (v.fixture.freeChild).position, position);
}

TEST (PointerGestures, AnUnmovedClickOnEmptySpaceSelectsNothingAndMovesThePivotWithoutMovingThePicture)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    // A selection is set first, so the test can see the click clear it.
    v.document().setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
    const auto landmark = v.node (v.fixture.linkedChild).position;
    const auto before = v.onScreen (landmark);

    // Inside the ball the pivot goes to the ghost point under the pointer.
    const auto e = emptyInside (v);
    const auto ghost = v.impl().updateGhost (e);
    ASSERT_TRUE (ghost.valid);
    v.events.click (e);
    EXPECT_EQ (v.document().selection().kind, SelectionKind::none);
    // Inside the ball the pivot goes to the ghost point under the pointer. The anchor is cleared,
    // and the landmark's screen position is kept to within 1e-3 px, so the picture does not move.
    expectNear (v.impl().camera.pivot, ghost.position, 1e-9);
    EXPECT_EQ (v.impl().camera.anchorId, "");
    EXPECT_NEAR (v.onScreen (landmark).x, before.x, 1e-3);
    EXPECT_NEAR (v.onScreen (landmark).y, before.y, 1e-3);

    // Outside it, to the centre.
    v.events.click (emptyOutside);
    // A click outside the ball puts the pivot back at the origin, and the picture still does not
    // move.
    EXPECT_EQ (v.impl().camera.pivot, Vec3());
    EXPECT_NEAR (v.onScreen (landmark).x, before.x, 1e-3);
    EXPECT_NEAR (v.onScreen (landmark).y, before.y, 1e-3);
}

TEST (PointerGestures, AClickOnAChildOrAnAxisSelectsIt)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto undoDepth = v.document().undoStack().size();
    v.events.click (v.centreOf (v.fixture.linkedChild));
    EXPECT_EQ (v.document().selection(), (Selection{ SelectionKind::inflexion, v.fixture.linkedChild }));
    // Selecting a child also sets it as the camera's anchor.
    EXPECT_EQ (v.impl().camera.anchorId, v.fixture.linkedChild);

    // A click at (10, 0, 0) lands on the X axis's line, away from any child, and selects the axis.
    v.events.click (v.onScreen ({ 10.0, 0.0, 0.0 }));
    EXPECT_EQ (v.document().selection(), (Selection{ SelectionKind::axis, v.fixture.axisX }));
    EXPECT_EQ (v.document().undoStack().size(), undoDepth) << "selecting is no edit";
}

//==============================================================================
TEST (PointerGestures, MovingAlongAnAxisSlidesTheChildAndItsMirror)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto& member = v.fixture.pairMember;
    const auto c = v.centreOf (member);
    // Towards the positive tip on screen.
    const auto tip = v.onScreen ({ 11.55, 0.0, 0.0 });
    // A 30 px step from the child's centre towards the screen point of the positive tip at 11.55.
    const auto towardsTip = (tip - c) * (30.0f / tip.getDistanceFrom (c));
    v.events.dragAlong (c, { c + towardsTip });
    const auto s = v.node (member).axisPosition;
    EXPECT_GT (s, 0.5);
    // The mirror is kept at exactly the negated axis position, and the member is placed exactly on
    // its axis at s.
    EXPECT_EQ (v.node (v.fixture.pairMirror).axisPosition, -s);
    expectNear (v.node (member).position, axisPoint (v.fixture.axis (v.fixture.axisX), s));
}

TEST (PointerGestures, TurningAnAxisIsOneUndoStepAndARefusedTurnSaysWhy)
{
    // An axis with one linked child, turned by a drag from its tip.
    Document document;
    const auto axisId = document.createAxis ({ 1.0, 0.0, 0.0 });
    // This test makes its own one-axis document: the child sits at 0.5 on the axis and is the only
    // inflexion that can block a turn.
    const auto child = document.createInflexion (axisId, 0.5, axisPoint (*document.findAxis (axisId), 0.5));
    document.setSelection ({});
    ShownView shown (document, 800, 600);
    ASSERT_TRUE (shown.waitUntilDrawn());
    document.onChanged = [&] { shown.view.documentChanged(); };
    // A clock far past any animation start, so timed effects do not affect the turn.
    shown.impl().clock = [] { return 1.0e6; };
    EventPath events (shown.view);

    auto screen = [&] (Vec3 p) { return shown.impl().cameraView().worldToScreen (p).toFloat(); };
    // The turn is grabbed at (9, 0, 0), well away from the origin, and dragged 60 px down in two
    // steps.
    const auto from = screen ({ 9.0, 0.0, 0.0 });
    const auto to = from + juce::Point<float> (0.0f, 60.0f);
    const auto undoDepth = document.undoStack().size();

    events.dragAlong (from, { from + juce::Point<float> (0.0f, 30.0f), to });
    const auto turned = document.findAxis (axisId)->direction;
    EXPECT_GT (length (turned - Vec3{ 1.0, 0.0, 0.0 }), 0.05);
    // The direction stays a unit vector, and the whole turn is a single undo step.
    EXPECT_NEAR (length (turned), 1.0, 1e-12);
    EXPECT_EQ (document.undoStack().size(), undoDepth + 1);
    const auto childAfterTurn = document.findNode (child)->position;

    // Put a sibling where the turn takes the child, then turn again the same way: refused.
    document.undo();
    // After the undo, a sibling is placed 0.3 from where the turn took the child, so repeating the
    // same turn would overlap it and is refused.
    ASSERT_FALSE (document.createInflexion ({}, 0.0, childAfterTurn + Vec3{ 0.3, 0.0, 0.0 }).isEmpty());
    document.setSelection ({});
    events.dragAlong (from, { from + juce::Point<float> (0.0f, 30.0f), to });
    EXPECT_EQ (shown.view.getStatusText(),
               "That direction would overlap an inflexion or duplicate an axis; nothing was changed.");
    // The refused turn leaves the axis as it was and does not reach the turned direction.
    EXPECT_NE (document.findAxis (axisId)->direction, turned);

    // Grabbing at the origin turns nothing.
    const auto direction = document.findAxis (axisId)->direction;
    // At the origin a grab gives no lever to turn by, so the view explains instead of turning.
    const auto origin = screen ({});
    events.dragAlong (origin, { origin + juce::Point<float> (0.0f, 40.0f) });
    EXPECT_EQ (shown.view.getStatusText(), "Grab the axis farther from the origin to turn it.");
    EXPECT_EQ (document.findAxis (axisId)->direction, direction);
    // shown is destroyed before document, and the lambda refers to shown, so the callback is
    // cleared first.
    document.onChanged = nullptr;
}

//==============================================================================
struct ClickCase
{
    const char* name;
    /** Sets the tool and any state; may press and release already. */
    std::function<void (GestureView&)> setup;
    /** The gesture; returns nothing, the checks follow. */
    std::function<void (GestureView&)> gesture;
    /** Whether the document changed as it should (given the undo depth before the gesture). */
    std::function<bool (GestureView&, std::size_t undoDepth)> documentAsExpected;
    juce::String sentence;
};

// True when the gesture left the undo stack at the depth read before it.
bool unchanged (GestureView& v, std::size_t undoDepth)
{
    return v.document().undoStack().size() == undoDepth;
}

// True when the gesture added exactly one undo step.
bool oneStep (GestureView& v, std::size_t undoDepth)
{
    return v.document().undoStack().size() == undoDepth + 1;
}

// Each case runs on a new GestureView and checks both the document and the exact status sentence.
void runClickCases (const std::vector<ClickCase>& cases)
{
    for (auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        GestureView v;
        ASSERT_TRUE (v.drawn);
        if (test.setup)
            test.setup (v);
        const auto undoDepth = v.document().undoStack().size();
        test.gesture (v);
        EXPECT_TRUE (test.documentAsExpected (v, undoDepth));
        EXPECT_EQ (v.status(), test.sentence);
    }
}

void useTool (GestureView& v, int tool)
{
    v.shown.view.setTool (tool);
}

void clickOn (GestureView& v, const juce::String& id)
{
    v.events.click (v.centreOf (id));
}

TEST (PointerGestures, ToolClicksEditTheDocumentAndSayWhatHappened)
{
    // The axis case expects 8 / 11.55 ≈ 0.693 because 11.55 is the tip's distance, and the click
    // at (8, 0, 0) is read as that fraction of it. A click at (6, 0, 6) gives the unit direction
    // (√0.5, 0, √0.5).
    const std::vector<ClickCase> cases{
        { "Inflexion tool, free ghost", [] (GestureView& v) { useTool (v, Tool::inflexion); },
          [] (GestureView& v) { v.events.click (emptyInside (v)); },
          [] (GestureView& v, std::size_t depth)
          {
              auto* created = v.document().findNode (v.document().selection().id);
              return oneStep (v, depth) && created != nullptr && created->axisId.isEmpty();
          },
          "Inflexion added. Double-click it with Interact to enter." },
        { "Inflexion tool, ghost on an axis", [] (GestureView& v) { useTool (v, Tool::inflexion); },
          [] (GestureView& v) {
              v.events.click (v.onScreen ({ 8.0, 0.0, 0.0 }));
          },
          [] (GestureView& v, std::size_t depth)
          {
              auto* created = v.document().findNode (v.document().selection().id);
              return oneStep (v, depth) && created != nullptr && created->axisId == v.fixture.axisX &&
                     std::abs (created->axisPosition - 8.0 / 11.55) < 0.01;
          },
          "Inflexion added. Double-click it with Interact to enter." },
        { "Inflexion tool outside the ball: no valid ghost", [] (GestureView& v) { useTool (v, Tool::inflexion); },
          [] (GestureView& v) { v.events.click (emptyOutside); }, unchanged,
          "Inflexion: choose an unoccupied point at least 0.45 inside the boundary on the origin-centred slice." },
        { "Axis tool, a new direction", [] (GestureView& v) { useTool (v, Tool::axis); },
          [] (GestureView& v) {
              v.events.click (v.onScreen ({ 6.0, 0.0, 6.0 }));
          },
          [] (GestureView& v, std::size_t depth)
          {
              auto* axis = v.document().findAxis (v.document().selection().id);
              return oneStep (v, depth) && axis != nullptr &&
                     length (axis->direction - Vec3{ std::sqrt (0.5), 0.0, std::sqrt (0.5) }) < 1e-5;
          },
          "Axis added; the marked end defines positive values." },
        { "Axis tool, an existing direction", [] (GestureView& v) { useTool (v, Tool::axis); },
          [] (GestureView& v) {
              v.events.click (v.onScreen ({ 9.0, 0.0, 0.0 }));
          },
          unchanged, "This diameter already exists or cannot be added." },
        { "Axis tool at the origin", [] (GestureView& v) { useTool (v, Tool::axis); },
          [] (GestureView& v) { v.events.click (v.onScreen ({})); }, unchanged,
          "Choose a direction away from the origin on the highlighted ring." },
        { "Edge tool, start", [] (GestureView& v) { useTool (v, Tool::edge); },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMember); },
          [] (GestureView& v, std::size_t depth)
          { return unchanged (v, depth) && v.impl().edgeStartId == v.fixture.pairMember; },
          "Edge: click a second inflexion to complete the connection." },
        { "Edge tool, press on one and release on another starts at the second",
          [] (GestureView& v) { useTool (v, Tool::edge); },
          [] (GestureView& v)
          { v.events.dragAlong (v.centreOf (v.fixture.pairMember), { v.centreOf (v.fixture.pairMirror) }); },
          [] (GestureView& v, std::size_t depth)
          { return unchanged (v, depth) && v.impl().edgeStartId == v.fixture.pairMirror; },
          "Edge: click a second inflexion to complete the connection." },
        { "Edge tool, join",
          [] (GestureView& v)
          {
              useTool (v, Tool::edge);
              clickOn (v, v.fixture.pairMember);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMirror); },
          [] (GestureView& v, std::size_t depth)
          {
              auto* edge = v.document().findEdge (v.document().selection().id);
              // The join makes the edge from the first child to the second, selects it, and clears
              // the pending start.
              return oneStep (v, depth) && edge != nullptr && edge->from == v.fixture.pairMember &&
                     edge->to == v.fixture.pairMirror && v.impl().edgeStartId.isEmpty();
          },
          "Edge added; style and name it in the inspector." },
        { "Edge tool, cancel on empty space",
          [] (GestureView& v)
          {
              useTool (v, Tool::edge);
              clickOn (v, v.fixture.pairMember);
          },
          [] (GestureView& v) { v.events.click (emptyInside (v)); },
          [] (GestureView& v, std::size_t depth) { return unchanged (v, depth) && v.impl().edgeStartId.isEmpty(); },
          "Edge cancelled; click an inflexion to start a connection." },
        { "Edge tool, the same inflexion twice",
          [] (GestureView& v)
          {
              useTool (v, Tool::edge);
              clickOn (v, v.fixture.pairMember);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMember); },
          [] (GestureView& v, std::size_t depth)
          { return unchanged (v, depth) && v.impl().edgeStartId == v.fixture.pairMember; },
          "Choose a different inflexion; an edge needs two distinct ends." },
        { "Edge tool, already connected",
          [] (GestureView& v)
          {
              useTool (v, Tool::edge);
              clickOn (v, v.fixture.linkedChild);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.freeChild); },
          [] (GestureView& v, std::size_t depth)
          { return unchanged (v, depth) && v.impl().edgeStartId == v.fixture.linkedChild; },
          "These inflexions are already connected." },
        { "Edge tool, a start deleted meanwhile starts over",
          [] (GestureView& v)
          {
              useTool (v, Tool::edge);
              clickOn (v, v.fixture.pairMember);
              v.document().setSelection ({ SelectionKind::inflexion, v.fixture.pairMember });
              v.document().deleteSelection();
          },
          [] (GestureView& v) { clickOn (v, v.fixture.freeChild); },
          [] (GestureView& v, std::size_t depth)
          { return unchanged (v, depth) && v.impl().edgeStartId == v.fixture.freeChild; },
          "Edge: click a second inflexion to complete the connection." },
        { "Style Painter, pick up", [] (GestureView& v) { useTool (v, Tool::stylePainter); },
          [] (GestureView& v) { clickOn (v, v.fixture.freeChild); },
          [] (GestureView& v, std::size_t depth)
          {
              // Picking up loads the brush with the clicked child's colour and makes no edit.
              return unchanged (v, depth) && v.impl().brush.loaded &&
                     v.impl().brush.colour == v.node (v.fixture.freeChild).properties.colour;
          },
          "Picked up the style; click other elements to paint it. Esc drops the brush." },
        { "Style Painter, paint",
          [] (GestureView& v)
          {
              v.document().setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
              auto properties = *v.document().selectedProperties();
              properties.colour = juce::Colour (0xffd04040);
              properties.style = 2;
              v.document().setSelectedProperties (properties);
              useTool (v, Tool::stylePainter);
              clickOn (v, v.fixture.freeChild);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMirror); },
          [] (GestureView& v, std::size_t depth)
          {
              const auto& painted = v.node (v.fixture.pairMirror).properties;
              return oneStep (v, depth) && painted.colour == juce::Colour (0xffd04040) && painted.style == 2;
          },
          "Style painted; click to keep painting, Esc to drop the brush." },
        { "Style Painter, already carried",
          [] (GestureView& v)
          {
              useTool (v, Tool::stylePainter);
              clickOn (v, v.fixture.freeChild);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMirror); }, unchanged,
          "That element already carries this style." },
        { "Style Painter, nothing under a loaded brush",
          [] (GestureView& v)
          {
              useTool (v, Tool::stylePainter);
              clickOn (v, v.fixture.freeChild);
          },
          [] (GestureView& v) { v.events.click (emptyInside (v)); }, unchanged,
          "Nothing to paint here; click an axis, edge or inflexion, or Esc to drop the brush." },
        { "Link Axis",
          [] (GestureView& v)
          {
              v.document().setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
              v.shown.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
          },
          [] (GestureView& v) {
              v.events.click (v.onScreen ({ -9.0, 0.0, 0.0 }));
          },
          [] (GestureView& v, std::size_t depth)
          {
              return oneStep (v, depth) && v.node (v.fixture.freeChild).axisId == v.fixture.axisX &&
                     v.shown.view.getLinkMode() == LinkMode::none;
          },
          "Axis linked at the closest position." },
        { "Link Axis on empty space",
          [] (GestureView& v)
          {
              v.document().setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
              v.shown.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
          },
          [] (GestureView& v) { v.events.click (emptyInside (v)); },
          [] (GestureView& v, std::size_t depth)
          { return unchanged (v, depth) && v.shown.view.getLinkMode() == LinkMode::linkAxis; },
          "Choose an axis with an unoccupied projected position; the inflexion has not moved." },
        { "Link Chiral Mirror",
          [] (GestureView& v)
          {
              v.document().setSelection ({ SelectionKind::inflexion, v.fixture.linkedChild });
              v.shown.view.beginLink (LinkMode::linkChiralMirror, v.fixture.linkedChild);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.freeChild); },
          [] (GestureView& v, std::size_t depth)
          {
              const auto& mirror = v.node (v.fixture.freeChild);
              // The clicked child becomes linkedChild's chiral mirror and takes −0.5 as its axis
              // position; the link mode ends.
              return oneStep (v, depth) && mirror.chiralMirrorId == v.fixture.linkedChild &&
                     mirror.axisPosition == -0.5 && v.shown.view.getLinkMode() == LinkMode::none;
          },
          "Chiral mirrors linked; moving either moves both." },
        { "Link Chiral Mirror with a paired sibling",
          [] (GestureView& v)
          {
              v.document().setSelection ({ SelectionKind::inflexion, v.fixture.linkedChild });
              v.shown.view.beginLink (LinkMode::linkChiralMirror, v.fixture.linkedChild);
          },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMember); }, unchanged,
          "Choose another unpaired sibling with an unoccupied inverse position; overlapping mirrors cannot be "
          "linked." },
        { "Move out of the workspace", nullptr,
          [] (GestureView& v)
          {
              // The release stays in the view: leaving it brings the tool hint back.
              const auto c = v.centreOf (v.fixture.freeChild);
              v.events.dragAlong (c, { c + juce::Point<float> (0.0f, 20.0f), emptyOutside });
          },
          [] (GestureView& v, std::size_t depth)
          { return oneStep (v, depth) && isValidPlacement (0.45, v.node (v.fixture.freeChild).position); },
          positionRefused },
        { "Resize beyond the workspace", nullptr,
          [] (GestureView& v)
          { v.events.dragAlong (v.centreOf (v.fixture.freeChild), { { 780.0f, 100.0f } }, ctrl); },
          unchanged, "That radius would overlap an inflexion or leave the workspace; nothing was changed." },
        { "Move along a zero-gamut axis", [] (GestureView& v) { v.document().setAxisGamut (v.fixture.axisY, 0.0); },
          [] (GestureView& v) { clickOn (v, v.fixture.linkedChild); }, unchanged,
          "This axis has zero gamut; every position coincides at the centre." },
        { "Move along a collapsed side", [] (GestureView& v) { v.document().setAxisWarp (v.fixture.axisX, 1.0); },
          [] (GestureView& v) { clickOn (v, v.fixture.pairMirror); }, unchanged,
          "This axis is fully warped or fully biased; this side collapses to the centre." },
        { "Move along an end-on axis",
          [] (GestureView& v)
          {
              // The camera is changed directly, and the view is then synced so the following press
              // uses the new pitch.
              v.impl().camera.pitch = cameraLimits::maxPitch;
              v.impl().syncWithDocument();
          },
          [] (GestureView& v) { clickOn (v, v.fixture.linkedChild); }, unchanged,
          "Rotate view to move this end-on axis." },
        { "Free move on an edge-on slice",
          [] (GestureView& v)
          {
              v.impl().camera.pitch = 0.0;
              v.impl().syncWithDocument();
          },
          [] (GestureView& v) { clickOn (v, v.fixture.freeChild); }, unchanged,
          "Rotate view to move this inflexion; the frame's Z ring is edge-on." },
    };
    runClickCases (cases);
}

TEST (PointerGestures, ACompletedLinkEndsItsModeWithOneNotice)
{
    struct LinkCase
    {
        const char* name;
        int mode;
        // A pointer to the SmallDocument member chooses which of the fixture's children starts the
        // link.
        juce::String SmallDocument::*child;
        std::function<juce::Point<float> (GestureView&)> target;
    };
    const LinkCase cases[] = {
        { "Link Axis", LinkMode::linkAxis, &SmallDocument::freeChild,
          [] (GestureView& v) { return v.onScreen ({ -9.0, 0.0, 0.0 }); } },
        { "Link Chiral Mirror", LinkMode::linkChiralMirror, &SmallDocument::linkedChild,
          [] (GestureView& v) { return v.centreOf (v.fixture.freeChild); } },
    };
    for (auto& link : cases)
    {
        SCOPED_TRACE (link.name);
        GestureView v;
        ASSERT_TRUE (v.drawn);
        const auto& child = v.fixture.*link.child;
        v.document().setSelection ({ SelectionKind::inflexion, child });
        v.shown.view.beginLink (link.mode, child);
        ASSERT_EQ (v.shown.view.getLinkMode(), link.mode);
        const auto undoDepth = v.document().undoStack().size();
        const auto changesBefore = v.linkModeChanges;

        v.events.click (link.target (v));
        ASSERT_EQ (v.document().undoStack().size(), undoDepth + 1) << "the link was not made";
        EXPECT_EQ (v.shown.view.getLinkMode(), LinkMode::none);
        // The mode change is reported exactly once when the link completes.
        EXPECT_EQ (v.linkModeChanges - changesBefore, 1);
    }
}

TEST (PointerGestures, AnEdgeStartUndoneAwayGoesBackToTheStartHint)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    // A new inflexion is used as the edge start so that undo can remove it.
    const auto added = v.document().createInflexion ({}, 0.0, { -4.0, -4.0, 0.0 });
    ASSERT_TRUE (added.isNotEmpty());
    useTool (v, Tool::edge);
    clickOn (v, added);
    ASSERT_EQ (v.impl().edgeStartId, added);

    // Undoing the creation removes the start, so the pending edge is dropped, and the status and
    // hint chips go back to the first step.
    v.document().undo();
    EXPECT_EQ (v.impl().edgeStartId, "");
    EXPECT_EQ (v.status(), "Edge: click an inflexion to start a connection, then click a second to join them.");
    EXPECT_EQ (v.shown.view.getHintChips(), juce::StringArray{ "Click: Start" });
}

TEST (PointerGestures, ARendererFailureOutranksEveryGestureSentence)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const juce::String failure = "OpenGL 3.2 or newer is required. Update the graphics driver or use a supported GPU.";
    // The renderer status and the shown status are both set, as a failed start would leave them.
    v.impl().rendererStatus = failure;
    v.impl().setStatus (failure);

    useTool (v, Tool::edge);
    clickOn (v, v.fixture.pairMember);
    // The click still works, since the start is recorded, but the gesture's sentence does not
    // replace the failure.
    EXPECT_EQ (v.impl().edgeStartId, v.fixture.pairMember);
    EXPECT_EQ (v.status(), failure);
    clickOn (v, v.fixture.pairMember);
    EXPECT_EQ (v.status(), failure);
}

//==============================================================================
TEST (PointerGestures, NonLeftButtonsAndSecondClicksOnTargetsStartNothing)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto c = v.centreOf (v.fixture.freeChild);
    // A right-button press starts no gesture and selects nothing.
    v.events.pressWith (juce::ModifierKeys::rightButtonModifier, c);
    EXPECT_EQ (v.impl().dragMode, DragMode::none);
    EXPECT_EQ (v.document().selection().kind, SelectionKind::none);
    v.events.release (c);

    // An Edge-tool double-click acts once: the second press is not a new start or join.
    useTool (v, Tool::edge);
    v.events.doubleClick (v.centreOf (v.fixture.pairMember));
    EXPECT_EQ (v.impl().edgeStartId, v.fixture.pairMember);
    // The second press of a double-click is ignored, so the start stays the same and the longer
    // start sentence remains.
    EXPECT_EQ (v.status(), "Edge: click a second inflexion to complete the connection. Esc or empty space cancels.");
}

TEST (PointerGestures, PinchPansByTheCentreAndZoomsByTheRatioOfDistances)
{
    // JUCE offers touch through the peer only with XInput 2.2, so this drives the touch steps.
    GestureView v;
    ASSERT_TRUE (v.drawn);
    auto& impl = v.impl();
    const auto before = impl.camera;

    // The first finger returns false and goes on as an ordinary press; the second finger starts
    // the pinch.
    EXPECT_FALSE (impl.touchDown (0, { 300.0f, 300.0f })) << "one finger goes on as a press";
    EXPECT_TRUE (impl.touchDown (1, { 500.0f, 300.0f }));
    EXPECT_TRUE (impl.pinchActive);

    // Fingers apart to twice the distance, the centre 20 px right.
    EXPECT_TRUE (impl.touchDrag (0, { 220.0f, 300.0f }));
    EXPECT_TRUE (impl.touchDrag (1, { 620.0f, 300.0f }));
    EXPECT_NEAR (impl.camera.panX, before.panX + 20.0, 1e-4);
    EXPECT_NEAR (impl.camera.panY, before.panY, 1e-4);
    EXPECT_NEAR (impl.camera.zoom, before.zoom * 2.0, 1e-6);
    EXPECT_EQ (impl.camera.yaw, before.yaw);

    // Lifting one finger ends the pinch; the other no longer moves the camera.
    EXPECT_FALSE (impl.touchUp (1));
    EXPECT_FALSE (impl.pinchActive);
    const auto after = impl.camera;
    EXPECT_FALSE (impl.touchDrag (0, { 100.0f, 100.0f }));
    EXPECT_EQ (impl.camera.panX, after.panX);
    EXPECT_FALSE (impl.touchUp (0));
    EXPECT_TRUE (impl.touches.empty());
}

//==============================================================================
TEST (PointerGestures, ADoubleClickOnAChildEntersItButNotWithShiftOrAlt)
{
    for (auto keys : { shift, alt })
    {
        GestureView v;
        ASSERT_TRUE (v.drawn);
        // Shift and Alt double-clicks must not enter. The clock is moved 2000 ms ahead and
        // messages are pumped so anything timed has had its chance before the check.
        v.events.doubleClick (v.centreOf (v.fixture.freeChild), keys);
        v.clockMs += 2000.0;
        pumpMessages (100);
        EXPECT_EQ (v.document().workspaceId(), v.document().rootId());
    }

    GestureView v;
    ASSERT_TRUE (v.drawn);
    v.events.doubleClick (v.centreOf (v.fixture.freeChild));
    v.clockMs += 2000.0;
    // A plain double-click enters the child; pumpUntil waits for the workspace to switch.
    EXPECT_TRUE (pumpUntil ([&] { return v.document().workspaceId() == v.fixture.freeChild; }));
}

} // namespace
