/*
 * Maps between the 3-D workspace and the 2-D view. A Camera's yaw, pitch, zoom, pan and pivot give
 * a CameraBasis and a scale, and CameraView uses them to project points to the screen, cast a
 * pointer ray back along the view direction and intersect it with slice planes. The frame helpers
 * derive up to three workspace directions from its axes, or from its position when it has none.
 * setPivot and anchorPivotOnSelection move the pivot while shifting the pan so the picture stays
 * put. The picks test the pointer against children as spheres and against axes and edges as screen
 * segments, preferring the nearest hit and, on a tie, the one nearer the viewer.
 */
#include "Camera.h"

#include <cmath>
#include <limits>

namespace quenbarrow
{

namespace
{
    // Lengths at or below this count as zero: such a direction cannot be normalised.
    constexpr double shortestDirection = 1e-10;
    /** Squared pixels: a pick must lie within 9 px of an axis or edge. */
    constexpr double pickReachSquared = 81.0;
    // Squared distances within 0.01 px² of each other count as a tie, settled by depth.
    constexpr double pickTieTolerance = 0.01;
    /** Distance of the pointer ray's origin in front of the pivot, outside any workspace content. */
    constexpr double rayStandOff = 48.0;

    const Vec3 unitX{ 1.0, 0.0, 0.0 };
    const Vec3 unitY{ 0.0, 1.0, 0.0 };
    const Vec3 unitZ{ 0.0, 0.0, 1.0 };

    /** The coordinate axis along d's smallest absolute component; ties go to X, then Y. */
    Vec3 leastAlignedAxis (Vec3 d) noexcept
    {
        const auto ax = std::abs (d.x), ay = std::abs (d.y), az = std::abs (d.z);
        if (ax <= ay && ax <= az)
            return unitX;
        if (ay <= az)
            return unitY;
        return unitZ;
    }

    double lengthSquared2d (juce::Point<double> p) noexcept
    {
        return p.x * p.x + p.y * p.y;
    }

    /** Keeps the best candidate: a clearly nearer one wins, a tie goes to the one nearer the viewer. */
    struct NearestLinePick
    {
        double bestDistance = pickReachSquared;
        // The lowest depth makes the first candidate within reach win any tie.
        double bestDepth = std::numeric_limits<double>::lowest();

        bool offer (double distanceSquared, double depth) noexcept
        {
            // With best 25 at depth 1, an offer of 25.005 at depth 3 wins on depth, while 20 wins
            // outright at any depth.
            const bool wins = distanceSquared < bestDistance ||
                              (std::abs (distanceSquared - bestDistance) <= pickTieTolerance && depth > bestDepth);
            if (wins)
            {
                bestDistance = distanceSquared;
                bestDepth = depth;
            }
            return wins;
        }
    };

