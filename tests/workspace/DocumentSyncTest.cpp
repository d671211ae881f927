// The view bringing its state back in line with the document after every change: camera
// memory per workspace, another document, gestures cancelled from elsewhere, the pivot's
// anchor, and the Cmd/Ctrl switch between moving and resizing.

#include "ViewTestSupport.h"
#include "support/document/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// Test harness over a SmallDocument fixture: every document edit is forwarded to the view, and
// link mode notifications are counted so tests can check when a link begins and ends.
struct SyncedView
{
    SyncedView()
    {
        // Gives the view an 800 by 600 area, so the screen points compared through onScreen come
        // from a sized view.
        view.setSize (800, 600);
        // Without this forwarding the view never learns of an edit, and none of the state checks
        // made after edits below would hold.
        fixture.document.onChanged = [this] { view.documentChanged(); };
        // Each notification adds one. A link begun counts 1, and the reset that ends it brings the
        // count to 2.
        view.onLinkModeChanged = [this] { ++linkModeChanges; };
    }

    WorkspaceView::Impl& impl() { return view.getImpl(); }
    Camera& camera() { return impl().camera; }

    juce::Point<double> onScreen (Vec3 p) { return impl().cameraView().worldToScreen (p); }

    SmallDocument fixture;
    // Declared after the fixture, so fixture.document is already built when the view is
    // constructed with it, since members initialise in declaration order.
    WorkspaceView view{ fixture.document };
    int linkModeChanges = 0;
};

::testing::AssertionResult isDefaultCamera (const Camera& camera)
{
    // Compares every field exactly against the values a camera holds before any edit: yaw 0.55,
    // pitch 0.35, zoom 1, pivot at the origin, no pan and no anchor.
    if (camera.yaw == 0.55 && camera.pitch == 0.35 && camera.zoom == 1.0 && camera.pivot == Vec3() &&
        camera.panX == 0.0 && camera.panY == 0.0 && camera.anchorId.isEmpty())
        return ::testing::AssertionSuccess();
    // The failure message prints the angles, zoom and pan, but not the pivot or the anchor.
    return ::testing::AssertionFailure() << "yaw " << camera.yaw << ", pitch " << camera.pitch << ", zoom "
                                         << camera.zoom << ", pan " << camera.panX << ", " << camera.panY;
}

// The 1e-9 tolerance allows only rounding, so a re-anchored pivot must leave a point's projection
// where it was.
void expectSamePoint (juce::Point<double> a, juce::Point<double> b)
{
    EXPECT_NEAR (a.x, b.x, 1e-9);
    EXPECT_NEAR (a.y, b.y, 1e-9);
}

TEST (WorkspaceViewSync, EachWorkspaceKeepsTheCameraItWasLeftWith)
{
    SyncedView v;
    // The root's camera is changed before leaving it, so the values restored on the way back can
    // be told from the defaults.
    v.camera().yaw = 1.0;
    v.camera().zoom = 2.0;

    // Entering the child while the root's camera is changed shows the root's camera being
    // remembered.
    ASSERT_TRUE (v.fixture.document.enter (v.fixture.freeChild));
    EXPECT_EQ (v.impl().shownWorkspaceId, v.fixture.freeChild);
    EXPECT_TRUE (isDefaultCamera (v.camera())) << "a workspace never shown starts at the default camera";
    v.camera().yaw = -0.3;

    ASSERT_TRUE (v.fixture.document.leave());
    EXPECT_EQ (v.camera().yaw, 1.0);
    EXPECT_EQ (v.camera().zoom, 2.0);

    ASSERT_TRUE (v.fixture.document.enter (v.fixture.freeChild));
    EXPECT_EQ (v.camera().yaw, -0.3);
    // The root's entry stays in cameraMemory while the child is shown, and there is exactly one
    // entry for it.
    EXPECT_EQ (v.impl().cameraMemory.count (v.fixture.document.rootId()), 1u);
}

