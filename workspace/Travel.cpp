#include "WorkspaceViewImpl.h"

#include <algorithm>
#include <cmath>

namespace quenbarrow
{

namespace
{
    /** A whole travel takes this long, whatever its number of legs. */
    constexpr double travelMilliseconds = 500.0;
    constexpr double samePlace = 1e-6;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    /** The same picture, told in the outer workspace's coordinates: the pan stays in pixels
        because the outer scale shrinks by exactly the factor that distances grow. */
    CameraState toOuterFrame (CameraState camera, Vec3 focusCentre, double depthBase)
    {
        camera.pivot = focusCentre + depthBase * camera.pivot;
        camera.zoom = camera.zoom / depthBase;
        return camera;
    }

    /** Where a point lands on screen, in pixels from the middle of the 3-D area. */
    juce::Point<double> screenOffset (const CameraState& camera, Vec3 point, int viewWidth, int viewHeight)
    {
        const auto scale = cameraScale (camera.zoom, viewWidth, viewHeight);
        const auto basis = CameraBasis::fromAngles (camera.yaw, camera.pitch);
        const auto d = point - camera.pivot;
        return { camera.panX + scale * dot (basis.cameraRight, d), camera.panY - scale * dot (basis.cameraUp, d) };
    }

    double lerp (double from, double to, double e) noexcept
    {
        return from + (to - from) * e;
    }
} // namespace

//==============================================================================
bool WorkspaceView::Impl::travelTo (const juce::String& targetId)
{
    const auto enteredId = document.workspaceId();
    if (targetId == enteredId)
        return true;
    if (document.findNode (targetId) == nullptr)
        return false;

    // The ids passed through, nearest first. A bound on the walk keeps a damaged tree from looping.
    const auto walkLimit = document.nodes().size();
    std::vector<juce::String> path;
    {
        std::vector<juce::String> upward;
        auto* node = document.findNode (enteredId);
        while (node != nullptr && node->id != targetId && node->parent.isNotEmpty() && upward.size() < walkLimit)
        {
            upward.push_back (node->parent);
            node = document.findNode (node->parent);
        }
        if (!upward.empty() && upward.back() == targetId)
            path = std::move (upward);
    }
    if (path.empty())
    {
        std::vector<juce::String> downward;
        auto* node = document.findNode (targetId);
        while (node != nullptr && node->id != enteredId && downward.size() < walkLimit)
        {
            downward.push_back (node->id);
            if (node->parent == enteredId)
                break;
            node = document.findNode (node->parent);
        }
        if (downward.empty() || document.findNode (downward.back())->parent != enteredId)
            return false;
        path.assign (downward.rbegin(), downward.rend());
    }

    const auto startMs = now();
    TravelState next;

    if (travel.has_value())
    {
        const auto current = interpolateTravelCamera (startMs);
        const auto& running = travel->segments;
        if (running.size() != 1 ||
            (targetId != running.front().workspaceId && targetId != running.front().travelFocusId))
        {
            // The running travel finishes first; the last request wins.
            pendingTravelTarget = targetId;
            return true;
        }

        // Turned round from where the picture is now.
        const auto& leg = running.front();
        const bool inward = targetId == leg.travelFocusId;
        TravelSegment turned;
        turned.workspaceId = leg.workspaceId;
        turned.travelFocusId = leg.travelFocusId;
        turned.focusCentre = leg.focusCentre;
        turned.depthBase = leg.depthBase;
        turned.from = static_cast<const Camera&> (current);
        const auto destination = makeTravelKeyframe (targetId);
        turned.to = inward ? toOuterFrame (destination, leg.focusCentre, leg.depthBase) : destination;
        turned.blendFrom = current.travelBlend;
        turned.blendTo = inward ? 1.0 : 0.0;

        next.segments.push_back (std::move (turned));
        next.emphasis = current.emphasis;
        next.selection = travel->selection;
        next.hoverInflexionId = travel->hoverInflexionId;
    }
    else
    {
        auto fromId = enteredId;
        CameraState previous = camera;
        for (auto& id : path)
        {
            auto* node = document.findNode (id);
            const bool down = node->parent == fromId;
            auto* inner = down ? node : document.findNode (fromId);

            TravelSegment leg;
            leg.focusCentre = inner->position;
            leg.depthBase = inner->radius / geometry::workspaceRadius;
            const auto destination = makeTravelKeyframe (id);
            if (down)
            {
                leg.workspaceId = fromId;
                leg.travelFocusId = id;
                leg.from = previous;
                leg.to = toOuterFrame (destination, leg.focusCentre, leg.depthBase);
                leg.blendFrom = 0.0;
                leg.blendTo = 1.0;
            }
            else
            {
                leg.workspaceId = id;
                leg.travelFocusId = fromId;
                leg.from = toOuterFrame (previous, leg.focusCentre, leg.depthBase);
                leg.to = destination;
                leg.blendFrom = 1.0;
                leg.blendTo = 0.0;
            }
            next.segments.push_back (std::move (leg));
            previous = destination;
            fromId = id;
        }
        next.emphasis = 1.0;
        next.selection = document.selection();
        next.hoverInflexionId = hoverInflexionId;
    }
    next.startMs = startMs;

    // Nothing of the workspace being left may act during the flight.
    resetGesture();
    if (linkMode != LinkMode::none)
        endLinkMode();
    hoverAnimations.clear();
    pointerInside = false;
    pointerInView = false;
    hoverInflexionId.clear();
    hoverAxisId.clear();
    hoverEdgeId.clear();
    edgeStartId.clear();
    ghost = {};
    axisAimValid = false;

    travel = std::move (next);
    pendingTravelTarget.clear();

    // The document switches at once; the change it reports must not end this travel.
    const auto wasEntering = travelEntering;
    travelEntering = true;
    document.enter (targetId);
    travelEntering = wasEntering;

    syncWithDocument();
    return true;
}

void WorkspaceView::Impl::stopTravel()
{
    // The live camera already holds the target workspace's camera: the view jumps to the end.
    travel.reset();
    pendingTravelTarget.clear();
    updateAnimationTimer();
}

FrameCamera WorkspaceView::Impl::interpolateTravelCamera (double nowMs) const
{
    // A travel always has a leg; without one there is only the live camera to show.
    if (!travel.has_value() || travel->segments.empty())
        return FrameCamera::still (camera, document.workspaceId());

    const auto u = juce::jlimit (0.0, 1.0, (nowMs - travel->startMs) / travelMilliseconds);
    const auto legs = (int)travel->segments.size();
    const auto a = legs * u;
    const auto index = std::min ((int)std::floor (a), legs - 1);
    const auto t = a - index;
    const auto e = (3.0 - 2.0 * t) * t * t;
    const auto& leg = travel->segments[(std::size_t)index];
    const auto& from = leg.from;
    const auto& to = leg.to;

    FrameCamera frame;
    frame.yaw = std::remainder (from.yaw + e * std::remainder (to.yaw - from.yaw, twoPi), twoPi);
    frame.pitch = lerp (from.pitch, to.pitch, e);
    frame.zoom = std::exp (lerp (std::log (from.zoom), std::log (to.zoom), e));
    frame.pivot = from.pivot + (to.pivot - from.pivot) * e;
    frame.anchorId = e < 1.0 ? from.anchorId : to.anchorId;

    // The focus centre slides along a straight screen line while the camera turns and zooms.
    const auto start = screenOffset (from, leg.focusCentre, viewWidth, viewHeight);
    const auto end = screenOffset (to, leg.focusCentre, viewWidth, viewHeight);
    const auto wanted = start + (end - start) * e;
    frame.panX = 0.0;
    frame.panY = 0.0;
    const auto unpanned = screenOffset (frame, leg.focusCentre, viewWidth, viewHeight);
    frame.panX = wanted.x - unpanned.x;
    frame.panY = wanted.y - unpanned.y;

    frame.workspaceId = leg.workspaceId;
    frame.travelFocusId = leg.travelFocusId;
    frame.travelBlend = lerp (leg.blendFrom, leg.blendTo, e);
    frame.depthBase = leg.depthBase;
    frame.emphasis = (1.0 - u) * travel->emphasis;
    return frame;
}

CameraState WorkspaceView::Impl::makeTravelKeyframe (const juce::String& workspaceId) const
{
    const auto remembered = cameraMemory.find (workspaceId);
    auto keyframe = remembered != cameraMemory.end() ? remembered->second : CameraState();

    auto target = keyframe.pivot;
    if (keyframe.anchorId.isNotEmpty())
    {
        auto* anchor = document.findNode (keyframe.anchorId);
        if (anchor != nullptr && anchor->parent == workspaceId && anchor->id != workspaceId)
        {
            target = anchor->position;
        }
        else
        {
            // Deleted or moved to another workspace: the centre takes over.
            keyframe.anchorId.clear();
            target = {};
        }
    }
    auto* workspace = document.findNode (workspaceId);
    if (workspace == nullptr || (workspace->children.empty() && workspace->axes.empty()))
        target = {};

    if (!withinDistance (target, keyframe.pivot, samePlace))
    {
        // Moving the pivot, the pan makes up for it: the picture does not change.
        const auto d = target - keyframe.pivot;
        const auto scale = cameraScale (keyframe.zoom, viewWidth, viewHeight);
        const auto basis = CameraBasis::fromAngles (keyframe.yaw, keyframe.pitch);
        keyframe.panX += scale * dot (basis.cameraRight, d);
        keyframe.panY -= scale * dot (basis.cameraUp, d);
        keyframe.pivot = target;
    }
    return keyframe;
}

} // namespace quenbarrow