    void movePivotKeepingPicture (Camera& camera, double scale, const CameraBasis& basis, Vec3 newPivot) noexcept
    {
        // worldToScreen adds pan + scale * dot(right, p - pivot). Moving the pivot by delta lowers
        // that dot term by dot(right, delta), so adding the same amount to panX, and subtracting
        // on Y where the screen grows downwards, leaves every point where it was.
        const auto delta = newPivot - camera.pivot;
        camera.panX += scale * dot (basis.cameraRight, delta);
        camera.panY -= scale * dot (basis.cameraUp, delta);
    }
} // namespace

double cameraScale (double zoom, int viewWidth, int viewHeight) noexcept
{
    // A view whose shorter side is below 2 px uses 1, so the scale never becomes zero from the
    // size. For example, zoom 1 in an 800 x 600 view gives 1 * 0.44 * 600 / 12 = 22 px per unit.
    const auto shorter = std::min (viewWidth, viewHeight);
    const double m = shorter >= 2 ? (double)shorter : 1.0;
    return zoom * 0.44 * m / 12.0;
}

CameraBasis CameraBasis::fromAngles (double yaw, double pitch) noexcept
{
    const auto cy = std::cos (yaw), sy = std::sin (yaw);
    const auto cp = std::cos (pitch), sp = std::sin (pitch);
    // At yaw and pitch 0 the basis is X right, Y up and Z forward; forward points from the scene
    // towards the viewer, so a larger dot with it is nearer.
    return { { cy, 0.0, -sy }, { -sy * sp, cp, -cy * sp }, { sy * cp, sp, cy * cp } };
}

Vec3 normalisedOrZero (Vec3 v) noexcept
{
    const auto len = length (v);
    return len > shortestDirection ? v * (1.0 / len) : Vec3{};
}

Vec3 perpendicularDirection (Vec3 d) noexcept
{
    // Removes d's part from the axis least aligned with it, which keeps the remainder long. For d
    // = X the tie between Y and Z goes to Y, giving Y.
    const auto e = leastAlignedAxis (d);
    return normalisedOrZero (e - dot (e, d) * d);
}

//==============================================================================
CameraView::CameraView (const Camera& cam, int width, int height) noexcept
    : camera (cam), viewWidth (width), viewHeight (height), basis (CameraBasis::fromAngles (cam.yaw, cam.pitch)),
      scale (cameraScale (cam.zoom, width, height)), panXUnits (cam.panX / scale), panYUnits (cam.panY / scale)
{
}

juce::Point<double> CameraView::worldToScreen (Vec3 p) const noexcept
{
    const auto d = p - camera.pivot;
    // Screen y grows downwards, hence the minus on the up component.
    return { viewWidth * 0.5 + camera.panX + scale * dot (basis.cameraRight, d),
             viewHeight * 0.5 + camera.panY - scale * dot (basis.cameraUp, d) };
}

PointerRay CameraView::pointerRay (juce::Point<double> point) const noexcept
{
    // Inverts worldToScreen: a and b are the point's world offsets along right and up from the
    // pivot. The ray starts rayStandOff in front of the scene and runs along -forward, into it.
    const auto a = (point.x - viewWidth * 0.5 - camera.panX) / scale;
    const auto b = (viewHeight * 0.5 + camera.panY - point.y) / scale;
    return { camera.pivot + a * basis.cameraRight + b * basis.cameraUp + rayStandOff * basis.cameraForward,
             -basis.cameraForward };
}

SliceFrame CameraView::axisSlice (Vec3 direction) const noexcept
{
    // The slice holds the direction and faces the viewer as much as it can: its normal is forward
    // minus its part along the direction, or up when the direction lies almost along forward. A
    // zero direction gives a slice square to the view.
    auto normal = basis.cameraForward;
    if (length (direction) > shortestDirection)
    {
        const auto n = normalisedOrZero (direction);
        auto facing = basis.cameraForward - dot (basis.cameraForward, n) * n;
        if (length (facing) < 1e-7)
            facing = basis.cameraUp - dot (basis.cameraUp, n) * n;
        normal = normalisedOrZero (facing);
    }

    // u follows screen right within the plane, or up when right is nearly normal to it; the third
    // vector is normal × u.
    auto u = basis.cameraRight - dot (basis.cameraRight, normal) * normal;
    if (length (u) < 1e-7)
        u = basis.cameraUp - dot (basis.cameraUp, normal) * normal;
    u = normalisedOrZero (u);
    return { u, normalisedOrZero (cross (normal, u)), normal };
}

std::optional<Vec3> CameraView::intersectSlice (const SliceFrame& frame, juce::Point<double> point,
                                                double offset) const noexcept
{
    // r is the cosine between the slice's normal and the view; below 0.05, about 87°, the plane is
    // too edge-on to hit. The negated test also refuses NaN.
    const auto r = dot (frame.normal, basis.cameraForward);
    if (!(std::abs (r) >= 0.05))
        return std::nullopt; // edge-on

    const auto origin = pointerRay (point).origin;
    // The ray is origin - t * forward; solving dot(normal, x) = offset gives t = (dot(normal,
    // origin) - offset) / r.
    const auto t = (dot (frame.normal, origin) - offset) / r;
    const auto hit = origin - t * basis.cameraForward;
    // Refuses a hit made infinite or NaN by an extreme pan or scale.
    if (!isFinite (hit))
        return std::nullopt;
    return hit;
}

//==============================================================================
Vec3 frameDirection (const InflexionNode& workspace, int index) noexcept
{
    const auto& axes = workspace.axes;
    // An index in range returns the stored direction as it is, without normalising it.
    if (index >= 0 && index < (int)axes.size())
        return axes[(size_t)index].direction;

    // d0 is the first axis, otherwise the direction of the workspace's position, otherwise X for a
    // workspace at the origin; negative indices return it.
    const auto d0 = [&]
    {
        if (!axes.empty())
            return axes.front().direction;
        if (length (workspace.position) < 1e-9)
            return unitX;
        return normalisedOrZero (workspace.position);
    }();
    if (index <= 0)
        return d0;

    // d1 is the second axis, or a direction square to d0.
    const auto d1 = axes.size() >= 2 ? axes[1].direction : perpendicularDirection (d0);
    if (index == 1)
        return d1;

    // When d0 and d1 are parallel, or their cross product is too short to normalise, this falls
    // back to a direction square to d0.
    const auto c = cross (d0, d1);
    if (length (c) > shortestDirection)
    {
        const auto d2 = normalisedOrZero (c);
        if (length (d2) > 0.5)
            return d2;
    }
    return perpendicularDirection (d0);
}

SliceFrame frameSlice (const InflexionNode& workspace) noexcept
{
    const auto d1 = frameDirection (workspace, 1);
    const auto d2 = frameDirection (workspace, 2);

    // The normal is d1; u is d2 with its part along d1 removed, replaced by a direction square to
    // d1 when too short.
    const auto raw = d2 - dot (d2, d1) * d1;
    auto u = normalisedOrZero (raw);
    if (length (raw) <= shortestDirection || length (u) < 0.5)
        u = perpendicularDirection (d1);
    return { u, normalisedOrZero (cross (d1, u)), d1 };
}

void setPivot (Camera& camera, int viewWidth, int viewHeight, const InflexionNode& workspace,
               const juce::String& anchorId, bool keepScreen, Vec3 point) noexcept
{
    // A workspace with no children and no axes always pivots on the origin, whatever point is
    // given.
    const auto hasContent = !workspace.children.empty() || !workspace.axes.empty();
    const auto newPivot = hasContent ? point : Vec3{};
    if (keepScreen)
        movePivotKeepingPicture (camera, cameraScale (camera.zoom, viewWidth, viewHeight),
                                 CameraBasis::fromAngles (camera.yaw, camera.pitch), newPivot);
    camera.pivot = newPivot;
    camera.anchorId = anchorId;
}

void anchorPivotOnSelection (Camera& camera, int viewWidth, int viewHeight, const WorkspaceContents& contents)
{
    const auto& selection = contents.selection;
    const bool inflexionSelected = selection.kind == SelectionKind::inflexion;

    Vec3 target;
    if (inflexionSelected)
        if (auto* child = contents.findChild (selection.id))
            target = child->position;
    if (!contents.workspaceHasContent())
        target = {};

    movePivotKeepingPicture (camera, cameraScale (camera.zoom, viewWidth, viewHeight),
                             CameraBasis::fromAngles (camera.yaw, camera.pitch), target);
    camera.pivot = target;
    // The anchor is set only for a selected child inflexion, never for the workspace itself.
    camera.anchorId = inflexionSelected && selection.id != contents.workspace.id ? selection.id : juce::String();
}

//==============================================================================
juce::String pickInflexion (const CameraView& view, const WorkspaceContents& contents, juce::Point<double> point)
{
    const auto origin = view.pointerRay (point).origin;
    const auto& forward = view.basis.cameraForward;

    juce::String picked;
    auto best = std::numeric_limits<double>::max();
    for (auto& childId : contents.workspace.children)
    {
        auto* child = contents.findNode (childId);
        if (child == nullptr)
            continue;

        // Ray-sphere test: c is the centre's distance along the ray, missSquared the squared
        // distance of the centre from the ray's line, and entry the distance to the near surface.
        // For a radius-2 child at the pivot under the pointer: c = 48, miss 0, entry 48 - 2 = 46.
        const auto oc = origin - child->position;
        const auto c = dot (forward, oc);
        const auto missSquared = lengthSquared (oc - c * forward);
        const auto inside = child->radius * child->radius - missSquared;
        if (inside < 0.0)
            continue;

        const auto entry = c - std::sqrt (inside);
        // The child whose surface the ray meets first wins.
        if (entry >= 0.0 && std::isfinite (entry) && entry < best)
        {
            best = entry;
            picked = child->id;
        }
    }
    return picked;
}

AxisPick pickAxis (const CameraView& view, const InflexionNode& workspace, juce::Point<double> point) noexcept
{
    AxisPick picked;
    NearestLinePick nearest;
    for (auto& axis : workspace.axes)
    {
        // Axes with a non-finite or near-zero direction cannot be drawn, so they are skipped.
        if (!isFinite (axis.direction) || length (axis.direction) <= shortestDirection)
            continue;
        const auto d = normalisedOrZero (axis.direction);
        if (length (d) < 0.5)
            continue;

        // Each axis is tested as the screen segment between -workspaceRadius and +workspaceRadius
        // along it.
        const auto a = view.worldToScreen (-geometry::workspaceRadius * d);
        const auto b = view.worldToScreen (geometry::workspaceRadius * d);
        const auto ab = b - a;
        const auto abSquared = lengthSquared2d (ab);

        double parameter = 0.5, coordinate = 0.0; // end-on: its centre
        if (abSquared >= 1.0)
        {
            // The pointer's projection onto the segment is clamped to 0..1; for example t = 0.75
            // gives the coordinate 0.5 * workspaceRadius.
            const auto t = ((point - a).getDotProduct (ab)) / abSquared;
            parameter = t < 0.0 ? 0.0 : std::min (t, 1.0);
            coordinate = (2.0 * parameter - 1.0) * geometry::workspaceRadius;
        }

        const auto distanceSquared = lengthSquared2d (point - (a + ab * parameter));
        // Ties between axes go to the picked point nearer the viewer.
        if (nearest.offer (distanceSquared, dot (view.basis.cameraForward, coordinate * d)))
            picked = { &axis, coordinate };
    }
    return picked;
}

const Edge* pickEdge (const CameraView& view, const WorkspaceContents& contents, juce::Point<double> point)
{
    const Edge* picked = nullptr;
    NearestLinePick nearest;
    for (auto& edge : contents.workspace.edges)
    {
        auto* from = contents.findNode (edge.from);
        auto* to = contents.findNode (edge.to);
        if (from == nullptr || to == nullptr)
            continue;

        const auto f = view.worldToScreen (from->position);
        const auto ft = view.worldToScreen (to->position) - f;
        const auto ftSquared = lengthSquared2d (ft);
        // An edge shorter than 1 px on screen is tested at its midpoint; otherwise the pointer's
        // projection is clamped to the edge.
        const auto parameter =
            ftSquared < 1.0 ? 0.5 : juce::jlimit (0.0, 1.0, (point - f).getDotProduct (ft) / ftSquared);

        const auto distanceSquared = lengthSquared2d (point - (f + ft * parameter));
        // Depth of the closest point along the edge, used only to settle ties.
        const auto depth = dot (view.basis.cameraForward, from->position + parameter * (to->position - from->position));
        if (nearest.offer (distanceSquared, depth))
            picked = &edge;
    }
    return picked;
}

} // namespace quenbarrow