TEST (WorkspaceViewSync, AnotherDocumentForgetsEveryCameraAndEndsALink)
{
    SyncedView v;
    ASSERT_TRUE (v.fixture.document.enter (v.fixture.freeChild));
    ASSERT_TRUE (v.fixture.document.leave());
    // A round trip leaves something remembered, so the reset's clearing below can actually be
    // observed.
    ASSERT_FALSE (v.impl().cameraMemory.empty());
    // With freeChild selected, a link from it begins and is counted once.
    v.fixture.document.setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
    v.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
    ASSERT_EQ (v.linkModeChanges, 1);
    v.camera().yaw = 1.0;

    // The reset must show the new root, clear every remembered camera, end the link with a second
    // notification and restore the default camera.
    v.fixture.document.reset();
    EXPECT_EQ (v.impl().shownRootId, v.fixture.document.rootId());
    EXPECT_TRUE (v.impl().cameraMemory.empty());
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::none);
    EXPECT_EQ (v.linkModeChanges, 2);
    EXPECT_TRUE (isDefaultCamera (v.camera()));
}

TEST (WorkspaceViewSync, AChangeFromElsewhereCancelsAMoveButTheMovesOwnEditsDoNot)
{
    // Only these three modes move a child, and each one is checked with a fresh view.
    for (int mode : { DragMode::moveAlongAxis, DragMode::freeMove, DragMode::axisTurn })
    {
        SCOPED_TRACE (mode);
        SyncedView v;
        auto& impl = v.impl();
        // Sets up the press state that the pointer handlers would leave for a drag on freeChild.
        auto press = [&]
        {
            impl.dragMode = mode;
            impl.press.pressActive = true;
            impl.press.dragTargetId = v.fixture.freeChild;
        };

        press();
        // The guard marks this edit as the gesture's own, so documentChanged must leave the drag
        // running.
        impl.ownEditGuard = true;
        ASSERT_TRUE (v.fixture.document.setRadius (v.fixture.freeChild, 0.6));
        impl.ownEditGuard = false;
        EXPECT_EQ (impl.dragMode, mode);
        EXPECT_TRUE (impl.press.pressActive);

        // Without the guard, the same kind of edit cancels the move: the mode goes to none, the
        // press ends and the target is cleared.
        ASSERT_TRUE (v.fixture.document.setRadius (v.fixture.freeChild, 0.7));
        EXPECT_EQ (impl.dragMode, DragMode::none);
        EXPECT_FALSE (impl.press.pressActive);
        EXPECT_EQ (impl.press.dragTargetId, "");
    }

    // Other gestures, such as an orbit, survive a change.
    SyncedView v;
    // An orbit moves no child, so an unguarded edit leaves it running.
    v.impl().dragMode = DragMode::orbit;
    v.impl().press.pressActive = true;
    ASSERT_TRUE (v.fixture.document.setRadius (v.fixture.freeChild, 0.7));
    EXPECT_EQ (v.impl().dragMode, DragMode::orbit);
}

TEST (WorkspaceViewSync, AnyChangeEndsATravelButItsOwnEntering)
{
    SyncedView v;
    auto& impl = v.impl();
    // A default TravelState is enough to mark a travel as running.
    impl.travel = TravelState{};

    // travelEntering marks the next change as the travel's own entering, which must not end it.
    impl.travelEntering = true;
    ASSERT_TRUE (v.fixture.document.setRadius (v.fixture.freeChild, 0.6));
    EXPECT_TRUE (impl.travel.has_value());

    impl.travelEntering = false;
    ASSERT_TRUE (v.fixture.document.setRadius (v.fixture.freeChild, 0.7));
    EXPECT_FALSE (impl.travel.has_value());
}

