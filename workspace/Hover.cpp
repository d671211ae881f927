/*
 * Tracks what the pointer is over in the 3-D area and animates the callouts of inflexions.
 * updateHover records the pointer and, inside the area, recomputes the ghost placement, the
 * hovered inflexion, edge and axis and the Axis tool's aim, then updates callouts, cursor and
 * status. Each callout is a HoverAnimation stepping through waiting, drawingOn, labelFadingIn,
 * shown and drawingOff: stepHoverAnimations advances them by time and removes rings drawn fully
 * off, while updateHoverCallouts decides which inflexion's callout draws on. fadeAllHovers sends
 * every callout off, and pinNearestCallout replaces them with one pinned callout on the inflexion
 * nearest the view's centre.
 */
#include "WorkspaceViewImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quenbarrow
{

namespace
{
    /** A callout waits this long under a resting pointer before it starts drawing. */
    constexpr double hoverDelayMs = 500.0;
    /** A whole turn of the ring draws on, or off, in this time. */
    constexpr double ringMs = 500.0;
    // The label fades from 0 to 1 in this time once the ring is complete.
    constexpr double labelMs = 200.0;

    /** sin 3 degrees: an aim within 3 degrees of square to an axis snaps square to it. */
    constexpr double squareSnap = 0.052335956242943835;
    /** No aim this close to the origin on screen: its direction would be noise. */
    constexpr float aimDeadZonePixels = 4.0f;

    /** The farthest centre from the workspace's centre at which a new inflexion fits. */
    constexpr double ghostReach = 11.5500001;
    // The radius that canPlace checks a new inflexion with; 11.55 plus 0.45 reaches 12 from the
    // centre.
    constexpr double newInflexionRadius = 0.45;

    /** The hit area of a callout's ring, its box margin and its leader's reach, in pixels. */
    constexpr float ringHitWidth = 9.25f;
    constexpr float boxHitMargin = 3.0f;
    constexpr float leaderHitReach = 5.0f;

    const char* const enterCalloutSentence = "Enter this inflexion.";

    /** Whether the pointer touches the callout: its ring, its shown box or its leader. */
    bool hitsCallout (const WorkspaceView::Impl::CalloutDrawing& callout, juce::Point<float> point)
    {
        juce::Path ring;
        // The arc is stroked 9.25 px wide and hit with a 1 px tolerance.
        juce::PathStrokeType (ringHitWidth).createStrokedPath (ring, callout.arc);
        if (ring.contains (point, 1.0f))
            return true;
        // The box counts only while it is shown.
        if (callout.boxShown && callout.box.expanded (boxHitMargin).contains (point))
            return true;
        const juce::Line<float> leader (callout.anchorPoint, callout.leaderEnd);
        juce::Point<float> nearest;
        // A leader of zero length is never hit.
        return leader.getLength() > 0.0f && leader.getDistanceFromPoint (point, nearest) <= leaderHitReach;
    }
    /** The Axis tool's aim through the point, snapped square to the workspace's axes; nothing
        near the origin or where the aiming plane is edge-on. */
    std::optional<Vec3> axisAimAt (const CameraView& view, const InflexionNode& workspace, juce::Point<float> point)
    {
        // Nothing within 4 px of where the workspace's centre lands on screen.
        const auto origin = view.worldToScreen ({}).toFloat();
        if (point.getDistanceFrom (origin) < aimDeadZonePixels)
            return std::nullopt;

        // The aim point is where the pointer ray meets the plane through the centre perpendicular
        // to frame direction 1.
        const auto hit = view.intersectSlice (frameSlice (workspace), point.toDouble(), 0.0);
        if (!hit)
            return std::nullopt;

        // a runs from the centre to the hit; only axes within 3 degrees of square to it (|cos| at
        // most 0.0523) are kept, the first two in order.
        const auto a = normalisedOrZero (*hit);
        const Axis* first = nullptr;
        const Axis* second = nullptr;
        for (auto& axis : workspace.axes)
        {
            if (std::abs (dot (a, axis.direction)) > squareSnap)
                continue;
            if (first == nullptr)
                first = &axis;
            else
            {
                second = &axis;
                break;
            }
        }

        // Two square axes snap a to their cross product, the direction square to both, flipped
        // onto a's side; nearly parallel axes give a short cross product and are passed over. One
        // square axis removes a's component along it; otherwise a is returned unsnapped.
        if (second != nullptr)
        {
            const auto n = normalisedOrZero (cross (first->direction, second->direction));
            if (length (n) >= 0.5)
                return dot (n, a) < 0.0 ? -n : n;
        }
        else if (first != nullptr)
        {
            const auto d = first->direction;
            const auto p = normalisedOrZero (a - dot (a, d) * d);
            if (length (p) > 0.5)
                return p;
        }
        return a;
    }
} // namespace

void WorkspaceView::Impl::updateHover (juce::Point<float> point, bool updateStatus)
{
    lastPointer = point;
    // Half-open: x from 0 up to but not including viewWidth, and likewise y.
    pointerInView = point.x >= 0.0f && point.x < (float)viewWidth && point.y >= 0.0f && point.y < (float)viewHeight;

    // Everything is cleared first, so nothing stays hovered once the pointer leaves the area.
    ghost = {};
    hoverInflexionId.clear();
    hoverAxisId.clear();
    hoverEdgeId.clear();
    axisAimValid = false;

    if (pointerInView)
    {
        const auto view = cameraView();
        const WorkspaceContents contents (document);
        const auto at = point.toDouble();
        const bool linking = linkMode != LinkMode::none;

        if (!linking)
        {
            // No ghost while linking; a valid ghost is remembered with its pointer as the last
            // placement.
            ghost = updateGhost (point);
            if (ghost.valid)
            {
                lastPlacement = ghost;
                placementKnown = true;
                placementPointer = point;
            }
        }

        // Inflexions are picked in every mode; edges only when not linking; axes only when linking
        // an axis or with the style painter.
        hoverInflexionId = pickInflexion (view, contents, at);

        if (!linking)
            if (auto* edge = pickEdge (view, contents, at))
                hoverEdgeId = edge->id;
        if (linkMode == LinkMode::linkAxis || tool == Tool::stylePainter)
            if (auto* axis = pickAxis (view, contents.workspace, at).axis)
                hoverAxisId = axis->id;

        if (tool == Tool::axis && !linking)
            if (const auto aim = axisAimAt (view, contents.workspace, point))
            {
                axisAim = *aim;
                // A length over 0.5 rejects the zero vector that normalisedOrZero gives for a
                // degenerate aim.
                axisAimValid = isFinite (*aim) && length (*aim) > 0.5;
            }
    }

    updateHoverCallouts (now());

    // Over a callout with the Interact tool and no linking, the cursor becomes a pointing hand;
    // with updateStatus false the status is left alone.
    if (pointerInView && tool == Tool::interact && linkMode == LinkMode::none && pickCallout (point).isNotEmpty())
    {
        owner.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        if (updateStatus)
            setStatus (enterCalloutSentence);
    }
    else
    {
        updateCursor();
        if (updateStatus)
            setStatus (toolHint());
    }
}

GhostPlacement WorkspaceView::Impl::updateGhost (juce::Point<float> point)
{
    GhostPlacement result;
    const auto view = cameraView();
    const auto at = point.toDouble();
    const auto& workspace = document.currentWorkspaceNode();

    // With snapToAxis, a pointer within 9 px of an axis places the ghost on that axis.
    const auto pick = snapToAxis ? pickAxis (view, workspace, at) : AxisPick{};
    if (pick.axis != nullptr)
    {
        // The axis mapping run backwards: from the coordinate along the axis to its scalar position.
        const auto& axis = *pick.axis;
        const auto span = geometry::axisHalfLength * axis.gamut;
        // Positive warp shortens the negative half and negative warp the positive half: warp 0.5
        // gives positive = span and negative = 0.5 span. The centre is bias * span clamped between
        // the two ends.
        const auto positive = (1.0 + std::min (axis.warp, 0.0)) * span;
        const auto negative = (1.0 - std::max (axis.warp, 0.0)) * span;
        const auto centre =
            std::min (std::max (geometry::axisHalfLength * axis.bias * axis.gamut, -negative), positive);
        const auto h = pick.coordinate - centre;
        // h is divided by the distance from the centre to the end on its side: with warp 0.5 and
        // bias 0, a coordinate of -0.25 span gives -0.25 / 0.5 = -0.5. A half span no longer than
        // shortestHalfSpan gives position 0.
        const auto halfSpan = h >= 0.0 ? positive - centre : negative + centre;
        const auto position = halfSpan > geometry::shortestHalfSpan ? std::clamp (h / halfSpan, -1.0, 1.0) : 0.0;

        result.axisId = axis.id;
        result.axisPosition = position;
        result.position = axisPoint (axis, position);
    }
    else
    {
        // A free ghost lies on the plane through the centre facing the viewer; an edge-on plane
        // leaves the result invalid.
        const auto hit = view.intersectSlice (view.axisSlice ({}), at, 0.0);
        if (!hit)
            return result;
        result.position = *hit;
    }

    // Valid only when finite, no farther than 11.55 from the centre, and accepted by the document
    // for a 0.45-radius inflexion.
    result.valid = isFinite (result.position) && length (result.position) <= ghostReach &&
                   document.canPlace (result.axisId, result.axisPosition, newInflexionRadius, result.position);
    return result;
}

void WorkspaceView::Impl::stepHoverAnimations (double nowMs)
{
    for (auto& hover : hoverAnimations)
    {
        if (hover.phase == HoverPhase::waiting)
        {
            if (nowMs < hover.phaseStart + hoverDelayMs)
                continue;
            hover.phase = HoverPhase::drawingOn;
            // phaseStart advances by exactly the delay, so the drawing time counts from when the
            // wait ended rather than from this tick.
            hover.phaseStart += hoverDelayMs;
        }

        if (hover.phase == HoverPhase::drawingOn)
        {
            // Drawing on resumes from wherever a fade left the ring, so it takes only what is missing.
            const auto duration = std::max (1.0 - hover.headFrom, hover.tailFrom) * ringMs;
            bool complete = true;
            if (duration > 0.0)
            {
                const auto u = (nowMs - hover.phaseStart) / duration;
                // Before phaseStart the ring keeps its starting tail and head.
                if (u < 0.0)
                {
                    hover.tail = hover.tailFrom;
                    hover.head = hover.headFrom;
                    complete = false;
                }
                else
                {
                    const auto v = std::min (u, 1.0);
                    hover.tail = (1.0 - v) * hover.tailFrom;
                    hover.head = hover.headFrom + (1.0 - hover.headFrom) * v;
                    complete = v >= 1.0;
                }
            }
            else
            {
                // With nothing missing, the whole ring shows at once.
                hover.tail = 0.0;
                hover.head = 1.0;
            }

            if (!complete)
                continue;
            hover.phase = HoverPhase::labelFadingIn;
            hover.labelFrom = hover.label;
            // Advancing phaseStart by the drawing time starts the label fade when the ring
            // completed, so one late tick can carry a callout through several phases.
            hover.phaseStart += std::max (duration, 0.0);
        }

        if (hover.phase == HoverPhase::labelFadingIn)
        {
            // The label rises from its value at the start of the fade and never falls below it.
            hover.label =
                std::max (hover.labelFrom, std::min (1.0, hover.labelFrom + (nowMs - hover.phaseStart) / labelMs));
            if (hover.label >= 1.0)
                hover.phase = HoverPhase::shown;
        }
        else if (hover.phase == HoverPhase::drawingOff)
        {
            // The tail moves toward the head at a whole ring per 500 ms from tailFrom, never past
            // the head.
            hover.tail = std::min (hover.head, hover.tailFrom + std::max (nowMs - hover.phaseStart, 0.0) / ringMs);
        }
    }

    // A ring drawn fully off is removed.
    hoverAnimations.erase (std::remove_if (hoverAnimations.begin(), hoverAnimations.end(),
                                           [] (const HoverAnimation& hover) {
                                               return hover.phase == HoverPhase::drawingOff && hover.tail >= hover.head;
                                           }),
                           hoverAnimations.end());
}

void WorkspaceView::Impl::fadeAllHovers()
{
    const auto nowMs = now();
    // Stepping first makes each fading ring start from its tail as it is now.
    stepHoverAnimations (nowMs);
    for (auto& hover : hoverAnimations)
    {
        if (hover.phase == HoverPhase::drawingOff)
            continue;
        hover.phase = HoverPhase::drawingOff;
        hover.tailFrom = hover.tail;
        hover.pinned = false;
        hover.phaseStart = nowMs;
    }
    // Unpinned and with pointerInside false, no callout is hovered again until the pointer comes
    // back inside.
    pointerInside = false;
    // A second step at the same time removes rings that are already empty.
    stepHoverAnimations (nowMs);
    updateAnimationTimer();
}

void WorkspaceView::Impl::updateHoverCallouts (double nowMs)
{
    stepHoverAnimations (nowMs);

    const auto& workspaceId = document.workspaceId();
    // Callouts of nodes that were deleted or are no longer children of the current workspace are
    // dropped.
    hoverAnimations.erase (std::remove_if (hoverAnimations.begin(), hoverAnimations.end(),
                                           [&] (const HoverAnimation& hover)
                                           {
                                               auto* node = document.findNode (hover.id);
                                               return node == nullptr || node->parent != workspaceId ||
                                                      node->id == workspaceId;
                                           }),
                           hoverAnimations.end());

    rebuildOverlays();

    juce::String hoveredId;
    // Hover counts only with the pointer inside the 3-D area, the Interact tool, no linking, and
    // no drag other than a callout press.
    if (pointerInside && pointerInView && tool == Tool::interact && linkMode == LinkMode::none &&
        (dragMode == DragMode::none || dragMode == DragMode::calloutPress))
    {
        std::shared_ptr<const CalloutList> current;
        {
            const std::lock_guard<std::mutex> lock (sceneMutex);
            // Only the shared pointer is copied under the lock; the hit tests run outside it.
            current = callouts;
        }
        // A callout's ring, box or leader keeps its inflexion hovered, the topmost first.
        if (current != nullptr)
            for (auto callout = current->rbegin(); callout != current->rend(); ++callout)
                if (hitsCallout (*callout, lastPointer))
                {
                    hoveredId = callout->id;
                    break;
                }
        if (hoveredId.isEmpty())
            hoveredId = hoverInflexionId;
    }

    bool hasEntry = false;
    for (auto& hover : hoverAnimations)
    {
        // Hovering an inflexion whose ring is drawing off reverses it into drawing on from its
        // current tail and head.
        if (hoveredId.isNotEmpty() && hover.id == hoveredId)
        {
            hasEntry = true;
            if (hover.phase == HoverPhase::drawingOff)
            {
                hover.phase = HoverPhase::drawingOn;
                hover.tailFrom = hover.tail;
                hover.headFrom = hover.head;
                hover.phaseStart = nowMs;
            }
        }
        else if (!hover.pinned && hover.phase != HoverPhase::drawingOff)
        {
            // Every other callout that is not pinned starts drawing off from its current tail.
            hover.phase = HoverPhase::drawingOff;
            hover.tailFrom = hover.tail;
            hover.phaseStart = nowMs;
        }
    }

    // An inflexion with no entry gets a new one starting now; leftSide records whether its centre
    // is in the left half of the view, e.g. x 300 in an 800 px view.
    if (hoveredId.isNotEmpty() && !hasEntry)
    {
        if (auto* node = document.findNode (hoveredId))
        {
            HoverAnimation hover;
            hover.id = hoveredId;
            hover.leftSide = cameraView().worldToScreen (node->position).x <= viewWidth / 2.0;
            hover.phaseStart = nowMs;
            hoverAnimations.push_back (hover);
        }
    }

    stepHoverAnimations (nowMs);
    updateAnimationTimer();
}

void WorkspaceView::Impl::pinNearestCallout()
{
    // Existing callouts are dropped at once, without fading.
    hoverAnimations.clear();
    pointerInside = false;

    const auto view = cameraView();
    const WorkspaceContents contents (document);
    const juce::Point<double> viewCentre (viewWidth / 2.0, viewHeight / 2.0);

    const InflexionNode* nearest = nullptr;
    double nearestX = 0.0;
    auto best = std::numeric_limits<double>::infinity();
    for (auto& childId : contents.workspace.children)
    {
        auto* child = contents.findChild (childId);
        if (child == nullptr)
            continue;
        const auto centre = view.worldToScreen (child->position);
        const auto distanceSquared = centre.getDistanceSquaredFrom (viewCentre);
        // Written as a negation so that a NaN distance is also rejected; only a child nearer than
        // the best so far goes on.
        if (!(distanceSquared < best))
            continue;
        // It must show on screen: big enough, its centre in or near the view, and not hidden behind another.
        const auto projectedRadius = view.scale * child->radius;
        // The ball must project to a radius of at least 0.6 px.
        if (!(projectedRadius >= 0.6))
            continue;
        // The centre moved to the nearest pixel of the view; a ball centred at x -10 with radius 8
        // gives x 0, 10 px away, so it misses the view.
        const juce::Point<double> clamped (std::clamp (centre.x, 0.0, (double)viewWidth - 1.0),
                                           std::clamp (centre.y, 0.0, (double)viewHeight - 1.0));
        if (clamped.getDistanceFrom (centre) > projectedRadius)
            continue;
        // Picking at that point must return this child; otherwise another ball lies in front of
        // it.
        if (pickInflexion (view, contents, clamped) != child->id)
            continue;
        best = distanceSquared;
        nearest = child;
        nearestX = centre.x;
    }

    if (nearest != nullptr)
    {
        HoverAnimation hover;
        hover.id = nearest->id;
        // The pinned callout draws on at once with no wait, and being pinned keeps
        // updateHoverCallouts from fading it.
        hover.phase = HoverPhase::drawingOn;
        hover.pinned = true;
        hover.leftSide = nearestX <= viewWidth / 2.0;
        hover.phaseStart = now();
        hoverAnimations.push_back (hover);
    }

    updateAnimationTimer();
    rebuildOverlays();
    requestFrame();
}

} // namespace quenbarrow
