/*
 * Turns mouse and touch input on the workspace view into camera motion, selection, live edits and
 * the creation of axes, edges and inflexions. WorkspaceView hands every event to Impl. pointerDown
 * picks a DragMode from the tool, the link mode, the modifiers and what lies under the pointer.
 * pointerDrag applies camera deltas, or calls dragEdit once the press leaves the click slop.
 * pointerUp then commits clicks, links and creations according to the mode being released. The
 * shared press record and dragMode carry a gesture across these calls, and two-finger touches take
 * over as a pinch pan and zoom while active.
 */
#include "WorkspaceViewImpl.h"

#include <cmath>

namespace quenbarrow
{

namespace
{
    /** A press that stays this close to where it began is a click; edits wait until it leaves. */
    constexpr float clickSlop = 3.0f;
    /** A turn grabbed this close to the projected centre has no usable direction. */
    constexpr double nearOriginPixels = 4.0;
    // Camera turn per pixel of drag: a 100-pixel drag turns the view by 0.8 radians.
    constexpr double orbitRadiansPerPixel = 0.008;
    /** Changes smaller than these are not worth an edit. */
    constexpr double sameValue = 1e-12;
    constexpr double samePoint = 1e-10;

    namespace Sentence
    {
        // Status texts. Some go straight to setStatus; others wait in press.gestureMessage so that
        // pointerUp can post them once the gesture has ended.
        const char* const zeroGamut = "This axis has zero gamut; every position coincides at the centre.";
        const char* const collapsedSide =
            "This axis is fully warped or fully biased; this side collapses to the centre.";
        const char* const endOnAxis = "Rotate view to move this end-on axis.";
        const char* const edgeOnFrame = "Rotate view to move this inflexion; the frame's Z ring is edge-on.";
        const char* const edgeOnTurn = "Rotate view to turn this axis; its origin-centred slice is edge-on.";
        const char* const grabFarther = "Grab the axis farther from the origin to turn it.";
        const char* const edgeOnMove = "Rotate view to move on this edge-on slice.";
        const char* const moveFarther = "Move farther from the origin to turn the axis.";
        const char* const radiusRefused =
            "That radius would overlap an inflexion or leave the workspace; nothing was changed.";
        const char* const directionRefused =
            "That direction would overlap an inflexion or duplicate an axis; nothing was changed.";
        const char* const positionRefused =
            "That position would overlap an inflexion or leave the workspace; nothing was changed.";
        const char* const axisLinked = "Axis linked at the closest position.";
        const char* const axisLinkRefused =
            "Choose an axis with an unoccupied projected position; the inflexion has not moved.";
        const char* const mirrorLinked = "Chiral mirrors linked; moving either moves both.";
        const char* const mirrorLinkRefused = "Choose another unpaired sibling with an unoccupied inverse position; "
                                              "overlapping mirrors cannot be linked.";
        const char* const axisAdded = "Axis added; the marked end defines positive values.";
        const char* const axisRefused = "This diameter already exists or cannot be added.";
        const char* const aimAway = "Choose a direction away from the origin on the highlighted ring.";
        const char* const edgeCancelled = "Edge cancelled; click an inflexion to start a connection.";
        const char* const edgeStarted = "Edge: click a second inflexion to complete the connection.";
        const char* const edgeSameEnds = "Choose a different inflexion; an edge needs two distinct ends.";
        const char* const edgeAdded = "Edge added; style and name it in the inspector.";
        const char* const edgeExists = "These inflexions are already connected.";
        const char* const inflexionAdded = "Inflexion added. Double-click it with Interact to enter.";
        const char* const insertionGone = "That insertion point is no longer available.";
        const char* const nothingToPaint =
            "Nothing to paint here; click an axis, edge or inflexion, or Esc to drop the brush.";
        const char* const pickUpStyle = "Style Paint: click an axis, edge or inflexion to pick up its style.";
        const char* const stylePainted = "Style painted; click to keep painting, Esc to drop the brush.";
        const char* const styleAlreadyCarried = "That element already carries this style.";
        const char* const stylePickedUp = "Picked up the style; click other elements to paint it. Esc drops the brush.";
    } // namespace Sentence

    // The three drag modes that change the document while the pointer moves; pointerDrag hands
    // only these to dragEdit.
    bool isEditMode (int mode) noexcept
    {
        return mode == DragMode::moveAlongAxis || mode == DragMode::freeMove || mode == DragMode::axisTurn;
    }

    // True only when the left button is the sole mouse button held, so left plus right fails;
    // keyboard modifiers are masked out and do not matter here.
    bool onlyLeftButton (const juce::ModifierKeys& mods) noexcept
    {
        return (mods.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers) ==
               juce::ModifierKeys::leftButtonModifier;
    }

    juce::Point<float> midPoint (juce::Point<float> a, juce::Point<float> b) noexcept
    {
        return (a + b) * 0.5f;
    }