TEST (WorkspaceViewSync, SelectingAChildAnchorsThePivotWithoutMovingThePicture)
{
    SyncedView v;
    // A second child serves as a landmark, showing whether the picture moves while the pivot does.
    const auto landmark = v.fixture.node (v.fixture.linkedChild).position;
    const auto before = v.onScreen (landmark);

    // Selecting freeChild puts the pivot on its position and makes it the anchor, while the
    // landmark keeps its screen point.
    v.fixture.document.setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
    EXPECT_EQ (v.camera().pivot, v.fixture.node (v.fixture.freeChild).position);
    EXPECT_EQ (v.camera().anchorId, v.fixture.freeChild);
    expectSamePoint (v.onScreen (landmark), before);

    // Moving the anchor drags the pivot along, still keeping the picture.
    const auto moved = Vec3{ 0.0, -2.0, 5.0 };
    // Moving the anchored child to (0, -2, 5) must carry the pivot to exactly that point.
    ASSERT_TRUE (v.fixture.document.moveInflexion (v.fixture.freeChild, moved));
    EXPECT_EQ (v.camera().pivot, moved);
    expectSamePoint (v.onScreen (landmark), before);
}

TEST (WorkspaceViewSync, DeletingTheAnchorCentresThePivotWithoutMovingThePicture)
{
    SyncedView v;
    v.fixture.document.setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
    // A non-default yaw and a resized() call, so the check does not rest on the default camera
    // alone.
    v.camera().yaw = 0.9; // any view
    v.view.resized();
    const auto landmark = v.fixture.node (v.fixture.linkedChild).position;
    const auto before = v.onScreen (landmark);
    ASSERT_EQ (v.camera().anchorId, v.fixture.freeChild);

    // Deleting the anchored child sends the pivot back to the origin and clears the anchor, with
    // the landmark still unmoved.
    ASSERT_TRUE (v.fixture.document.deleteSelection());
    EXPECT_EQ (v.camera().pivot, Vec3());
    EXPECT_EQ (v.camera().anchorId, "");
    expectSamePoint (v.onScreen (landmark), before);
}

TEST (WorkspaceViewSync, AnEmptiedWorkspaceKeepsItsPivotAtTheCentre)
{
    Document document;
    WorkspaceView view (document);
    view.setSize (400, 300);
    document.onChanged = [&] { view.documentChanged(); };
    auto& camera = view.getImpl().camera;

    // The new child becomes the selection and the anchor, so the pivot lands on (4, 0, 0).
    const auto child = document.createInflexion ({}, 0.0, { 4.0, 0.0, 0.0 });
    ASSERT_EQ (camera.pivot, (Vec3{ 4.0, 0.0, 0.0 })) << "the new child is selected and anchors the pivot";
    // Clearing the selection and the anchor, then selecting the child again, leaves it anchored
    // when it is deleted. The workspace is then empty and the pivot must return to the origin.
    document.setSelection ({});
    camera.anchorId.clear();
    document.setSelection ({ SelectionKind::inflexion, child });
    ASSERT_TRUE (document.deleteSelection());
    EXPECT_EQ (camera.pivot, Vec3());
}

//==============================================================================
/** A pending press on a child, as the pointer handlers leave it. */
void pressOn (WorkspaceView::Impl& impl, const juce::String& id, bool moveAllowed)
{
    impl.press.pressActive = true;
    impl.press.dragTargetId = id;
    impl.press.moveAllowed = moveAllowed;
    impl.press.lastDragPosition = { 420.0f, 280.0f };
    // The slice is the axis slice through the origin, and the pointer's last position is fixed at
    // (420, 280) for the grab checks.
    impl.press.slice = impl.cameraView().axisSlice ({});
    // A press allowed to move starts as freeMove; otherwise it waits in pending.
    impl.dragMode = moveAllowed ? DragMode::freeMove : DragMode::pending;
}