    /** The axis mapping's ends and centre in workspace units: positions 1, -1 and 0 lie at P, -N and C. */
    struct AxisSpan
    {
        // Distances from the origin in workspace units: positive to the +1 end, negative to the -1
        // end, and centre to position 0, which is signed.
        double positive, negative, centre;

        // Warp shortens one side only. With gamut 1 and warp 0.5, positive = reach and negative =
        // 0.5 reach; with warp -0.5, positive = 0.5 reach. Bias places the centre but is clamped
        // between the ends, so warp 0.5 with bias -0.8 gives a centre of -0.5 reach, not -0.8
        // reach.
        explicit AxisSpan (const Axis& axis) noexcept
        {
            const auto reach = geometry::axisHalfLength * axis.gamut;
            positive = reach * (1.0 + std::min (axis.warp, 0.0));
            negative = reach * (1.0 - std::max (axis.warp, 0.0));
            centre = juce::jlimit (-negative, positive, reach * axis.bias);
        }
    };
} // namespace

//==============================================================================
void WorkspaceView::mouseMove (const juce::MouseEvent& e)
{
    // Enter and move share pointerMove, so hover tracking starts the moment the pointer arrives.
    impl->pointerMove (e.position);
}
void WorkspaceView::mouseEnter (const juce::MouseEvent& e)
{
    impl->pointerMove (e.position);
}
void WorkspaceView::mouseExit (const juce::MouseEvent&)
{
    impl->pointerExit();
}
void WorkspaceView::mouseDown (const juce::MouseEvent& e)
{
    impl->pointerDown (e);
}
void WorkspaceView::mouseDrag (const juce::MouseEvent& e)
{
    impl->pointerDrag (e);
}
void WorkspaceView::mouseUp (const juce::MouseEvent& e)
{
    impl->pointerUp (e);
}
void WorkspaceView::mouseDoubleClick (const juce::MouseEvent& e)
{
    impl->pointerDoubleClick (e);
}

//==============================================================================
void WorkspaceView::Impl::resetGesture()
{
    // Clears the per-gesture fields and tells the document to stop coalescing. It leaves
    // swallowPress, pressPosition, moved and toolAtPress alone, because pointerDown sets those
    // itself after calling this.
    pulseStart = -1.0;
    document.cancelCoalescing();
    press.dragTargetId.clear();
    press.gestureMessage.clear();
    press.pressedCalloutId.clear();
    dragMode = DragMode::none;
    press.resizing = false;
    press.moveAllowed = false;
    press.axisLock = -1;
    press.heldLockKey = 0;
    press.editedInGesture = false;
    press.pressActive = false;
}

void WorkspaceView::Impl::orbitBy (double deltaX, double deltaY)
{
    // Dragging right lowers the yaw, which std::remainder wraps into [-pi, pi]. For example, 3.1
    // with deltaX -10 becomes 3.18 and wraps to about -3.10. Pitch is clamped instead of wrapped,
    // so the view cannot tip over the pole.
    camera.yaw = std::remainder (camera.yaw - orbitRadiansPerPixel * deltaX, juce::MathConstants<double>::twoPi);
    camera.pitch =
        juce::jlimit (-cameraLimits::maxPitch, cameraLimits::maxPitch, camera.pitch + orbitRadiansPerPixel * deltaY);
}

void WorkspaceView::Impl::zoomBy (double factor)
{
    // Rejects NaN, infinite, zero and negative factors, which std::log below could not take.
    if (!std::isfinite (factor) || factor <= 0.0)
        return;
    // Clamps in log space, so zoom stays between exp(minLogZoom) and exp(maxLogZoom) and stays
    // positive for the next log; a factor of 2 at the upper bound changes nothing.
    camera.zoom = std::exp (
        juce::jlimit (cameraLimits::minLogZoom, cameraLimits::maxLogZoom, std::log (camera.zoom) + std::log (factor)));
}

//==============================================================================
bool WorkspaceView::Impl::touchDown (int sourceIndex, juce::Point<float> position)
{
    // Records the new finger; a pinch always uses the last two entries. When a second finger
    // lands, travel, hovers and any mouse gesture are cancelled and the midpoint and spacing
    // become the baseline. Returning true tells pointerDown the event is consumed, while a lone
    // finger with no pinch returns false and behaves like a mouse.
    touches.push_back ({ sourceIndex, position });
    if (touches.size() >= 2)
    {
        if (!pinchActive)
        {
            stopTravel();
            fadeAllHovers();
            resetGesture();
            const auto& a = touches[touches.size() - 2].position;
            const auto& b = touches.back().position;
            pinchCentre = midPoint (a, b);
            pinchDistance = a.getDistanceFrom (b);
            pinchActive = true;
        }
        return true;
    }
    return pinchActive;
}

bool WorkspaceView::Impl::touchDrag (int sourceIndex, juce::Point<float> position)
{
    // Updates every record carrying this source index before deciding whether the pinch consumes
    // the event.
    for (auto& touch : touches)
        if (touch.sourceIndex == sourceIndex)
            touch.position = position;

    if (!pinchActive)
        return false;
    // Still consumed, so a pinch finger never falls through to a mouse drag.
    if (touches.size() < 2)
        return true;

    const auto& a = touches[touches.size() - 2].position;
    const auto& b = touches.back().position;
    const auto centre = midPoint (a, b);
    const double distance = a.getDistanceFrom (b);

    // The midpoint's movement pans the camera and the change in spacing zooms it. For example,
    // fingers moving from 100 to 150 pixels apart call zoomBy (1.5); spacings under 0.001 are
    // skipped to avoid dividing by almost nothing.
    camera.panX += centre.x - pinchCentre.x;
    camera.panY += centre.y - pinchCentre.y;
    if (pinchDistance > 0.001 && distance > 0.001)
    {
        const auto ratio = distance / pinchDistance;
        if (std::isfinite (ratio) && ratio > 0.0)
            zoomBy (ratio);
    }
    // The baseline moves every step, so each ratio is relative to the previous event, not to the
    // first touch.
    pinchCentre = centre;
    pinchDistance = distance;

    // Refreshes the last placement only when one is known, since the camera has just moved.
    if (placementKnown)
        refreshLastPlacement();
    rebuildScene();
    return true;
}

bool WorkspaceView::Impl::touchUp (int sourceIndex)
{
    // Removes the lifted finger. The pinch survives while two fingers remain. The release that
    // ends it returns false, so pointerUp runs with the gesture already reset by touchDown and
    // only rebuilds the scene.
    touches.erase (std::remove_if (touches.begin(), touches.end(),
                                   [sourceIndex] (const TouchPoint& t) { return t.sourceIndex == sourceIndex; }),
                   touches.end());
    if (!pinchActive)
        return false;
    if (touches.size() >= 2)
        return true;
    pinchActive = false;
    return false;
}

//==============================================================================
void WorkspaceView::Impl::pointerDown (const juce::MouseEvent& e)
{
    const auto point = e.position;
    // Any press closes the depth picker first, whether or not the press is then used.
    dismissDepthPicker();

    if (e.source.isTouch() && touchDown (e.source.getIndex(), point))
        return;

    // While travelling, only the camera tools may interrupt; presses with any other tool are
    // ignored and travel continues.
    if (travel.has_value())
    {
        if (tool != Tool::pan && tool != Tool::zoom && tool != Tool::rotate)
            return;
        stopTravel();
    }

    // Any press other than the left button alone cancels the current gesture and does nothing
    // else.
    if (!onlyLeftButton (e.mods))
    {
        fadeAllHovers();
        resetGesture();
        rebuildScene();
        return;
    }

    // Callouts are picked before scene objects. Every press on a callout sets swallowPress, which
    // makes pointerDown and pointerDoubleClick ignore a following double-click. Outside Interact,
    // or in a link mode, the press does nothing else; otherwise the callout id is kept, and
    // pointerUp travels to it only if the release is a clean click on the same callout.
    const auto calloutId = pickCallout (point);
    if (calloutId.isNotEmpty())
    {
        resetGesture();
        press.swallowPress = true;
        if (tool != Tool::interact || linkMode != LinkMode::none)
        {
            fadeAllHovers();
            rebuildScene();
            return;
        }
        press.pressedCalloutId = calloutId;
        dragMode = DragMode::calloutPress;
        press.pressPosition = press.lastDragPosition = point;
        press.moved = false;
        press.pressActive = true;
        press.toolAtPress = tool;
        pointerInside = true;
        owner.grabKeyboardFocus();
        updateHover (point, true);
        rebuildScene();
        return;
    }

    fadeAllHovers();
    resetGesture();
    owner.grabKeyboardFocus();
    // The second click of a double-click is dropped when the first was swallowed; a fresh single
    // click clears swallowPress so later double-clicks work again.
    const bool singleClick = e.getNumberOfClicks() < 2;
    if (!singleClick && press.swallowPress)
        return;
    if (singleClick)
        press.swallowPress = false;
    // referencePosition is the origin dragEdit measures resize and axis-slide movement from, while
    // lastDragPosition feeds the per-event camera deltas.
    press.pressPosition = press.lastDragPosition = press.referencePosition = point;
    press.toolAtPress = tool;
    press.moved = false;

    // In a link mode only a single click arms linkClick, and swallowPress keeps pointerDoubleClick
    // from travelling while the link is pending.
    if (linkMode != LinkMode::none)
    {
        press.pressActive = singleClick;
        press.swallowPress = true;
        if (singleClick)
            dragMode = DragMode::linkClick;
        updateHover (point, true);
        rebuildScene();
        return;
    }

    const auto view = cameraView();
    const auto pointer = point.toDouble();

    if (tool == Tool::pan || tool == Tool::zoom || tool == Tool::rotate)
    {
        press.pressActive = true;
        dragMode = tool == Tool::pan ? DragMode::pan : tool == Tool::zoom ? DragMode::zoom : DragMode::orbit;
    }
    else
    {
        juce::String hitInflexion, hitAxis;
        {
            // Inflexions win over axes, so an axis is only looked for when no inflexion is under
            // the pointer.
            const WorkspaceContents contents (document);
            hitInflexion = pickInflexion (view, contents, pointer);
            if (hitInflexion.isEmpty())
                if (auto* axis = pickAxis (view, contents.workspace, pointer).axis)
                    hitAxis = axis->id;
        }

        // Interact on empty space drives the camera: Command zooms, Shift pans, otherwise it
        // orbits. pointerUp turns a release that never moved into a click.
        if (tool == Tool::interact && hitInflexion.isEmpty() && hitAxis.isEmpty())
        {
            press.pressActive = true;
            dragMode = e.mods.isCommandDown() ? DragMode::zoom : e.mods.isShiftDown() ? DragMode::pan : DragMode::orbit;
        }
        else
        {
            // A double-click on an object falls out here and is left to pointerDoubleClick.
            if (!singleClick)
                return;
            press.pressActive = true;
            switch (tool)
            {
                case Tool::axis:
                    dragMode = DragMode::axisDraw;
                    break;
                case Tool::edge:
                    dragMode = DragMode::edgeDraw;
                    break;
                default:
                    // pending marks a press that may still become a click; pressOnInflexion or
                    // pressOnAxis can upgrade it to an edit mode.
                    dragMode = DragMode::pending;
                    break;
            }
            if (tool == Tool::interact)
            {
                if (hitInflexion.isNotEmpty())
                    pressOnInflexion (hitInflexion, point);
                else
                    pressOnAxis (hitAxis, point);
            }
        }
    }

    applyResizeModifier (e.mods);
    // The pulse is only started for moves; a turn or a refused move gets none.
    if (press.pressActive && (dragMode == DragMode::moveAlongAxis || dragMode == DragMode::freeMove))
        startMovePulse();
    updateHover (point, true);
    rebuildScene();
}

void WorkspaceView::Impl::pressOnInflexion (const juce::String& id, juce::Point<float> point)
{
    // Selection, pivot and beginDrag happen even if no move turns out to be possible; dragMode
    // then stays pending, so the release acts as a click. The start values are snapshots, because
    // dragEdit measures every step from them rather than from the live node.
    document.setSelection ({ SelectionKind::inflexion, id });
    anchorPivotOnSelection (camera, viewWidth, viewHeight, WorkspaceContents (document));
    press.dragTargetId = id;
    document.beginDrag (id);

    auto* node = document.findNode (id);
    if (node == nullptr)
        return;
    const auto& workspace = document.currentWorkspaceNode();
    const auto view = cameraView();
    press.startPosition = node->position;
    press.startRadius = node->radius;
    press.startAxisPosition = node->axisPosition;
    press.slice = frameSlice (workspace);

    if (node->axisId.isNotEmpty())
    {
        auto* axis = workspace.findAxis (node->axisId);
        if (axis == nullptr)
            return; // stays pending: nothing to slide along

        // step is the on-screen vector for one unit of axisPosition on the grabbed side, taken
        // from the centre to that side's end, since warp and bias give each side its own length.
        // dragEdit projects pointer movement onto it.
        const auto d = normalisedOrZero (axis->direction);
        const AxisSpan span (*axis);
        const bool positiveSide = node->axisPosition >= 0.0;
        const auto step = positiveSide ? view.worldToScreen (span.positive * d) - view.worldToScreen (span.centre * d)
                                       : view.worldToScreen (span.centre * d) - view.worldToScreen (-span.negative * d);
        press.positionStep = step;
        // World length of the grabbed side. With positive 1 and centre 0.3, the positive side is
        // 0.7 long and a negative side of reach 1 is 1.3 long.
        const auto halfLength = positiveSide ? span.positive - span.centre : span.negative + span.centre;

        // Checked in this order: zero gamut, a collapsed side, then an end-on axis whose step is
        // under one pixel. Each leaves a message that pointerUp posts on release.
        if (axis->gamut <= 0.0)
            press.gestureMessage = Sentence::zeroGamut;
        else if (halfLength <= 1e-9)
            press.gestureMessage = Sentence::collapsedSide;
        else if (step.getDistanceFromOrigin() < 1.0)
            press.gestureMessage = Sentence::endOnAxis;
        else
        {
            press.moveAllowed = true;
            dragMode = DragMode::moveAlongAxis;
        }
        return;
    }

    // Off-axis inflexions move on the frame slice. The grab point is stored so the node keeps its
    // offset from the pointer instead of jumping to it.
    if (const auto hit = view.intersectSlice (press.slice, point.toDouble(), 0.0))
    {
        press.grabPoint = *hit;
        press.moveAllowed = true;
        dragMode = DragMode::freeMove;
    }
    else
    {
        press.gestureMessage = Sentence::edgeOnFrame;
    }
}

void WorkspaceView::Impl::pressOnAxis (const juce::String& axisId, juce::Point<float> point)
{
    document.setSelection ({ SelectionKind::axis, axisId });
    anchorPivotOnSelection (camera, viewWidth, viewHeight, WorkspaceContents (document));

    auto* axis = document.currentWorkspaceNode().findAxis (axisId);
    if (axis == nullptr)
        return;
    // press.startPosition holds the axis direction here, not a position; the turn in dragEdit
    // rotates it.
    press.startPosition = axis->direction;

    const auto view = cameraView();
    press.slice = view.axisSlice (press.startPosition);
    const auto hit = view.intersectSlice (press.slice, point.toDouble(), 0.0);
    if (!hit)
    {
        press.gestureMessage = Sentence::edgeOnTurn;
        return;
    }
    // The grab must be at least four pixels from the projected origin and not at the world origin,
    // or it gives no direction to measure an angle from.
    if (point.toDouble().getDistanceFrom (view.worldToScreen ({})) < nearOriginPixels || length (*hit) <= samePoint)
    {
        press.gestureMessage = Sentence::grabFarther;
        return;
    }
    press.grabPoint = normalisedOrZero (*hit);
    press.dragTargetId = axisId;
    dragMode = DragMode::axisTurn;
    // Unlike pressOnInflexion, the drag is begun only once the turn can really proceed.
    document.beginDrag (axisId);
}

void WorkspaceView::Impl::startMovePulse()
{
    // The pulse waits until the target's own callout has finished drawing off.
    pulseStart = now();
    for (auto& hover : hoverAnimations)
        if (hover.id == press.dragTargetId && hover.phase == HoverPhase::drawingOff)
            pulseStart = std::max (pulseStart, hover.phaseStart + (hover.head - hover.tailFrom) * 500.0);
    updateAnimationTimer();
}

//==============================================================================
void WorkspaceView::Impl::pointerDrag (const juce::MouseEvent& e)
{
    const auto point = e.position;
    if (e.source.isTouch() && touchDrag (e.source.getIndex(), point))
        return;

    // Drags with no active press, such as after a swallowed or refused press, are ignored.
    if (dragMode == DragMode::none || !press.pressActive)
        return;

    applyResizeModifier (e.mods);

    // moved latches: once the pointer has gone more than three pixels from the press, returning to
    // the start does not make it a click again.
    if (!press.moved && point.getDistanceFrom (press.pressPosition) > clickSlop)
        press.moved = true;

    if (dragMode == DragMode::calloutPress)
    {
        updateHover (point, true);
        rebuildScene();
        return;
    }

    // lastDragPosition advances on every event, including edit modes, which measure from the press
    // instead.
    const auto delta = point - press.lastDragPosition;
    press.lastDragPosition = point;

    switch (dragMode)
    {
        case DragMode::orbit:
            orbitBy (delta.x, delta.y);
            break;
        case DragMode::pan:
            camera.panX += delta.x;
            camera.panY += delta.y;
            break;
        case DragMode::zoom:
            // Dragging up zooms in: 10 pixels up gives exp(0.1), about 1.105. The clamp caps one
            // event at exp(2) either way.
            zoomBy (std::exp (juce::jlimit (-2.0, 2.0, -0.01 * delta.y)));
            break;
        default:
            break;
    }

    // Edits begin only after the click slop is left, so the first edit takes the whole offset from
    // the press at once. This path returns because dragEdit does its own resync.
    if (isEditMode (dragMode) && press.moved && !delta.isOrigin())
    {
        dragEdit (point, e.mods.isShiftDown());
        return;
    }

    if (placementKnown)
        refreshLastPlacement();
    updateHover (point, true);
    rebuildScene();
}

void WorkspaceView::Impl::dragEdit (juce::Point<float> point, bool gather)
{
    press.gestureMessage.clear();
    updateHover (point, true);
    // ownEditGuard is true for this whole call and restored on every return below.
    const juce::ScopedValueSetter<bool> guard (ownEditGuard, true);

    // Compared after the edit to tell whether any scene request arrived while the document
    // changed.
    const auto sceneRequestsBeforeEdit = sceneRequests;

    enum class Outcome
    {
        unchanged,
        edited,
        refused
    };
    auto outcome = Outcome::unchanged;
    const auto pointer = point.toDouble();
    const auto view = cameraView();
    const auto& target = press.dragTargetId;

    if (press.resizing)
    {
        // Right and up both grow the radius. For example, 50 pixels right gives travelled 50 and a
        // factor of exp(0.5), about 1.65. The exponent is clamped to ±16 before the radius is
        // limited to its range.
        const auto travelled = (point.x - press.referencePosition.x) - (point.y - press.referencePosition.y);
        const auto radius = juce::jlimit (geometry::minimumRadius, geometry::workspaceRadius,
                                          press.startRadius * std::exp (juce::jlimit (-16.0, 16.0, 0.01 * travelled)));
        // Changes under sameValue are skipped, so a still pointer does not issue repeated
        // identical edits.
        if (auto* node = document.findNode (target); node != nullptr && std::abs (node->radius - radius) > sameValue)
            outcome = document.setRadius (target, radius) ? Outcome::edited : Outcome::refused;
    }
    else if (dragMode == DragMode::moveAlongAxis)
    {
        const auto& step = press.positionStep;
        // Projection onto step: moving exactly one step vector adds 1. With step (100, 0) and a
        // move of (50, 30), along is 0.5. step cannot be zero, because this mode needs it to be at
        // least one pixel long.
        const auto along =
            (point - press.referencePosition).toDouble().getDotProduct (step) / step.getDotProduct (step);
        const auto s = juce::jlimit (-1.0, 1.0, press.startAxisPosition + along);
        if (auto* node = document.findNode (target); node != nullptr && std::abs (node->axisPosition - s) > sameValue)
            outcome = document.setAxisPosition (target, s) ? Outcome::edited : Outcome::refused;
    }
    else
    {
        // When the slice is edge-on there is no hit; only the status changes and nothing is
        // resynchronised.
        const auto hit = view.intersectSlice (press.slice, pointer, 0.0);
        if (!hit)
        {
            setStatus (Sentence::edgeOnMove);
            return;
        }

        if (dragMode == DragMode::freeMove)
        {
            // The offset between grab point and node is kept. An axis lock keeps only the part of
            // the move along frame direction a.
            auto p = press.startPosition + *hit - press.grabPoint;
            if (press.axisLock >= 0)
            {
                const auto a = frameDirection (document.currentWorkspaceNode(), press.axisLock);
                p = press.startPosition + dot (p - press.startPosition, a) * a;
            }
            if (auto* node = document.findNode (target);
                node != nullptr && !withinDistance (p, node->position, samePoint))
                outcome = document.moveInflexion (target, p) ? Outcome::edited : Outcome::refused;
        }
        else
        {
            // Too near the origin the angle is meaningless, so the message is kept for release and
            // the edit is skipped.
            if (pointer.getDistanceFrom (view.worldToScreen ({})) < nearOriginPixels || length (*hit) <= samePoint)
            {
                press.gestureMessage = Sentence::moveFarther;
                setStatus (toolHint());
                return;
            }
            const auto& g = press.grabPoint;
            const auto w = normalisedOrZero (*hit);
            const auto& n = press.slice.normal;
            // Signed angle from the grab direction g to the current direction w about the slice
            // normal n; the start direction is rotated by that angle about n. With g (1,0,0), w
            // (0,1,0) and n (0,0,1), the angle is pi/2, and a start of (1,0,0) becomes (0,1,0).
            const auto angle = std::atan2 (dot (n, cross (g, w)), dot (g, w));
            const auto& start = press.startPosition;
            const auto direction = normalisedOrZero (start * std::cos (angle) + cross (n, start) * std::sin (angle));
            if (auto* axis = document.currentWorkspaceNode().findAxis (target);
                axis != nullptr && !withinDistance (direction, axis->direction, samePoint))
                outcome = document.setAxisDirection (target, direction) ? Outcome::edited : Outcome::refused;
        }
    }

    switch (outcome)
    {
        case Outcome::edited:
        {
            // The document's change notices have usually resynchronised the view already; once
            // more only when none came, or on the gesture's first edit, whose notice found
            // editedInGesture still off.
            const bool firstEdit = !press.editedInGesture;
            press.editedInGesture = true;
            // Partners follow a move; a resize or a turn leaves them where they are.
            if (!press.resizing && dragMode != DragMode::axisTurn)
                document.pullEdgePartners (gather);
            if (firstEdit || sceneRequests == sceneRequestsBeforeEdit)
                syncWithDocument();
            break;
        }
        // A refused edit resyncs the view to the unchanged document and keeps the reason for
        // release; setStatus gets toolHint() after the reason is stored.
        case Outcome::refused:
            syncWithDocument();
            press.gestureMessage = press.resizing                   ? Sentence::radiusRefused
                                   : dragMode == DragMode::axisTurn ? Sentence::directionRefused
                                                                    : Sentence::positionRefused;
            setStatus (toolHint());
            break;
        case Outcome::unchanged:
            syncWithDocument();
            break;
    }
}

//==============================================================================
void WorkspaceView::Impl::pointerUp (const juce::MouseEvent& e)
{
    const auto point = e.position;
    if (e.source.isTouch() && touchUp (e.source.getIndex()))
        return;

    // Releases are ignored during travel; a camera-tool press has already stopped it in
    // pointerDown.
    if (travel.has_value())
        return;

    const bool dragged = e.mouseWasDraggedSinceMouseDown();
    const bool nearPress = point.getDistanceFrom (press.pressPosition) <= clickSlop;

    if (dragMode == DragMode::calloutPress)
    {
        // A callout click needs an active press that never moved, a release within the slop, the
        // same tool as at the press and the same callout under the pointer; anything else just
        // cancels.
        const bool click = press.pressActive && !press.moved && !dragged && nearPress && tool == press.toolAtPress;
        const auto pressedId = press.pressedCalloutId;
        if (click && pickCallout (point) == pressedId)
        {
            resetGesture();
            travelTo (pressedId);
            return;
        }
        resetGesture();
        updateHover (point, true);
        rebuildScene();
        return;
    }

    // The same clearing as resetGesture, but pressActive, toolAtPress, moved and pressPosition
    // survive for the decision below. The message is kept so it can be posted after updateHover.
    const auto keptMessage = press.gestureMessage;
    const auto releasedMode = dragMode;
    pulseStart = -1.0;
    document.cancelCoalescing();
    press.dragTargetId.clear();
    press.gestureMessage.clear();
    dragMode = DragMode::none;
    press.axisLock = -1;
    press.heldLockKey = 0;
    press.resizing = false;
    press.moveAllowed = false;
    press.editedInGesture = false;
    updateAnimationTimer();

    // Also counts as moved when the platform reports a drag or the release lands away from the
    // press, catching a jump that sent no drag event.
    if (!press.moved && (dragged || !nearPress))
        press.moved = true;

    updateHover (point, true);
    if (keptMessage.isNotEmpty())
        setStatus (keptMessage);

    // Nothing commits if the press was inactive, the tool changed mid-press, the pointer left the
    // view, or no mode was set.
    if (!press.pressActive || tool != press.toolAtPress || !pointerInView || releasedMode == DragMode::none)
    {
        rebuildScene();
        return;
    }

    const auto view = cameraView();
    const auto pointer = point.toDouble();

    switch (releasedMode)
    {
        case DragMode::orbit:
        case DragMode::pan:
        case DragMode::zoom:
            // Only an Interact camera drag that never moved becomes a click; the camera tools
            // never select.
            if (!press.moved && press.toolAtPress == Tool::interact && linkMode == LinkMode::none)
                clickAt (point);
            else
                rebuildScene();
            return;

        case DragMode::pending:
            if (!press.moved)
                clickAt (point);
            else
                rebuildScene();
            return;

        // A link click that moved does nothing but rebuild. The mirror link passes the pick on
        // even when it is empty, and the document's answer decides the status.
        case DragMode::linkClick:
            if (press.moved)
                break;
            if (linkMode == LinkMode::linkAxis)
            {
                juce::String axisId;
                if (auto* axis = pickAxis (view, document.currentWorkspaceNode(), pointer).axis)
                    axisId = axis->id;
                if (axisId.isNotEmpty() && document.linkAxis (linkChildId, axisId))
                {
                    // The change notice's resync has usually ended the mode already.
                    if (linkMode != LinkMode::none)
                        endLinkMode();
                    syncWithDocument();
                    setStatus (Sentence::axisLinked);
                }
                else
                {
                    syncWithDocument();
                    setStatus (Sentence::axisLinkRefused);
                }
            }
            else if (linkMode == LinkMode::linkChiralMirror)
            {
                const auto mirrorId = pickInflexion (view, WorkspaceContents (document), pointer);
                if (document.linkChiralMirror (linkChildId, mirrorId))
                {
                    // The change notice's resync has usually ended the mode already.
                    if (linkMode != LinkMode::none)
                        endLinkMode();
                    syncWithDocument();
                    setStatus (Sentence::mirrorLinked);
                }
                else
                {
                    syncWithDocument();
                    setStatus (Sentence::mirrorLinkRefused);
                }
            }
            return;

        case DragMode::axisDraw:
            // Uses the aim tracked while hovering; without a valid aim no axis is created.
            if (axisAimValid)
            {
                const auto created = document.createAxis (axisAim);
                syncWithDocument();
                setStatus (created.isNotEmpty() ? Sentence::axisAdded : Sentence::axisRefused);
            }
            else
            {
                rebuildScene();
                setStatus (Sentence::aimAway);
            }
            return;

        case DragMode::edgeDraw:
            // Edges take two separate clicks; releaseEdge keeps the first end between them.
            releaseEdge (pickInflexion (view, WorkspaceContents (document), pointer));
            return;

        default:
            break;
    }
    rebuildScene();
}

void WorkspaceView::Impl::releaseEdge (const juce::String& id)
{
    // An empty pick cancels a pending edge. The first pick becomes the start, a repeat of the
    // start is refused, and after a failed creation the start is kept so another end can be tried.
    if (id.isEmpty())
    {
        edgeStartId.clear();
        rebuildScene();
        setStatus (Sentence::edgeCancelled);
        return;
    }
    if (edgeStartId.isEmpty())
    {
        edgeStartId = id;
        rebuildScene();
        setStatus (Sentence::edgeStarted);
        return;
    }
    if (id == edgeStartId)
    {
        rebuildScene();
        setStatus (Sentence::edgeSameEnds);
        return;
    }

    const auto created = document.createEdge (edgeStartId, id);
    if (created.isNotEmpty())
        edgeStartId.clear();
    syncWithDocument();
    setStatus (created.isNotEmpty() ? Sentence::edgeAdded : Sentence::edgeExists);
}

void WorkspaceView::Impl::clickAt (juce::Point<float> point)
{
    const auto pointer = point.toDouble();

    // The inflexion tool creates at the ghost placement tracked by hover; without a valid ghost it
    // only shows the tool hint.
    if (tool == Tool::inflexion)
    {
        if (!ghost.valid)
        {
            rebuildScene();
            setStatus (toolHint());
            return;
        }
        const auto placement = ghost;
        const auto created = document.createInflexion (placement.axisId, placement.axisPosition, placement.position);
        syncWithDocument();
        setStatus (created.isNotEmpty() ? Sentence::inflexionAdded : Sentence::insertionGone);
        return;
    }

    // Pick priority is inflexion, then axis, then edge; if nothing is hit the kind stays none.
    Selection picked;
    {
        const auto view = cameraView();
        const WorkspaceContents contents (document);
        if (const auto id = pickInflexion (view, contents, pointer); id.isNotEmpty())
            picked = { SelectionKind::inflexion, id };
        else if (auto* axis = pickAxis (view, contents.workspace, pointer).axis)
            picked = { SelectionKind::axis, axis->id };
        else if (auto* edge = pickEdge (view, contents, pointer))
            picked = { SelectionKind::edge, edge->id };
    }

    // The first Style Paint click loads the brush from the picked element's properties; later
    // clicks paint that style onto whatever they hit.
    if (tool == Tool::stylePainter)
    {
        if (picked.kind == SelectionKind::none)
        {
            rebuildScene();
            setStatus (brush.loaded ? Sentence::nothingToPaint : Sentence::pickUpStyle);
            return;
        }
        document.setSelection (picked);
        if (brush.loaded)
        {
            const bool painted = document.paintStyle (picked.kind, picked.id, brush.colour, brush.style);
            syncWithDocument();
            setStatus (painted ? Sentence::stylePainted : Sentence::styleAlreadyCarried);
            return;
        }
        if (auto* properties = document.selectedProperties())
        {
            brush.colour = properties->colour;
            brush.style = properties->style;
        }
        brush.loaded = true;
        syncWithDocument();
        setStatus (Sentence::stylePickedUp);
        return;
    }

    // Interact, and any other tool that reaches a click.
    const auto placement = ghost;
    document.setSelection (picked);
    syncWithDocument();
    if (picked.kind == SelectionKind::inflexion || picked.kind == SelectionKind::axis)
    {
        anchorPivotOnSelection (camera, viewWidth, viewHeight, WorkspaceContents (document));
    }
    else
    {
        // An empty click moves the orbit pivot there, without moving the picture.
        const WorkspaceContents contents (document);
        // The empty-click pivot goes to the ghost position when it is valid and the workspace has
        // content, and to the origin otherwise.
        const bool onGhost = placement.valid && contents.workspaceHasContent();
        setPivot (camera, viewWidth, viewHeight, contents.workspace, {}, true, onGhost ? placement.position : Vec3{});
    }
    rebuildScene();
}

//==============================================================================
void WorkspaceView::Impl::pointerDoubleClick (const juce::MouseEvent& e)
{
    // Double-click travels into an inflexion only with Interact, outside link mode and travel, and
    // not after a press that was swallowed.
    if (tool != Tool::interact || linkMode != LinkMode::none || travel.has_value() || press.swallowPress)
        return;
    if (!onlyLeftButton (e.mods) || e.mods.isAltDown() || e.mods.isShiftDown())
        return;

    const auto childId = pickInflexion (cameraView(), WorkspaceContents (document), e.position.toDouble());
    if (childId.isEmpty())
        return;

    resetGesture();
    travelTo (childId);
}

void WorkspaceView::Impl::pointerMove (juce::Point<float> point)
{
    // Hover is frozen during travel.
    if (travel.has_value())
        return;

    const auto nowMs = now();
    stepHoverAnimations (nowMs);
    // Moving unpins every pinned hover and starts its draw-off from the current tail, unless it is
    // already drawing off.
    for (auto& hover : hoverAnimations)
    {
        if (!hover.pinned)
            continue;
        hover.pinned = false;
        if (hover.phase != HoverPhase::drawingOff)
        {
            hover.phase = HoverPhase::drawingOff;
            hover.tailFrom = hover.tail;
            hover.phaseStart = nowMs;
        }
    }
    pointerInside = true;
    updateHover (point, true);
    rebuildScene();
}

void WorkspaceView::Impl::pointerExit()
{
    // Every hover draws off, pinned or not. Animations are stepped again after the phase changes
    // so the timer sees the new state.
    auto nowMs = now();
    stepHoverAnimations (nowMs);
    for (auto& hover : hoverAnimations)
    {
        hover.pinned = false;
        if (hover.phase != HoverPhase::drawingOff)
        {
            hover.phase = HoverPhase::drawingOff;
            hover.tailFrom = hover.tail;
            hover.phaseStart = nowMs;
        }
    }
    pointerInside = false;
    stepHoverAnimations (now());
    updateAnimationTimer();

    // Ghost, aim and hover ids are cleared so nothing stays highlighted or placeable while the
    // pointer is outside.
    pointerInView = false;
    ghost = {};
    axisAimValid = false;
    hoverInflexionId.clear();
    hoverAxisId.clear();
    hoverEdgeId.clear();
    setStatus (toolHint());
    rebuildScene();
}

} // namespace quenbarrow