TEST (WorkspaceViewResizeModifier, CmdCtrlSwitchesBetweenMovingAndResizingFromTheCurrentState)
{
    SyncedView v;
    auto& impl = v.impl();
    const auto& child = v.fixture.freeChild;
    pressOn (impl, child, true);
    // The guarded radius edit makes the press's start values stale, so Ctrl must capture the
    // current radius, 0.8, rather than the old one.
    impl.ownEditGuard = true; // the gesture's own edit: the node's state has changed since the press
    ASSERT_TRUE (v.fixture.document.setRadius (child, 0.8));

    // Ctrl turns on resizing and keeps the mode at freeMove. The start radius and position and the
    // reference point are taken from the state at this moment.
    impl.applyResizeModifier (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (impl.press.resizing);
    EXPECT_EQ (impl.dragMode, DragMode::freeMove);
    EXPECT_EQ (impl.press.startRadius, 0.8);
    EXPECT_EQ (impl.press.startPosition, v.fixture.node (child).position);
    EXPECT_EQ (impl.press.referencePosition, impl.press.lastDragPosition);
    EXPECT_GE (impl.pulseStart, 0.0);
    EXPECT_TRUE (impl.isTimerRunning()) << "the pulse animates";
    EXPECT_TRUE (v.view.getStatusText().startsWith ("Resize: drag right/up to enlarge"));

    // The same state again changes nothing.
    impl.press.startRadius = -1.0;
    impl.applyResizeModifier (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (impl.press.startRadius, -1.0);

    // Released: moving again, grabbing where the pointer meets the slice now.
    impl.applyResizeModifier (juce::ModifierKeys());
    EXPECT_FALSE (impl.press.resizing);
    EXPECT_EQ (impl.dragMode, DragMode::freeMove);
    const auto grab = impl.cameraView().intersectSlice (impl.press.slice, { 420.0, 280.0 }, 0.0);
    ASSERT_TRUE (grab.has_value());
    EXPECT_EQ (impl.press.grabPoint, *grab);
    EXPECT_EQ (v.view.getStatusText().upToFirstOccurrenceOf (":", false, false), "Interact");

    // A child on an axis moves along it.
    SyncedView w;
    // The linked child lies on an axis, so releasing Ctrl returns to moveAlongAxis instead of
    // freeMove.
    pressOn (w.impl(), w.fixture.linkedChild, true);
    w.impl().applyResizeModifier (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    w.impl().applyResizeModifier (juce::ModifierKeys());
    EXPECT_EQ (w.impl().dragMode, DragMode::moveAlongAxis);
}

TEST (WorkspaceViewResizeModifier, WithoutMovementTheReleaseGoesBackToPendingWithItsReason)
{
    SyncedView v;
    auto& impl = v.impl();
    // moveAllowed false starts the press in pending, as an edge-on slice would leave it.
    pressOn (impl, v.fixture.freeChild, false);

    impl.applyResizeModifier (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    // Resizing still works on an edge-on slice, so Ctrl switches to freeMove. Releasing it falls
    // back to pending, and the status text gives the reason.
    EXPECT_EQ (impl.dragMode, DragMode::freeMove);
    impl.applyResizeModifier (juce::ModifierKeys());
    EXPECT_EQ (impl.dragMode, DragMode::pending);
    EXPECT_EQ (v.view.getStatusText(), "Rotate view to move on this edge-on slice; Cmd/Ctrl-drag can still resize.");
}

TEST (WorkspaceViewResizeModifier, IgnoredOutsideAPressOnAChild)
{
    struct Case
    {
        const char* name;
        std::function<void (WorkspaceView::Impl&, SmallDocument&)> arrange;
    };
    // Each case spoils one condition of an otherwise valid press on freeChild; the grandchild lies
    // outside the shown workspace.
    const Case cases[] = {
        { "no press", [] (auto& impl, auto&) { impl.press.pressActive = false; } },
        { "an orbit", [] (auto& impl, auto&) { impl.dragMode = DragMode::orbit; } },
        { "no target", [] (auto& impl, auto&) { impl.press.dragTargetId.clear(); } },
        { "a target outside the workspace", [] (auto& impl, auto& f) { impl.press.dragTargetId = f.grandchild; } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedView v;
        pressOn (v.impl(), v.fixture.freeChild, true);
        c.arrange (v.impl(), v.fixture);
        const auto mode = v.impl().dragMode;
        // In every case Ctrl must leave resizing off and the drag mode exactly as the case
        // arranged it.
        v.impl().applyResizeModifier (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
        EXPECT_FALSE (v.impl().press.resizing);
        EXPECT_EQ (v.impl().dragMode, mode);
    }
}

} // namespace
